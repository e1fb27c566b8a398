// The defaults file is the user's, edited by hand as often as by programs:
// a save rewrites only the dialog's own geometry lines and leaves every other
// byte alone, and no failure can leave the file shorter or different.
#include "XdefaultsStore.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

namespace kivhost {

namespace {

// Larger files are not read: a defaults file is a few kilobytes.
constexpr off_t kMaxFileSize = 1 << 20;

const char* const kFields[] = {"x", "y", "width", "height"};

std::string g_path;

void Warn(const std::string& what) {
    std::fprintf(stderr, "kivcolor-demo: %s\n", what.c_str());
}

std::string Reason(int error) {
    return std::strerror(error);
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// mkdir -p of the file's directory, private to the user as config dirs are.
bool MakeParents(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Reads the whole file if it is a regular file of sane size. A missing file
// reads as empty with `exists` false. Never blocks: a FIFO or a device is
// refused, not opened for reading.
bool ReadRegularFile(const std::string& path, std::string& content, bool& exists, struct stat& info,
                     std::string& why) {
    content.clear();
    exists = false;
    Fd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;  // nothing there yet
        why = Reason(errno);
        return false;
    }
    exists = true;
    if (fstat(file.fd, &info) != 0) {
        why = Reason(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (info.st_size > kMaxFileSize) {
        why = "larger than 1 MiB";
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(file.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = Reason(errno);
            return false;
        }
        content.append(buffer, static_cast<size_t>(n));
        if (content.size() > static_cast<size_t>(kMaxFileSize)) {
            why = "larger than 1 MiB";
            return false;
        }
    }
    return true;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    if (errno != 0 || end == text || *end != '\0' || value < INT_MIN || value > INT_MAX)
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

// The resource that `line` sets when it is "<name>:" with blanks allowed
// around the name; empty for comments, directives and anything else.
std::string ResourceName(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '!' || line[start] == '#') return "";
    const size_t colon = line.find(':', start);
    if (colon == std::string::npos) return "";
    const size_t end = line.find_last_not_of(" \t", colon - 1);
    return line.substr(start, end + 1 - start);
}

// The target a symlinked file stands for, so that the link stays a link.
bool ResolveTarget(const std::string& path, std::string& target, std::string& why) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = path;
        return true;
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        why = "cannot follow its symbolic link: " + Reason(errno);
        return false;
    }
    target = resolved;
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `content` to a new file beside `target` and renames it over
// `target`: the file is either the old one or the new one, never a part.
bool ReplaceFile(const std::string& target, int directory, const std::string& content,
                 const struct stat* original, std::string& why) {
    const size_t slash = target.rfind('/');
    std::string temp = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    Fd file(mkstemp(&temp[0]));
    if (file.fd < 0) {
        why = Reason(errno);
        return false;
    }
    mode_t mode;
    if (original != nullptr) {
        mode = original->st_mode & 07777;
        // Root saving a user's file leaves it the user's.
        if (geteuid() == 0 && fchown(file.fd, original->st_uid, original->st_gid) != 0) {
            why = Reason(errno);
            unlink(temp.c_str());
            return false;
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(file.fd, mode) == 0 && WriteAll(file.fd, content) && fsync(file.fd) == 0;
    if (ok) {
        ok = close(file.fd) == 0;
        file.fd = -1;
    }
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        why = Reason(errno);
        unlink(temp.c_str());
        return false;
    }
    fsync(directory);  // the rename itself reaches the disk
    return true;
}

}  // namespace

std::string DefaultXdefaultsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/vorbenix/Xdefaults";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/vorbenix/Xdefaults";
    return "";  // nowhere to keep it: never a path relative to the current directory
}

void SetXdefaultsPath(const std::string& path) {
    g_path = path;
}

const std::string& XdefaultsPath() {
    if (g_path.empty()) g_path = DefaultXdefaultsPath();
    return g_path;
}

std::string EditGeometryLines(const std::string& content, const std::string& app,
                              const std::string& key, const WidgetGeometry& d) {
    const std::string prefix = app + "." + key + ".";
    const int values[] = {d.x, d.y, d.width, d.height};
    bool written[4] = {false, false, false, false};
    std::string out;
    out.reserve(content.size() + 128);
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        const bool hasNewline = end != std::string::npos;
        if (!hasNewline) end = content.size();
        const std::string line = content.substr(start, end - start);
        const std::string name = ResourceName(line);
        int field = -1;
        for (int i = 0; i < 4; ++i)
            if (name == prefix + kFields[i]) field = i;
        if (field >= 0) {
            out += prefix + kFields[field] + ": " + std::to_string(values[field]);
            written[field] = true;
        } else {
            out += line;
        }
        if (hasNewline) out += '\n';
        start = end + 1;
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    for (int i = 0; i < 4; ++i)
        if (!written[i]) out += prefix + kFields[i] + ": " + std::to_string(values[i]) + "\n";
    return out;
}

WidgetGeometry ReadDimension(const std::string& app, const std::string& key) {
    WidgetGeometry d;
    const std::string& path = XdefaultsPath();
    if (path.empty()) return d;
    std::string content, why;
    bool exists = false;
    struct stat info;
    if (!ReadRegularFile(path, content, exists, info, why)) {
        Warn("cannot read " + path + ": " + why);
        return d;
    }
    if (!exists) return d;
    // Parsed from what was read: the file is never opened a second time.
    XrmDatabase db = XrmGetStringDatabase(content.c_str());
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
    const std::string& path = XdefaultsPath();
    if (path.empty()) {
        Warn("neither XDG_CONFIG_HOME nor HOME is set: the dialog geometry is not saved");
        return false;
    }
    std::string target, why;
    auto fail = [&](const std::string& reason) {
        Warn("cannot save the dialog geometry in " + path + ": " + reason);
        return false;
    };
    if (!ResolveTarget(path, target, why)) return fail(why);
    if (!MakeParents(target)) return fail(Reason(errno));

    // Hosts quitting at once take turns: each re-reads the file under the
    // lock, so that neither loses what the other wrote.
    Fd directory(open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.fd < 0) return fail(Reason(errno));
    if (flock(directory.fd, LOCK_EX) != 0) return fail(Reason(errno));

    std::string content;
    bool exists = false;
    struct stat info;
    if (!ReadRegularFile(target, content, exists, info, why)) return fail(why);
    const std::string edited = EditGeometryLines(content, app, key, d);
    if (exists && edited == content) return true;
    if (!ReplaceFile(target, directory.fd, edited, exists ? &info : nullptr, why)) return fail(why);
    return true;
}

}  // namespace kivhost
