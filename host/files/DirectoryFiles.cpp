// Files reached through a directory handle (DirectoryFiles.h).
#include "host/files/DirectoryFiles.h"

#include <cerrno>
#include <cstdio>  // renameat2
#include <utility>
#include <vector>
#include <deque>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kivhost {

namespace {

// A short prefix keeps the temporary name within NAME_MAX however long
// the file's own name is.
// ".Xdefaults.kivtmp-" and a random part: a name no user's own file has
// (".Xdefaults.backup" and "Xdefaults.201912" are never taken for one).
std::string TemporaryPrefix(const std::string& name) {
    return "." + name.substr(0, 200) + ".kivtmp-";
}

constexpr std::size_t kTemporarySuffix = 12;

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

int CreateTemporary(int dir, const std::string& name, std::string& temporary) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTemporarySuffix];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            for (auto& r : random) r = static_cast<unsigned char>(std::rand());
        }
        temporary = TemporaryPrefix(name);
        for (unsigned char r : random) temporary += kLetters[r % (sizeof kLetters - 1)];
        const int fd = openat(dir, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Copies the extended attributes of the file open on `from` (a POSIX ACL
// among them, "system.posix_acl_access") onto `to`. Those of the kernel's
// own and the security modules' namespaces may be refused to this process
// and are left to the system; any other that cannot be copied (a file
// system that lets them be read but not written) is a note, and the save
// goes on: the text is what matters.
void CopyExtendedAttributes(int from, int to, std::vector<std::string>& notes) {
    std::vector<char> names(1024);
    ssize_t length;
    while ((length = flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (length < 0) {
        if (errno != ENOTSUP) notes.push_back("flistxattr: " + Reason(errno));
        return;
    }
    std::vector<char> value(256);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
        const char* name = &names[at];
        ssize_t size;
        while ((size = fgetxattr(from, name, value.data(), value.size())) < 0 && errno == ERANGE)
            value.resize(value.size() * 4);
        const bool optional =
            std::strncmp(name, "security.", 9) == 0 || std::strncmp(name, "trusted.", 8) == 0;
        if (size < 0) {
            if (!optional) notes.push_back(std::string("fgetxattr ") + name + ": " + Reason(errno));
            continue;
        }
        if (fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0 && !optional)
            notes.push_back(std::string("fsetxattr ") + name + ": " + Reason(errno));
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// After an exchange that swapped out someone else's file (now at
// `temporary`, ours at `name`): puts the newest of their files back at
// `name` and removes what is left at `temporary` only when it is ours or
// older than what `name` holds. Their program may rename newer files over
// `name` all the while; each one replaces what is there, as it would have
// without us, and is never removed: a file first seen at `temporary` after
// an exchange came to `name` after everything seen before it. Files are
// told apart by inode, size and modification time, so a reused inode
// number is not taken for a file seen before.
void PutBackSwappedOut(int dir, const std::string& name, const std::string& temporary,
                       const struct stat& ours, const struct stat& swappedOut) {
    std::vector<struct stat> seen{ours, swappedOut};  // oldest first; ours counts as oldest
    struct stat latest = swappedOut;
    const auto known = [&](const struct stat& file) {
        for (const struct stat& s : seen)
            if (SameFile(s, file)) return true;
        return false;
    };
    for (int attempt = 0; attempt < 16; ++attempt) {
        struct stat atName;
        if (fstatat(dir, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0) {
            // The name is gone: theirs goes back unless something came meanwhile.
            if (renameat2(dir, temporary.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return;
            continue;
        }
        if (!known(atName)) {  // newer than all: it stays, what we hold is older
            seen.push_back(atName);
            latest = atName;
        }
        if (SameFile(atName, latest)) {
            struct stat atTemporary;
            if (fstatat(dir, temporary.c_str(), &atTemporary, AT_SYMLINK_NOFOLLOW) == 0 &&
                known(atTemporary) && !SameFile(atTemporary, latest))
                unlinkat(dir, temporary.c_str(), 0);
            return;
        }
        // The name holds ours or an older file of theirs: swap with the newer.
        if (renameat2(dir, temporary.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0) return;
        struct stat atTemporary;
        if (fstatat(dir, temporary.c_str(), &atTemporary, AT_SYMLINK_NOFOLLOW) == 0 &&
            !known(atTemporary)) {
            // Renamed over the name between the look and the exchange: the
            // newest, now at the temporary; the next round puts it back.
            seen.push_back(atTemporary);
            latest = atTemporary;
        }
    }
}

}  // namespace

void Fd::Reset(int f) {
    const int error = errno;  // a failure's errno outlives its descriptors
    if (fd >= 0) close(fd);
    fd = f;
    errno = error;
}

std::string Reason(int error) {
    return std::strerror(error);
}

std::vector<std::string> PathComponents(const std::string& path) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") found.push_back(std::move(part));
        start = slash + 1;
    }
    return found;
}

namespace {

// `path`'s components put ahead of those still to walk.
void PushComponents(const std::string& path, std::deque<std::string>& parts) {
    const std::vector<std::string> found = PathComponents(path);
    parts.insert(parts.begin(), found.begin(), found.end());
}

// The target of the symbolic link `name` in `dir`.
bool ReadLink(int dir, const std::string& name, std::string& target, std::string& why) {
    char buffer[4096];
    const ssize_t length = readlinkat(dir, name.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) {
        if (length == 0) errno = ENOENT;
        why = "cannot follow its symbolic link: " + Reason(errno);
        return false;
    }
    target.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

// The most symbolic links one walk follows, as the kernel's own bound.
constexpr int kMaxLinksOnTheWay = 40;

}  // namespace

int OpenDirectory(const std::string& path, bool create, std::string& why) {
    Fd at(open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (at.fd < 0) {
        why = Reason(errno);
        return -1;
    }
    // Every component is opened without following a link: a link on the
    // way is followed only where MayFollowLink allows it (it and its
    // directory this user's or root's), so that another user's link in the
    // middle of a path cannot steer a privileged program elsewhere.
    std::deque<std::string> parts;
    PushComponents(path, parts);
    int links = 0;
    while (!parts.empty()) {
        const std::string part = parts.front();
        parts.pop_front();
        int next = openat(at.fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && (errno == ENOTDIR || errno == ELOOP)) {
            struct stat entry;
            if (fstatat(at.fd, part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(entry.st_mode)) {
                std::string refusal;
                if (++links > kMaxLinksOnTheWay) {
                    errno = ELOOP;
                    why = Reason(ELOOP);
                    return -1;
                }
                if (!MayFollowLink(at.fd, part, refusal)) {
                    why = "the directory " + part + " on the way: " + refusal;
                    return -1;
                }
                std::string to;
                if (!ReadLink(at.fd, part, to, why)) return -1;
                if (to[0] == '/') {
                    const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                    if (root < 0) {
                        why = Reason(errno);
                        return -1;
                    }
                    at.Reset(root);
                }
                PushComponents(to, parts);
                continue;
            }
            errno = ENOTDIR;
        }
        if (next < 0 && errno == ENOENT && create) {
            if (mkdirat(at.fd, part.c_str(), 0700) != 0 && errno != EEXIST) {
                why = "cannot create directory " + part + ": " + Reason(errno);
                return -1;
            }
            struct stat parent;
            if (geteuid() == 0 && fstat(at.fd, &parent) == 0 && parent.st_uid != 0)
                fchownat(at.fd, part.c_str(), parent.st_uid, parent.st_gid, AT_SYMLINK_NOFOLLOW);
            next = openat(at.fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            why = Reason(errno);
            return -1;
        }
        at.Reset(next);
    }
    // Readable if it can be listed: a lock needs a descriptor that is no
    // O_PATH one.
    const int readable = openat(at.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) return readable;
    const int kept = at.fd;
    at.fd = -1;
    return kept;
}

bool ReadRegularFile(int fd, off_t limit, std::string& content, struct stat& info,
                     std::string& why) {
    content.clear();
    if (fstat(fd, &info) != 0) {
        why = Reason(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (info.st_size > limit) {
        why = "larger than 1 MiB";
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = Reason(errno);
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > static_cast<std::size_t>(limit)) {
            why = "larger than 1 MiB";
            return false;
        }
    }
    return true;
}

int OpenInDirectory(int dir, const std::string& name) {
    return openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool LocateFile(std::string path, bool create, Fd& dir, std::string& name, std::string& why) {
    constexpr int kMaxLinks = 8;
    for (int links = 0; links <= kMaxLinks; ++links) {
        dir.Reset(OpenDirectory(DirectoryOf(path), create && links == 0, why));
        if (dir.fd < 0) return false;
        name = BaseName(path);
        struct stat info;
        if (fstatat(dir.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode))
            return true;
        std::string to;
        if (!MayFollowLink(dir.fd, name, why) || !ReadLink(dir.fd, name, to, why)) return false;
        path = to[0] == '/' ? to : DirectoryOf(path) + "/" + to;
        if (path.back() == '/') {
            errno = EISDIR;
            why = "its symbolic link names a directory";
            return false;
        }
    }
    errno = ELOOP;
    why = "too many symbolic links";
    return false;
}

bool MayFollowLink(int dir, const std::string& name, std::string& why) {
    struct stat link, directory;
    if (fstatat(dir, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
        fstat(dir, &directory) != 0) {
        why = Reason(errno);
        return false;
    }
    const uid_t self = geteuid();
    if ((link.st_uid == self || link.st_uid == 0) &&
        (directory.st_uid == self || directory.st_uid == 0))
        return true;
    errno = EACCES;
    why = "it is a symbolic link that another user controls; not followed";
    return false;
}

bool ReplaceInDirectory(int dir, const std::string& name, const std::string& content,
                        const struct stat* read, bool& changed, std::string& why,
                        std::vector<std::string>& notes) {
    changed = false;
    std::string temporary;
    Fd file(CreateTemporary(dir, name, temporary));
    if (file.fd < 0) {
        why = Reason(errno);
        return false;
    }
    auto fail = [&](int error) {
        why = Reason(error);
        // An append-only directory takes new files but lets none go.
        if (unlinkat(dir, temporary.c_str(), 0) != 0)
            why += "; its temporary " + temporary + " could not be removed (" + Reason(errno) + ")";
        return false;
    };
    mode_t mode;
    uid_t owner = static_cast<uid_t>(-1);
    gid_t group = static_cast<gid_t>(-1);
    if (read != nullptr) {
        mode = read->st_mode & 07777;
        owner = read->st_uid;
        group = read->st_gid;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
        struct stat directory;
        if (fstat(dir, &directory) == 0) {
            owner = directory.st_uid;
            group = directory.st_gid;
        }
    }
    // The data first: only a refused write or rename fails the save. The
    // owner, mode, attributes and ACL follow; one that the file system
    // cannot take (FAT behind FUSE refuses fchmod and fchown) is a note.
    if (!WriteAll(file.fd, content)) return fail(errno);
    // Root saving in a user's directory leaves the file the user's.
    if (geteuid() == 0 && owner != static_cast<uid_t>(-1) && fchown(file.fd, owner, group) != 0)
        notes.push_back("fchown: " + Reason(errno) + "; the new file stays root's");
    if (fchmod(file.fd, mode) != 0) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
        notes.push_back("fchmod: " + Reason(errno) + "; the new file has mode 0600, not " + octal);
    }
    // The file's extended attributes and ACL come along; the ACL after the
    // mode, since a mode change rewrites its mask.
    if (read != nullptr) {
        const Fd original(
            openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened;
        if (original.fd >= 0 && fstat(original.fd, &opened) == 0 && SameFile(opened, *read))
            CopyExtendedAttributes(original.fd, file.fd, notes);
    }
    if (fsync(file.fd) != 0) return fail(errno);
    struct stat written;
    if (fstat(file.fd, &written) != 0) return fail(errno);
    const int closed = close(file.fd);
    file.fd = -1;
    if (closed != 0) return fail(errno);
    // The file replaced must be the file read: a hand edit or another
    // program's write in the meantime is read and edited again, not lost.
    // The exchange is atomic with the check that follows it: what it swapped
    // out is what was read, or it is swapped back.
    const int flags = read != nullptr ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (renameat2(dir, temporary.c_str(), dir, name.c_str(), flags) == 0) {
        if (read != nullptr) {
            struct stat swappedOut;
            const bool same =
                fstatat(dir, temporary.c_str(), &swappedOut, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(swappedOut, *read);
            if (!same) {
                // Someone else's file was there: it goes back where it was,
                // or a newer one of theirs stays.
                if (fstatat(dir, temporary.c_str(), &swappedOut, AT_SYMLINK_NOFOLLOW) == 0)
                    PutBackSwappedOut(dir, name, temporary, written, swappedOut);
                changed = true;
                return false;
            }
            unlinkat(dir, temporary.c_str(), 0);
        }
        fsync(dir);  // the rename itself reaches the disk (not on an O_PATH one)
        return true;
    }
    if (errno == EEXIST) {  // a file appeared where none was read
        unlinkat(dir, temporary.c_str(), 0);
        changed = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS) return fail(errno);
    // A file system without exchange: the check, then the rename.
    struct stat now;
    const bool there = fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (there != (read != nullptr) || (there && !SameFile(now, *read))) {
        unlinkat(dir, temporary.c_str(), 0);
        changed = true;
        return false;
    }
    if (renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) return fail(errno);
    fsync(dir);
    return true;
}

bool RemoveStaleTemporaries(int dir, const std::string& name, std::string& why) {
    const int listing = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return true;
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return true;
    }
    bool removed = true;
    const std::string prefix = TemporaryPrefix(name);
    const uid_t self = geteuid();
    while (const dirent* entry = readdir(entries)) {
        const std::string entryName = entry->d_name;
        if (entryName.size() != prefix.size() + kTemporarySuffix ||
            entryName.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info;
        if (fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == self && unlinkat(dir, entry->d_name, 0) != 0 && removed) {
            why = "a temporary file an earlier save left, " + entryName + ", cannot be removed (" +
                  Reason(errno) + "); nothing is saved here until it is";
            removed = false;
        }
    }
    closedir(entries);
    return removed;
}

}  // namespace kivhost
