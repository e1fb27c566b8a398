// The host's X resource defaults file, where the geometry functions that the
// plug-in calls keep a widget's x, y, width and height as resources
// ("vorbenix.ColorDialog.x: 100").
#ifndef KIV_HOST_XDEFAULTSSTORE_H
#define KIV_HOST_XDEFAULTSSTORE_H

#include <string>

namespace kivhost {

// $XDG_CONFIG_HOME/vorbenix/Xdefaults, or ~/.config/vorbenix/Xdefaults.
std::string DefaultXdefaultsPath();

// The file that GetXdefaultsWidgetDimension and SetXdefaultsWidgetDimension use.
void SetXdefaultsPath(const std::string& path);

struct WidgetGeometry {
    bool hasX = false, hasY = false, hasWidth = false, hasHeight = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// Reads the dimension kept for (app, key). A missing file gives an empty
// dimension; an unreadable one also warns on stderr.
WidgetGeometry ReadDimension(const std::string& app, const std::string& key);

// Stores the dimension for (app, key), keeping every other resource of the
// file, through a temporary file renamed over the old one. False, with a
// warning on stderr, when the file cannot be read or written.
bool WriteDimension(const std::string& app, const std::string& key, const WidgetGeometry& d);

}  // namespace kivhost

#endif  // KIV_HOST_XDEFAULTSSTORE_H
