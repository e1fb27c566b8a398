// The host's X resource defaults file, where the geometry functions that the
// plug-in calls keep a widget's x, y, width and height as resources
// ("vorbenix.ColorDialog.x: 100"). The program builds one and hands it to
// the geometry functions; every read, save and removal goes through it.
#ifndef KIV_HOST_XDEFAULTSFILE_H
#define KIV_HOST_XDEFAULTSFILE_H

#include <set>
#include <string>

#include "host/defaults/GeometryLines.h"
#include "host/files/UserFile.h"

namespace kivhost {

// Where the file's warnings go, one line each (no newline): the program
// names itself in them. Without a sink they go to stderr as they are.
using WarningSink = void (*)(const std::string& warning);

// $XDG_CONFIG_HOME/vorbenix/Xdefaults, or ~/.config/vorbenix/Xdefaults; empty
// when neither variable holds an absolute path.
std::string DefaultXdefaultsPath();

class XdefaultsFile {
  public:
    // An empty `path` is nowhere to keep the geometry: nothing is read, and
    // a save warns and fails.
    explicit XdefaultsFile(std::string path, WarningSink sink = nullptr);
    XdefaultsFile(const XdefaultsFile&) = delete;
    XdefaultsFile& operator=(const XdefaultsFile&) = delete;

    const std::string& Path() const { return file_.Path(); }

    // Reads the dimension kept for (app, key), as Xrm reads the file. A
    // missing file gives an empty dimension; one that cannot be read, is no
    // regular file or is larger than 1 MiB warns once. `#include "file"` is
    // followed, relative to the including file's directory, to a depth of 8,
    // for regular files of at most 1 MiB; anything else included is skipped
    // with a warning, never waited on. The file and its includes are
    // reached as every operation here reaches a file (UserFile): a symbolic
    // link is followed only when it and its directory belong to this user
    // or root.
    WidgetGeometry ReadDimension(const std::string& app, const std::string& key);

    // Stores the dimension for (app, key): only the geometry's logical lines
    // change (see EditGeometryLines). The new text goes to a temporary file
    // in the same directory, synced and renamed over the file, under a lock
    // on the directory waited for at most 3 s (UserFile::Update). The file
    // read is the file replaced: if it changed meanwhile, it is read and
    // edited again. False, with one warning naming the file and the reason,
    // when anything fails; the file is then exactly as it was. An owner,
    // mode, attribute or ACL the file system does not take is a warning
    // naming the call, and the save stands.
    bool WriteDimension(const std::string& app, const std::string& key, const WidgetGeometry& d);

    // Removes the file (a session's private one, as it ends). False with a
    // warning when a file is there and stays.
    bool Remove();

  private:
    void Warn(const std::string& what) const;
    // One warning per verb, file and reason: a save that fails for the
    // reason the read failed is still told, a second save that fails so is
    // not.
    void WarnAboutFile(const std::string& what, const std::string& path, const std::string& why,
                       const char* separator = ": ");

    UserFile file_;
    WarningSink sink_;
    std::set<std::string> told_;
};

}  // namespace kivhost

#endif  // KIV_HOST_XDEFAULTSFILE_H
