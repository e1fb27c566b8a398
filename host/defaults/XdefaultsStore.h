// The host's X resource defaults file, where the geometry functions that the
// plug-in calls keep a widget's x, y, width and height as resources
// ("vorbenix.ColorDialog.x: 100").
#ifndef KIV_HOST_XDEFAULTSSTORE_H
#define KIV_HOST_XDEFAULTSSTORE_H

#include <string>

#include "host/defaults/GeometryLines.h"

namespace kivhost {

// Where the store's warnings go, one line each (no newline): the program
// names itself in them. Without a sink they go to stderr as they are.
using WarningSink = void (*)(const std::string& warning);
void SetWarningSink(WarningSink sink);

// $XDG_CONFIG_HOME/vorbenix/Xdefaults, or ~/.config/vorbenix/Xdefaults; empty
// when neither variable holds an absolute path.
std::string DefaultXdefaultsPath();

// The file that GetXdefaultsWidgetDimension and SetXdefaultsWidgetDimension
// use: the one set here, else the default.
void SetXdefaultsPath(const std::string& path);
const std::string& XdefaultsPath();

// Reads the dimension kept for (app, key), as Xrm reads the file. A missing
// file gives an empty dimension; one that cannot be read, is no regular
// file or is larger than 1 MiB warns once through the sink. `#include "file"` is
// followed, relative to the including file's directory, to a depth of 8,
// for regular files of at most 1 MiB; anything else included is skipped
// with a warning, never waited on.
WidgetGeometry ReadDimension(const std::string& app, const std::string& key);

// Stores the dimension for (app, key): only the geometry's logical lines
// change (see EditGeometryLines). The new text goes to a temporary file in
// the same directory, synced and renamed over the file, under a lock on
// the directory waited for at most 3 s; everything is done relative to
// that one open directory. A symbolic link is followed (and stays a link)
// only when it and its directory belong to this user or root. The file
// read is the file replaced: if it changed meanwhile, it is read and
// edited again. False, with one warning through the sink naming the file and the
// reason, when anything fails; the file is then exactly as it was.
bool WriteDimension(const std::string& app, const std::string& key, const WidgetGeometry& d);

}  // namespace kivhost

#endif  // KIV_HOST_XDEFAULTSSTORE_H
