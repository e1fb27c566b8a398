// Reading and writing the defaults file with Xlib's resource manager.
#include "XdefaultsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

namespace kivhost {

namespace {

std::string g_path;

void Warn(const std::string& what) {
    std::fprintf(stderr, "kivcolor-demo: %s\n", what.c_str());
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// mkdir -p of the file's directory.
bool MakeParents(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < -100000 || value > 100000)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool Lookup(XrmDatabase db, const std::string& name, int& out) {
    char* type = nullptr;
    XrmValue value;
    if (!XrmGetResource(db, name.c_str(), name.c_str(), &type, &value) || value.addr == nullptr)
        return false;
    return ParseInt(value.addr, out);
}

}  // namespace

std::string DefaultXdefaultsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : ".") + "/.config";
    }
    return base + "/vorbenix/Xdefaults";
}

void SetXdefaultsPath(const std::string& path) {
    g_path = path;
}

static const std::string& Path() {
    if (g_path.empty()) g_path = DefaultXdefaultsPath();
    return g_path;
}

WidgetGeometry ReadDimension(const std::string& app, const std::string& key) {
    WidgetGeometry d;
    const std::string& path = Path();
    if (!Exists(path)) return d;
    if (access(path.c_str(), R_OK) != 0) {
        Warn("cannot read " + path + ": " + std::strerror(errno));
        return d;
    }
    XrmDatabase db = XrmGetFileDatabase(path.c_str());
    if (db == nullptr) return d;
    const std::string prefix = app + "." + key + ".";
    d.hasX = Lookup(db, prefix + "x", d.x);
    d.hasY = Lookup(db, prefix + "y", d.y);
    d.hasWidth = Lookup(db, prefix + "width", d.width) && d.width > 0;
    d.hasHeight = Lookup(db, prefix + "height", d.height) && d.height > 0;
    XrmDestroyDatabase(db);
    return d;
}

bool WriteDimension(const std::string& app, const std::string& key, const WidgetGeometry& d) {
    const std::string& path = Path();
    XrmDatabase db = nullptr;
    if (Exists(path)) {
        // Never replace a file whose other resources could not be read.
        if (access(path.c_str(), R_OK) != 0) {
            Warn("cannot read " + path + " (geometry not saved): " + std::strerror(errno));
            return false;
        }
        db = XrmGetFileDatabase(path.c_str());
    }
    const std::string prefix = app + "." + key + ".";
    const std::pair<const char*, int> values[] = {
        {"x", d.x}, {"y", d.y}, {"width", d.width}, {"height", d.height}};
    for (const auto& v : values)
        XrmPutStringResource(&db, (prefix + v.first).c_str(), std::to_string(v.second).c_str());

    std::string temp = path + ".XXXXXX";
    int fd = -1;
    if (MakeParents(path)) fd = mkstemp(&temp[0]);
    if (fd < 0) {
        Warn("cannot write " + path + " (geometry not saved): " + std::strerror(errno));
        XrmDestroyDatabase(db);
        return false;
    }
    close(fd);
    XrmPutFileDatabase(db, temp.c_str());
    XrmDestroyDatabase(db);
    struct stat written;
    if (stat(temp.c_str(), &written) != 0 || written.st_size == 0 ||
        rename(temp.c_str(), path.c_str()) != 0) {
        Warn("cannot write " + path + " (geometry not saved): " + std::strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kivhost
