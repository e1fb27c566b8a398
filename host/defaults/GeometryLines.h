// The dialog geometry as four resources of an X resource file
// ("vorbenix.ColorDialog.x: 100" and so on), read and edited in its text.
#ifndef KIV_HOST_GEOMETRYLINES_H
#define KIV_HOST_GEOMETRYLINES_H

#include <string>

namespace kivhost {

struct WidgetGeometry {
    bool hasX = false, hasY = false, hasWidth = false, hasHeight = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// The file's text with the geometry of (app, key) set to `d`. Every logical
// line that Xrm reads as one of the four resources (any spelling of the
// same tight binding: "app..key.x" too) is replaced whole by the plain
// line, in the file's own line ends; absent ones are appended, and so are
// those before an `#include` line (what an included file sets later would
// override them). Every other
// byte stays as it was, and no other resource is joined to or split from
// its neighbours. False, with `why`, when the text holds a NUL before the
// geometry: Xrm stops reading there, so the saved values would never be
// read back.
bool EditGeometryLines(const std::string& content, const std::string& app, const std::string& key,
                       const WidgetGeometry& d, std::string& edited, std::string& why);

// A resource value as the geometry holds it: a decimal int, blanks (and a
// CRLF file's CR) around it allowed.
bool ParseGeometryValue(const char* text, int& out);

}  // namespace kivhost

#endif  // KIV_HOST_GEOMETRYLINES_H
