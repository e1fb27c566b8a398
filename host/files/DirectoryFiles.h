// File operations relative to an open directory, for a file in a directory
// that another user may control: nothing is looked up by path twice, and a
// symbolic link is followed only where its owner could not redirect a
// privileged program.
#ifndef KIV_HOST_DIRECTORYFILES_H
#define KIV_HOST_DIRECTORYFILES_H

#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace kivhost {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    void Reset(int f = -1);
};

std::string Reason(int error);

// Opens directory `path`. With `create`, missing directories are made
// (mode 0700, as configuration directories are), each owned by the owner of
// the directory it is made in. The descriptor can be read (and locked) when
// the directory can be listed; else it is an O_PATH descriptor, good for
// lookups relative to it. -1 with `why` on failure, and errno saying which:
// ENOENT or ENOTDIR when something on the way does not exist or is no
// directory, EACCES for a link not followed.
int OpenDirectory(const std::string& path, bool create, std::string& why);

// Reads the regular file open on `fd`, of at most `limit` bytes, without
// blocking. False with `why` for anything else.
bool ReadRegularFile(int fd, off_t limit, std::string& content, struct stat& info,
                     std::string& why);

// Opens `name` in `dir` for reading without following a symbolic link and
// without blocking. -1 with errno set when it cannot (ELOOP for a link).
int OpenInDirectory(int dir, const std::string& name);

// The components of `path`, in order, with "" and "." left out.
std::vector<std::string> PathComponents(const std::string& path);

// The directory part of `path` ("." for a bare name) and its last component.
std::string DirectoryOf(const std::string& path);
std::string BaseName(const std::string& path);

// Opens the directory of the file `path` names (with `create`, making the
// missing directories as OpenDirectory does), following a symbolic link at
// the file's name only where MayFollowLink allows, up to 8 of them. Then
// `dir` holds the directory and `name` the file's name in it (which may
// not exist). False with `why` otherwise, errno set as OpenDirectory sets
// it.
bool LocateFile(std::string path, bool create, Fd& dir, std::string& name, std::string& why);

// Whether a symbolic link `name` in `dir` may be followed by this process:
// the link and the directory both belong to the running user or to root
// (the rule of Linux's protected symlinks, for every directory).
bool MayFollowLink(int dir, const std::string& name, std::string& why);

// Writes `content` to a new file in `dir` named after `name` and renames
// it over `name`, unless the file there is no longer `read` (device, inode,
// size, modification time; `read` null: no file was there). The new file
// gets `read`'s mode and owner, or for a new file the umask's mode and the
// directory's owner; an owner, mode, attribute or ACL the file system does
// not take is a line in `notes` (the call and the reason), not a failure.
// `changed` says the rename was not done because the file changed; false
// with `why` on failure. The file is then as it was.
bool ReplaceInDirectory(int dir, const std::string& name, const std::string& content,
                        const struct stat* read, bool& changed, std::string& why,
                        std::vector<std::string>& notes);

// Removes this user's temporary files in `dir` left by a save that was
// killed. Only under the directory's lock: no other save is running. False
// with `why` when one cannot be removed (an append-only directory): a save
// there would leave one more.
bool RemoveStaleTemporaries(int dir, const std::string& name, std::string& why);

}  // namespace kivhost

#endif  // KIV_HOST_DIRECTORYFILES_H
