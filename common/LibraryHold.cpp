// Holding the library across the Xt entries that reach the host (LibraryHold.h).
#include "common/LibraryHold.h"

#include <dlfcn.h>

namespace NKivHold {

void* HoldLibrary() {
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&HoldLibrary), &self) == 0 || self.dli_fname == nullptr)
        return nullptr;
    // RTLD_NOLOAD: a reference to the loaded object, never a second load.
    // The main program's own name matches no loaded object, so a program
    // that links the sources gets null.
    return dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

}  // namespace NKivHold
