// Keeping the library mapped while its code is on the stack. An Xt
// callback of the library that calls into the host (a swatch's click, which
// ends in the client's colour callback) may see the host unload the library
// from inside that call: dlclose, or a C face's close. Such entries hold a
// reference to the library for the length of the call and drop it as their
// very last act, by a jump to dlclose that returns straight to Xt: where the
// host's dlclose came first, the library unloads then, with none of its code
// left on the stack.
#ifndef KIVCOLORSRVC_LIBRARYHOLD_H
#define KIVCOLORSRVC_LIBRARYHOLD_H

namespace NKivHold {

// A new reference to this library, or null where the library is not an
// object of its own (its sources linked into a program).
void* HoldLibrary();

}  // namespace NKivHold

// KIV_HELD_ENTRY(entry, body), at file scope, defines the hidden extern "C"
// function `entry` with the signature of the extern "C" function `body`,
// which does the entry's work and returns the hold (or null): it calls the
// body with the arguments as its caller passed them (still in their
// registers), then, with the stack as its caller left it, jumps to dlclose
// with the hold, so that dlclose returns to the caller, not here. Where
// this machine has no such entry (KIV_HELD_ENTRIES_IN_ASSEMBLY 0), the
// entry is written in C++ and drops the hold itself.
#if defined(__x86_64__) && defined(__ELF__)
#define KIV_HELD_ENTRIES_IN_ASSEMBLY 1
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
#else
#define KIV_HELD_ENTRIES_IN_ASSEMBLY 0
#endif

#endif  // KIVCOLORSRVC_LIBRARYHOLD_H
