// What the demo checks of a plug-in file before dlopen sees it: the dynamic
// loader maps a file as its headers describe, so a truncated copy faults
// inside the loader (SIGBUS), and a library for another machine is
// reported by it as a file not found.
#ifndef KIV_HOST_PLUGINFILE_H
#define KIV_HOST_PLUGINFILE_H

#include <string>

namespace kivhost {

// True when `path` is an ELF shared object of this program's class, byte
// order and machine, whose program headers and loadable segments lie
// within the file. Else false with `why` ("built for AArch64 (ELF64);
// this program is x86-64 (ELF64)", "truncated: ...").
bool CheckPluginFile(const std::string& path, std::string& why);

}  // namespace kivhost

#endif  // KIV_HOST_PLUGINFILE_H
