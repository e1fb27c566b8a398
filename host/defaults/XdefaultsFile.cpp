// The defaults file is the user's, edited by hand as often as by programs,
// and may sit where another user has a say: a save rewrites only the
// dialog's own geometry lines, no failure leaves the file shorter or
// different, and nothing is read or written through a path that someone
// else can redirect.
#include "host/defaults/XdefaultsFile.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include <sys/stat.h>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include "host/defaults/XrmText.h"
#include "host/files/DirectoryFiles.h"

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

// Builds what Xrm would from `content` (the text of the file at `path`),
// with its includes followed here rather than by Xrm, which would follow a
// link to anywhere and wait on a FIFO for ever (libX11 takes a relative name
// against the including file's directory, as this reader does).
// Each stretch between includes is parsed on its own and combined in
// order, so a later line overrides an earlier one as in one file.
class DatabaseReader {
  public:
    explicit DatabaseReader(std::function<void(const std::string&)> warn)
        : warn_(std::move(warn)) {}

    XrmDatabase Read(const std::string& path, const std::string& content) {
        XrmDatabase db = nullptr;
        Add(path, content, 0, db);
        // One warning for each kind of skip, however many includes met it.
        for (const auto& skip : skipped_) {
            const std::string more = skip.second.count > 1
                                         ? " (and " + std::to_string(skip.second.count - 1) +
                                               " more #include lines skipped so)"
                                         : "";
            warn_(skip.second.first + " skipped: " + skip.first + more);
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
            read.result = UserFile(path).Read(kMaxFileSize, kIncludeWaitMs, read.content, read.why);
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
    std::function<void(const std::string&)> warn_;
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

std::string NoPathReason() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string("HOME (") + home +
               ") is not an absolute path: the dialog geometry is not saved";
    return "neither XDG_CONFIG_HOME nor HOME is set: the dialog geometry is not saved";
}

}  // namespace

std::string DefaultXdefaultsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/vorbenix/Xdefaults";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/vorbenix/Xdefaults";
    return "";  // nowhere to keep it: never a path relative to the current directory
}

XdefaultsFile::XdefaultsFile(std::string path, WarningSink sink)
    : file_(std::move(path)), sink_(sink) {}

void XdefaultsFile::Warn(const std::string& what) const {
    if (sink_ != nullptr)
        sink_(what);
    else
        std::fprintf(stderr, "%s\n", what.c_str());
}

void XdefaultsFile::WarnAboutFile(const std::string& what, const std::string& path,
                                  const std::string& why, const char* separator) {
    if (told_.insert(what + '\0' + path + '\0' + why).second)
        Warn(what + " " + path + separator + why);
}

WidgetGeometry XdefaultsFile::ReadDimension(const std::string& app, const std::string& key) {
    WidgetGeometry d;
    const std::string& path = Path();
    if (path.empty()) return d;
    std::string content, why;
    const PatientReadResult read = file_.Read(kMaxFileSize, kIncludeWaitMs, content, why);
    if (read == PatientReadResult::kMissing) return d;
    if (read != PatientReadResult::kRead) {
        WarnAboutFile("cannot read", path, why);
        return d;
    }
    // Parsed from what was read: the file is never opened a second time.
    XrmDatabase db = DatabaseReader([this](const std::string& w) { Warn(w); }).Read(path, content);
    if (db == nullptr) return d;
    const std::string prefix = app + "." + key + ".";
    d.hasX = Lookup(db, prefix + "x", d.x);
    d.hasY = Lookup(db, prefix + "y", d.y);
    d.hasWidth = Lookup(db, prefix + "width", d.width) && d.width > 0;
    d.hasHeight = Lookup(db, prefix + "height", d.height) && d.height > 0;
    XrmDestroyDatabase(db);
    return d;
}

bool XdefaultsFile::WriteDimension(const std::string& app, const std::string& key,
                                   const WidgetGeometry& d) {
    const std::string& path = Path();
    if (path.empty()) {
        Warn(NoPathReason());
        return false;
    }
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
    UserFile::UpdateRules rules;
    rules.createDirectories = true;
    rules.limit = kMaxFileSize;
    rules.lockWaitMs = kLockWaitMs;
    rules.attempts = kSaveAttempts;
    const auto edit = [&](const std::string& content, std::string& edited, std::string& why) {
        if (!EditGeometryLines(content, app, key, d, edited, why)) return false;
        if (edited.size() <= static_cast<std::size_t>(kMaxFileSize)) return true;
        why = "the geometry would make it larger than 1 MiB, which is no longer read";
        return false;
    };
    std::string why;
    std::vector<std::string> notes;
    if (!file_.Update(rules, edit, why, notes)) return fail(why);
    for (const std::string& note : notes)
        WarnAboutFile("saved the dialog geometry in", path, "but " + note, ", ");
    return true;
}

bool XdefaultsFile::Remove() {
    std::string why;
    if (Path().empty() || file_.Remove(why)) return true;
    Warn("cannot remove " + Path() + ": " + why);
    return false;
}

}  // namespace kivhost
