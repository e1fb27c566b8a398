// dlopen and dlsym of the plug-in.
#include "host/plugin/PluginLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <kivcolorsrvc/PluginSymbols.h>

#include "host/files/DirectoryFiles.h"
#include "host/plugin/PluginFile.h"
#include "host/plugin/TrialLoad.h"

namespace kivhost {

namespace {

template <typename T>
bool Resolve(void* handle, const char* symbol, T& out, std::string& missing) {
    dlerror();
    void* address = dlsym(handle, symbol);
    if (address == nullptr) {
        if (missing.empty()) {
            const char* text = dlerror();
            missing = text != nullptr ? text : symbol;
        }
        return false;
    }
    out = reinterpret_cast<T>(address);
    return true;
}

// "/usr/bin/../lib/x" as "/usr/lib/x": the path printed and loaded is the
// one a user would write. Lexical only; the program's directory is itself
// a resolved path.
std::string Clean(const std::string& path) {
    std::vector<std::string> parts;
    for (const std::string& part : PathComponents(path)) {
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || path[0] != '/')
            parts.push_back(part);
    }
    std::string clean = path[0] == '/' ? "" : ".";
    for (const std::string& part : parts) clean += "/" + part;
    return clean.empty() ? "/" : clean;
}

std::string ProgramDirectory() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    const std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

const char kNotRegular[] = "not a regular file";

// A regular file whose headers pass CheckPluginFile.
bool CheckRegularPluginFile(int fd, std::string& why) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = kNotRegular;
        return false;
    }
    return CheckPluginFile(fd, why);
}

}  // namespace

std::string DefaultPluginPath() {
    const std::string dir = ProgramDirectory();
    const std::string beside = dir + "/" KIV_PLUGIN_FILE;
    if (access(beside.c_str(), F_OK) == 0) return beside;
    return Clean(dir + "/" KIV_PLUGIN_FROM_PROGRAM_DIR "/" KIV_PLUGIN_FILE);
}

bool LoadPlugin(const std::string& name, Plugin& plugin, std::string& error,
                const LoadLimits& limits, bool* interrupted) {
    // A bare name is a file here, as for any other program's file argument,
    // not something for dlopen to look for along the library path.
    const std::string path = name.find('/') == std::string::npos ? "./" + name : name;
    // Opened once: checked and loaded through this descriptor, so that the
    // file loaded is the file checked, whatever happens to the path.
    std::string why;
    bool absent = false, stopped = false;
    const Fd file(OpenAndCheck(path, CheckRegularPluginFile, limits, why, absent, stopped));
    if (file.fd < 0) {
        if (interrupted != nullptr) *interrupted = stopped;
        error = absent               ? "plug-in not found: " + path
                : why == kNotRegular ? "plug-in is not a regular file: " + path
                                     : "cannot load plug-in " + path + ": " + why;
        return false;
    }
    const std::string descriptorPath = "/proc/self/fd/" + std::to_string(file.fd);
    const TrialResult trial = TrialLoad(descriptorPath, limits, why);
    if (trial == TrialResult::kRefused || trial == TrialResult::kInterrupted) {
        if (interrupted != nullptr) *interrupted = trial == TrialResult::kInterrupted;
        error = "cannot load plug-in " + path + ": " + why;
        return false;
    }
    // RTLD_NOW: a plug-in whose X references this process cannot satisfy
    // fails here, not at the first click.
    void* handle = dlopen(descriptorPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reported = dlerror();
        std::string text = reported != nullptr ? reported : "unknown error";
        // The loader names the descriptor; the user named the file.
        for (std::size_t at = text.find(descriptorPath); at != std::string::npos;
             at = text.find(descriptorPath, at + path.size()))
            text.replace(at, descriptorPath.size(), path);
        error = "cannot load plug-in " + path + ": " + text;
        return false;
    }
    Plugin p;
    p.handle = handle;
    std::string missing;
    Resolve(handle, NKivSymbols::kInitKivPlugin, p.initKivPlugin, missing);
    Resolve(handle, NKivSymbols::kColorDlgGetProjectVersion, p.projectVersion, missing);
    Resolve(handle, NKivSymbols::kGetLastErrorMsg, p.lastErrorMsg, missing);
    Resolve(handle, NKivSymbols::kColorDlgInstance, p.dialogInstance, missing);
    Resolve(handle, NKivSymbols::kPaletteForm, p.paletteForm, missing);
    Resolve(handle, NKivSymbols::kShell, p.shell, missing);
    if (!missing.empty()) {
        dlclose(handle);
        error = path + " is not a kivcolorsrvc plug-in: " + missing;
        return false;
    }
    plugin = p;
    return true;
}

void UnloadPlugin(Plugin& plugin) {
    if (plugin.handle != nullptr) dlclose(plugin.handle);
    plugin = Plugin();
}

}  // namespace kivhost
