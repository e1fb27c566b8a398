// A shared library whose initialiser ends the process that loads it with a
// plain exit, as a plug-in built for another program may.
#include <cstdlib>

__attribute__((constructor)) static void ExitWhenLoaded() {
    std::exit(0);
}
