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

// Each entry: call the body with the arguments as Xt passed them (still in
// their registers), then, with the stack as Xt left it, jump to dlclose
// with the hold: dlclose returns to Xt, not here. No hold, no jump.
#if defined(__x86_64__) && defined(__ELF__)
#define KIV_HELD_ENTRY(entry, body)            \
    asm(".text\n"                              \
        ".p2align 4\n"                         \
        ".globl " #entry                       \
        "\n"                                   \
        ".hidden " #entry                      \
        "\n"                                   \
        ".type " #entry ", @function\n" #entry \
        ":\n"                                  \
        ".cfi_startproc\n"                     \
        "endbr64\n"                            \
        "subq $8, %rsp\n"                      \
        ".cfi_def_cfa_offset 16\n"             \
        "call " #body                          \
        "\n"                                   \
        "addq $8, %rsp\n"                      \
        ".cfi_def_cfa_offset 8\n"              \
        "testq %rax, %rax\n"                   \
        "jz 1f\n"                              \
        "movq %rax, %rdi\n"                    \
        "jmp dlclose@PLT\n"                    \
        "1:\n"                                 \
        "ret\n"                                \
        ".cfi_endproc\n"                       \
        ".size " #entry ", .-" #entry "\n")
KIV_HELD_ENTRY(KivHeldActivate, KivActivateBody);
KIV_HELD_ENTRY(KivHeldSwatchKey, KivSwatchKeyBody);
#else
// Elsewhere the hold is dropped here: safe unless the host unloads the
// library from inside the call, which the manual pages forbid there.
extern "C" void KivHeldActivate(Widget widget, XtPointer clientData, XtPointer callData) {
    if (void* hold = KivActivateBody(widget, clientData, callData)) dlclose(hold);
}
extern "C" void KivHeldSwatchKey(Widget widget, XtPointer clientData, XEvent* event,
                                 Boolean* goOn) {
    if (void* hold = KivSwatchKeyBody(widget, clientData, event, goOn)) dlclose(hold);
}
#endif
