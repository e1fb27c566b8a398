// A user's file by one route (UserFile.h): every operation starts from
// LocateFile and works relative to the directory it opened.
#include "host/files/UserFile.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/files/DirectoryFiles.h"

namespace kivhost {

namespace {

// Waits up to `waitMs` for the directory's lock.
bool LockDirectory(int dir, int waitMs) {
    for (int waited = 0;; waited += 20) {
        if (flock(dir, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (waited >= waitMs) return false;
        const struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// A lock needs a descriptor that is no O_PATH one.
bool Lockable(int dir) {
    const int flags = fcntl(dir, F_GETFL);
    return flags >= 0 && (flags & O_PATH) == 0;
}

// The read, the edit and the replacement, again while the file changes
// between them.
bool EditLocked(int dir, const std::string& name, const UserFile::UpdateRules& rules,
                const UserFile::Edit& edit, std::string& why, std::vector<std::string>& notes) {
    for (int attempt = 0; attempt < rules.attempts; ++attempt) {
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
        } else if (!ReadRegularFile(file.fd, rules.limit, content, info, why)) {
            return false;
        }
        std::string edited;
        if (!edit(content, edited, why)) return false;
        if (exists && edited == content) return true;
        bool changed = false;
        std::vector<std::string> attempt_notes;
        if (ReplaceInDirectory(dir, name, edited, exists ? &info : nullptr, changed, why,
                               attempt_notes)) {
            notes = std::move(attempt_notes);
            return true;
        }
        if (!changed) return false;
    }
    why = "it kept changing while it was saved";
    return false;
}

}  // namespace

PatientReadResult UserFile::Read(off_t limit, int waitMs, std::string& content,
                                 std::string& why) const {
    return ReadPatiently(path_, limit, waitMs, content, why);
}

bool UserFile::Update(const UpdateRules& rules, const Edit& edit, std::string& why,
                      std::vector<std::string>& notes) const {
    Fd dir;
    std::string name;
    if (!LocateFile(path_, rules.createDirectories, dir, name, why)) return false;
    // Programs updating the file at once take turns: each reads it anew
    // under the lock, so that neither loses what the other wrote.
    if (Lockable(dir.fd)) {
        if (!LockDirectory(dir.fd, rules.lockWaitMs)) {
            why = errno == EWOULDBLOCK || errno == EINTR
                      ? "another program has held its lock for " +
                            std::to_string(rules.lockWaitMs / 1000) + " s; not saved"
                      : Reason(errno);
            return false;
        }
        if (!RemoveStaleTemporaries(dir.fd, name, why)) return false;
    }
    return EditLocked(dir.fd, name, rules, edit, why, notes);
}

bool UserFile::Replace(const std::string& content, std::string& why,
                       std::vector<std::string>& notes) const {
    Fd dir;
    std::string name;
    if (!LocateFile(path_, false, dir, name, why)) return false;
    if (name.empty() || name == "." || name == "..") {
        why = "not a file name";
        return false;
    }
    struct stat there;
    const bool exists = fstatat(dir.fd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(there.st_mode)) {
        why = "not a regular file";
        return false;
    }
    bool changed = false;
    if (ReplaceInDirectory(dir.fd, name, content, exists ? &there : nullptr, changed, why, notes))
        return true;
    if (changed) why = "it changed while it was written";
    return false;
}

bool UserFile::Remove(std::string& why) const {
    // The directory as every operation opens it, but no link at the name:
    // removing goes no further than the name itself.
    Fd dir(OpenDirectory(DirectoryOf(path_), false, why));
    if (dir.fd < 0) return errno == ENOENT || errno == ENOTDIR;
    const std::string name = BaseName(path_);
    struct stat there;
    if (fstatat(dir.fd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        why = Reason(errno);
        return errno == ENOENT;
    }
    if (!S_ISREG(there.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (unlinkat(dir.fd, name.c_str(), 0) == 0 || errno == ENOENT) return true;
    why = Reason(errno);
    return false;
}

}  // namespace kivhost
