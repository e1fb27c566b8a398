// A shared library whose initialiser never returns, as one waiting on a
// lock or a device may.
#include <unistd.h>

__attribute__((constructor)) static void BlockWhenLoaded() {
    for (;;) pause();
}
