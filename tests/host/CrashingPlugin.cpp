// A shared library whose headers are sound but whose loading kills the
// process that loads it, as a damaged plug-in may: its initialiser faults.
#include <csignal>

__attribute__((constructor)) static void FaultWhenLoaded() {
    std::raise(SIGSEGV);
}
