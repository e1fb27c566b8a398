// The host's X resource defaults file, where the geometry functions that the
// plug-in calls keep a widget's x, y, width and height as resources
// ("vorbenix.ColorDialog.x: 100").
#ifndef KIV_HOST_XDEFAULTSSTORE_H
#define KIV_HOST_XDEFAULTSSTORE_H

#include <string>

namespace kivhost {

// $XDG_CONFIG_HOME/vorbenix/Xdefaults, or ~/.config/vorbenix/Xdefaults; empty
// when neither variable holds an absolute path.
std::string DefaultXdefaultsPath();

// The file that GetXdefaultsWidgetDimension and SetXdefaultsWidgetDimension
// use: the one set here, else the default.
void SetXdefaultsPath(const std::string& path);
const std::string& XdefaultsPath();

struct WidgetGeometry {
    bool hasX = false, hasY = false, hasWidth = false, hasHeight = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// Reads the dimension kept for (app, key). A missing file gives an empty
// dimension; one that cannot be read, is no regular file or is larger than
// 1 MiB also warns on stderr.
WidgetGeometry ReadDimension(const std::string& app, const std::string& key);

// Stores the dimension for (app, key). Only the four lines "app.key.x:" and
// so on change (replaced where they are, appended when absent); comments,
// #include lines, order and other resources stay byte for byte. The new text
// goes to a temporary file beside the target (a symlink's target), synced and
// renamed over it, under a lock on the directory. False, with one warning on
// stderr naming the file and the reason, when anything fails; the file is
// then exactly as it was.
bool WriteDimension(const std::string& app, const std::string& key, const WidgetGeometry& d);

// The file's text with the geometry lines of (app, key) set to `d`.
std::string EditGeometryLines(const std::string& content, const std::string& app,
                              const std::string& key, const WidgetGeometry& d);

}  // namespace kivhost

#endif  // KIV_HOST_XDEFAULTSSTORE_H
