// The demo's checks of a plug-in file before it is loaded (PluginFile.h).
#include "host/plugin/PluginFile.h"

#include <cstddef>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/files/DirectoryFiles.h"

namespace kivhost {

namespace {

// This process's own ELF types: ElfW(Ehdr) is Elf64_Ehdr on a 64-bit host.
using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

// Null for a machine not listed here, which Describe turns into a number instead of a name.
const char* MachineName(unsigned machine) {
    switch (machine) {
        case EM_X86_64:
            return "x86-64";
        case EM_386:
            return "i386";
        case EM_AARCH64:
            return "AArch64";
        case EM_ARM:
            return "ARM";
        case EM_RISCV:
            return "RISC-V";
        case EM_PPC64:
            return "PowerPC64";
        case EM_PPC:
            return "PowerPC";
        case EM_S390:
            return "S/390";
        case EM_MIPS:
            return "MIPS";
        default:
            return nullptr;
    }
}

// An AArch64 64-bit file gives "AArch64 (ELF64)". An unlisted machine 9999 gives "machine 9999",
// and a class byte that is neither 32-bit nor 64-bit adds no suffix.
std::string Describe(unsigned machine, unsigned char elfClass) {
    const char* name = MachineName(machine);
    std::string text = name != nullptr ? name : "machine " + std::to_string(machine);
    return text + (elfClass == ELFCLASS64 ? " (ELF64)" : elfClass == ELFCLASS32 ? " (ELF32)" : "");
}

// A short read counts as a failure, so a file that ends early and a read error look the same to
// callers. pread leaves the descriptor's file offset where it was.
bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
    return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// The machine this program was built for, from its own file's header.
unsigned OwnMachine() {
    // Worked out on the first call and kept. The initialisation of a local static is thread-safe,
    // which matters because OpenAndCheck runs its check on a thread of its own.
    static const unsigned machine = [] {
        std::uint16_t m = EM_NONE;
        const int self = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        if (self >= 0) {
            // EM_NONE stands for "unknown": CheckPluginFile then leaves the machine out of its
            // comparison.
            if (!ReadAt(self, &m, sizeof m, offsetof(Header, e_machine))) m = EM_NONE;
            close(self);
        }
        return static_cast<unsigned>(m);
    }();
    return machine;
}

}  // namespace

namespace {

// a + b, false when it does not fit.
bool Add(unsigned long long a, unsigned long long b, unsigned long long& sum) {
    // The builtin returns true on overflow, hence the negation. `sum` then holds the wrapped
    // value.
    return !__builtin_add_overflow(a, b, &sum);
}

// The program headers the dynamic loader trusts: each within the file, a
// loadable segment's file part no larger than its memory part, and the
// dynamic segment inside a loaded one. Empty when they hold, else why not.
std::string CheckSegments(const std::vector<ProgramHeader>& segments, unsigned long long size) {
    bool loadable = false;
    for (const ProgramHeader& segment : segments) {
        unsigned long long end = 0;
        // Applies to every segment type, not only loadable ones. Offset 4096 with 1280 bytes ends
        // at 5376, so a file of 5000 bytes is reported as truncated.
        if (!Add(segment.p_offset, segment.p_filesz, end))
            return "malformed ELF program headers: a segment's extent overflows";
        if (end > size)
            return "truncated: " + std::to_string(size) + " bytes where its headers describe " +
                   std::to_string(end);
        if (segment.p_type != PT_LOAD) continue;
        loadable = true;
        unsigned long long memoryEnd = 0;
        // Memory may exceed the file part, as for zero-filled data, but not the reverse. memoryEnd
        // is computed only to detect a wrap.
        if (segment.p_filesz > segment.p_memsz || !Add(segment.p_vaddr, segment.p_memsz, memoryEnd))
            return "malformed ELF program headers: a loadable segment larger in the file than in "
                   "memory";
        // Clearing the lowest set bit of a power of two leaves zero: 0x1000 & 0xfff is 0, but
        // 0x1800 & 0x17ff is 0x1000. Alignments 0 and 1 ask for none and skip the test.
        if (segment.p_align > 1 && (segment.p_align & (segment.p_align - 1)) != 0)
            return "malformed ELF program headers: an alignment that is no power of two";
    }
    if (!loadable) return "malformed ELF program headers: nothing to load";
    // A second pass, since the loadable segment that holds the dynamic one may come later in the
    // table.
    for (const ProgramHeader& dynamic : segments) {
        if (dynamic.p_type != PT_DYNAMIC) continue;
        bool inside = false;
        for (const ProgramHeader& load : segments)
            inside =
                inside || (load.p_type == PT_LOAD && dynamic.p_offset >= load.p_offset &&
                           dynamic.p_offset + dynamic.p_filesz <= load.p_offset + load.p_filesz &&
                           dynamic.p_vaddr >= load.p_vaddr &&
                           dynamic.p_vaddr + dynamic.p_memsz <= load.p_vaddr + load.p_memsz);
        if (!inside) return "malformed ELF program headers: the dynamic segment is not loaded";
    }
    return "";
}

}  // namespace

bool CheckPluginFile(int fd, std::string& why) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
        why = Reason(errno);
        return false;
    }
    const auto size = static_cast<unsigned long long>(info.st_size);
    unsigned char ident[EI_NIDENT] = {};
    // The identification bytes come first because they have the same layout in both classes. A
    // file too short to hold them is reported as not ELF.
    if (!ReadAt(fd, ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
        why = "not an ELF file";
        return false;
    }
    const unsigned char ownClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    const unsigned char ownData =
        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    // The machine field sits at the same offset in both classes; read it
    // in the file's byte order only when that is this program's.
    std::uint16_t machine = 0;
    // The result is not tested: a file that ends before this field leaves `machine` at 0, which
    // differs from any known own machine.
    if (ident[EI_DATA] == ownData)
        ReadAt(fd, &machine, sizeof machine, offsetof(Header, e_machine));
    const bool machineKnown = OwnMachine() != EM_NONE;
    // Class and byte order are compared even when the program's own machine is unknown.
    if (ident[EI_CLASS] != ownClass || ident[EI_DATA] != ownData ||
        (machineKnown && machine != OwnMachine())) {
        // In the other byte order `machine` was never read, so the message gives no name or number
        // for it.
        why = "built for " +
              (ident[EI_DATA] == ownData ? Describe(machine, ident[EI_CLASS])
                                         : std::string("a machine of the other byte order")) +
              "; this program is " + Describe(OwnMachine(), ownClass);
        return false;
    }
    // Only now do class and byte order match this process, so the file's bytes can be read
    // straight into its own header type.
    Header header;
    if (!ReadAt(fd, &header, sizeof header, 0)) {
        why = "truncated: " + std::to_string(size) + " bytes, shorter than an ELF header";
        return false;
    }
    if (header.e_type != ET_DYN) {
        why = "not a shared object";
        return false;
    }
    // The table is read directly into an array of ProgramHeader, so the entry size must match
    // exactly. PN_XNUM marks a count too large for this field and kept elsewhere, so it cannot be
    // used as a count.
    if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0 ||
        header.e_phnum == PN_XNUM) {
        why = "malformed ELF program headers";
        return false;
    }
    unsigned long long headersEnd = 0;
    // Ten 56-byte entries at offset 64 end at 624. The product of two 16-bit fields cannot
    // overflow here, so only the addition needs Add. This bound comes before the vector is
    // allocated and before e_phoff is cast to off_t.
    if (!Add(header.e_phoff, static_cast<unsigned long long>(header.e_phnum) * header.e_phentsize,
             headersEnd) ||
        headersEnd > size) {
        why = "truncated: " + std::to_string(size) + " bytes where its headers describe " +
              (headersEnd > size ? std::to_string(headersEnd) : std::string("more"));
        return false;
    }
    std::vector<ProgramHeader> segments(header.e_phnum);
    // Can still fail after the bound above, for instance when the file has shrunk since fstat.
    if (!ReadAt(fd, segments.data(), segments.size() * sizeof(ProgramHeader),
                static_cast<off_t>(header.e_phoff))) {
        why = "truncated: " + std::to_string(size) + " bytes where its headers describe more";
        return false;
    }
    // CheckSegments answers with an empty string when the table holds, so success also clears
    // whatever `why` held before.
    why = CheckSegments(segments, size);
    return why.empty();
}

}  // namespace kivhost
