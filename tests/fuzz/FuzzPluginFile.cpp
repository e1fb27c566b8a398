// The demo's check of a plug-in file over damaged files. Properties: the
// check never crashes or hangs, and a file it passes is tried in a child, as
// the demo tries it, whose end (loaded, refused, or killed by what the file
// holds beyond its headers: damaged code or relocations) never reaches this
// process.
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/plugin/PluginFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("plugin", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    std::string why;
    if (kivhost::CheckPluginFile(fd, why)) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        const pid_t child = fork();
        if (child == 0) _exit(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr ? 0 : 1);
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
    }
    close(fd);
    return 0;
}
