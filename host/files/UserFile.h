// One file that the user names (the defaults file, an include of it, a
// screenshot), reached the same way by every operation on it: its
// directory is opened component by component under the link rule
// (LocateFile), and the file's name in that directory is never followed
// again. Read, update, replace and remove each open the directory once, so
// they meet the same file as long as no one moves it, and no descriptor
// keeps a file system busy between them.
#ifndef KIV_HOST_FILES_USERFILE_H
#define KIV_HOST_FILES_USERFILE_H

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "host/files/PatientRead.h"

namespace kivhost {

class UserFile {
  public:
    explicit UserFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // Reads the regular file (at most `limit` bytes) on a thread, waiting at
    // most `waitMs` for its file system (ReadPatiently).
    PatientReadResult Read(off_t limit, int waitMs, std::string& content, std::string& why) const;

    // Turns the file's content ("" when there is none) into what it is to
    // hold. False with `why` leaves the file as it is.
    using Edit =
        std::function<bool(const std::string& content, std::string& edited, std::string& why)>;

    struct UpdateRules {
        bool createDirectories = false;  // made as OpenDirectory makes them
        off_t limit = 0;                 // a larger file is not read, nor edited
        int lockWaitMs = 0;              // for the directory's lock
        int attempts = 1;                // reads of a file that keeps changing
    };

    // Under the directory's lock (waited for at most `lockWaitMs`; a
    // directory that cannot be listed cannot be locked and is updated
    // unlocked): reads the file, edits it and replaces it through a
    // temporary renamed over it, again while the file changed between the
    // read and the replacement. Temporaries a killed update left are
    // removed first. An edit that changes nothing writes nothing. False
    // with `why` on failure; the file is then exactly as it was. What of the
    // file's owner, mode and attributes the file system did not take is in
    // `notes` (ReplaceInDirectory).
    bool Update(const UpdateRules& rules, const Edit& edit, std::string& why,
                std::vector<std::string>& notes) const;

    // Replaces the regular file there (or nothing) by `content`, through a
    // temporary renamed over it, unlocked and unread; `notes` as for Update.
    bool Replace(const std::string& content, std::string& why,
                 std::vector<std::string>& notes) const;

    // Removes the file when the name itself is a regular file (a link is
    // left, and what it names); a missing file is no failure.
    bool Remove(std::string& why) const;

  private:
    std::string path_;
};

}  // namespace kivhost

#endif  // KIV_HOST_FILES_USERFILE_H
