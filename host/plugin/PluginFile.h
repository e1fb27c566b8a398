// What the demo checks of a plug-in file before dlopen sees it: the dynamic
// loader maps a file as its headers describe, so a truncated copy faults
// inside the loader (SIGBUS), and a library for another machine is
// reported by it as a file not found.
#ifndef KIV_HOST_PLUGINFILE_H
#define KIV_HOST_PLUGINFILE_H

#include <string>

namespace kivhost {

// True when the file open on `fd` is an ELF shared object of this program's
// class, byte order and machine whose program headers hold what the
// dynamic loader trusts: every segment within the file (with no overflow
// in the arithmetic), a loadable segment no larger in the file than in
// memory, the dynamic segment inside a loaded one. Else false with `why`
// ("built for AArch64 (ELF64); this program is x86-64 (ELF64)",
// "truncated: ...").
bool CheckPluginFile(int fd, std::string& why);

}  // namespace kivhost

#endif  // KIV_HOST_PLUGINFILE_H
