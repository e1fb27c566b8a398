// The defaults file is the user's, edited by hand as often as by programs,
// and may sit where another user has a say: a save rewrites only the
// dialog's own geometry lines, no failure leaves the file shorter or
// different, and nothing is read or written through a path that someone
// else can redirect.
#include "host/defaults/XdefaultsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include "host/files/DirectoryFiles.h"
#include "host/files/PatientRead.h"
#include "host/defaults/XrmText.h"

namespace kivhost {

namespace {

// Larger files are not read, nor saved: a defaults file is a few kilobytes.
constexpr off_t kMaxFileSize = 1 << 20;
constexpr int kMaxIncludeDepth = 8;
// All the files one read takes in, includes and all: a file that includes
// itself many times cannot make a read unbounded.
constexpr std::size_t kMaxTotalRead = 8u << 20;
constexpr int kLockWaitMs = 3000;
// A file (or an include) on a file system that does not answer in this time
// is not read, so the demo starts; the read is left to finish or not.
constexpr int kIncludeWaitMs = 3000;
constexpr int kSaveAttempts = 5;

std::string g_path;
WarningSink g_sink = nullptr;

void Warn(const std::string& what) {
    if (g_sink != nullptr)
        g_sink(what);
    else
        std::fprintf(stderr, "%s\n", what.c_str());
}

// One warning per failure: a file that could not be read is not reported
// again, for the same reason, when the save meets it.
void WarnAboutFile(const std::string& what, const std::string& path, const std::string& why) {
    static std::set<std::string> told;
    if (told.insert(path + '\0' + why).second) Warn(what + " " + path + ": " + why);
}

// Builds what Xrm would from `content` (the text of the file at `path`),
// with its includes followed here rather than by Xrm, which would follow a
// link to anywhere and wait on a FIFO for ever (libX11 takes a relative name
// against the including file's directory, as this reader does).
// Each stretch between includes is parsed on its own and combined in
// order, so a later line overrides an earlier one as in one file.
class DatabaseReader {
  public:
    XrmDatabase Read(const std::string& path, const std::string& content) {
        XrmDatabase db = nullptr;
        Add(path, content, 0, db);
        // One warning for each kind of skip, however many includes met it.
        for (const auto& skip : skipped_) {
            const std::string more = skip.second.count > 1
                                         ? " (and " + std::to_string(skip.second.count - 1) +
                                               " more #include lines skipped so)"
                                         : "";
            Warn(skip.second.first + " skipped: " + skip.first + more);
        }
        return db;
    }

  private:
    void Add(const std::string& path, const std::string& content, int depth, XrmDatabase& db) {
        total_ += content.size();
        // Xrm reads up to a NUL.
        const std::string text = content.substr(0, content.find('\0'));
        std::string stretch;
        for (const XrmLine& line : XrmLines(text)) {
            std::string name;
            if (line.kind != XrmLine::Kind::kDirective ||
                !IncludedFile(text.substr(line.begin, line.end - line.begin), name)) {
                stretch.append(text, line.begin, line.end - line.begin);
                continue;
            }
            Combine(stretch, db);
            stretch.clear();
            Include(path, name, depth + 1, db);
        }
        Combine(stretch, db);
    }

    void Include(const std::string& from, const std::string& name, int depth, XrmDatabase& db) {
        const std::string path = name[0] == '/' ? name : DirectoryOf(from) + "/" + name;
        auto skip = [&](const std::string& why) {
            Skipped& kind = skipped_[why];
            if (kind.count++ == 0) kind.first = "#include \"" + name + "\" in " + from;
        };
        if (depth > kMaxIncludeDepth) return skip("includes nested deeper than 8");
        if (total_ > kMaxTotalRead) return skip("the files included exceed 8 MiB in all");
        auto cached = read_.find(path);
        if (cached == read_.end()) {
            FileRead read;
            read.result = ReadPatiently(path, kMaxFileSize, kIncludeWaitMs, read.content, read.why);
            cached = read_.emplace(path, std::move(read)).first;
        }
        const FileRead& read = cached->second;
        if (read.result == PatientReadResult::kMissing) return;  // as Xrm: no error
        if (read.result != PatientReadResult::kRead) return skip(read.why);
        Add(path, read.content, depth, db);
    }

    static void Combine(const std::string& stretch, XrmDatabase& db) {
        if (stretch.empty()) return;
        XrmDatabase part = XrmGetStringDatabase(stretch.c_str());
        if (part != nullptr) XrmCombineDatabase(part, &db, True);
    }

    struct Skipped {
        std::string first;  // the first include skipped for this reason
        std::size_t count = 0;
    };
    // Each file read once however often it is included: a file of includes
    // costs one read per file it names.
    struct FileRead {
        PatientReadResult result = PatientReadResult::kFailed;
        std::string content, why;
    };
    std::size_t total_ = 0;
    std::map<std::string, Skipped> skipped_;  // by reason, in a stable order
    std::map<std::string, FileRead> read_;    // by path
};

bool Lookup(XrmDatabase db, const std::string& name, int& out) {
    char* type = nullptr;
    XrmValue value;
    if (!XrmGetResource(db, name.c_str(), name.c_str(), &type, &value) || value.addr == nullptr)
        return false;
    return ParseGeometryValue(value.addr, out);
}

// Waits up to kLockWaitMs for the directory's lock.
bool LockDirectory(int dir) {
    for (int waited = 0;; waited += 20) {
        if (flock(dir, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (waited >= kLockWaitMs) return false;
        const struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

std::string NoPathReason() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string("HOME (") + home +
               ") is not an absolute path: the dialog geometry is not saved";
    return "neither XDG_CONFIG_HOME nor HOME is set: the dialog geometry is not saved";
}

// Under the lock: read, edit, replace, again if the file changed between.
bool SaveLocked(int dir, const std::string& name, const std::string& app, const std::string& key,
                const WidgetGeometry& d, std::string& why) {
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        std::string content;
        struct stat info;
        bool exists = true;
        Fd file(OpenInDirectory(dir, name));
        if (file.fd < 0) {
            if (errno == ELOOP) {
                why = "it became a symbolic link";
                return false;
            }
            if (errno != ENOENT) {
                why = Reason(errno);
                return false;
            }
            exists = false;
        } else if (!ReadRegularFile(file.fd, kMaxFileSize, content, info, why)) {
            return false;
        }
        std::string edited;
        if (!EditGeometryLines(content, app, key, d, edited, why)) return false;
        if (exists && edited == content) return true;
        if (edited.size() > static_cast<std::size_t>(kMaxFileSize)) {
            why = "the geometry would make it larger than 1 MiB, which is no longer read";
            return false;
        }
        bool changed = false;
        if (ReplaceInDirectory(dir, name, edited, exists ? &info : nullptr, changed, why))
            return true;
        if (!changed) return false;
    }
    why = "it kept changing while it was saved";
    return false;
}

}  // namespace

void SetWarningSink(WarningSink sink) {
    g_sink = sink;
}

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

WidgetGeometry ReadDimension(const std::string& app, const std::string& key) {
    WidgetGeometry d;
    const std::string& path = XdefaultsPath();
    if (path.empty()) return d;
    std::string content, why;
    const PatientReadResult read = ReadPatiently(path, kMaxFileSize, kIncludeWaitMs, content, why);
    if (read == PatientReadResult::kMissing) return d;
    if (read != PatientReadResult::kRead) {
        WarnAboutFile("cannot read", path, why);
        return d;
    }
    // Parsed from what was read: the file is never opened a second time.
    XrmDatabase db = DatabaseReader().Read(path, content);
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
        Warn(NoPathReason());
        return false;
    }
    std::string why;
    auto fail = [&](const std::string& reason) {
        WarnAboutFile("cannot save the dialog geometry in", path, reason);
        return false;
    };
    if (path.back() == '/') return fail("the name ends in a slash, as a directory's does");
    // The default place is made below the configuration directory or the
    // home directory, never the home directory itself: a HOME that does not
    // exist (a system account's, a mistyped one) is left alone.
    if (path == DefaultXdefaultsPath()) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const bool fromConfig = config != nullptr && config[0] == '/';
        const std::string base = fromConfig ? config : std::getenv("HOME");
        struct stat info;
        if (stat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            Warn(std::string(fromConfig ? "XDG_CONFIG_HOME (" : "HOME (") + base +
                 ") is no directory: the dialog geometry is not saved");
            return false;
        }
    }
    Fd dir;
    std::string name;
    if (!LocateFile(path, true, dir, name, why)) return fail(why);
    // Hosts quitting at once take turns: each re-reads the file under the
    // lock, so that neither loses what the other wrote. A directory that
    // cannot be listed cannot be locked; the save there goes unlocked.
    const int flags = fcntl(dir.fd, F_GETFL);
    const bool lockable = flags >= 0 && (flags & O_PATH) == 0;
    if (lockable) {
        if (!LockDirectory(dir.fd)) {
            return fail(errno == EWOULDBLOCK || errno == EINTR
                            ? "another program has held its lock for 3 s; not saved"
                            : Reason(errno));
        }
        RemoveStaleTemporaries(dir.fd, name);
    }
    if (!SaveLocked(dir.fd, name, app, key, d, why)) return fail(why);
    return true;
}

}  // namespace kivhost
