// libFuzzer target: arbitrary bytes as a defaults file whose geometry is
// saved. Either the edit is refused (only for a NUL before the geometry),
// or: every byte outside the geometry's logical lines is kept in order,
// every other resource reads as before, and Xrm reads back the values
// saved.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include "host/defaults/GeometryLines.h"
#include "tests/support/XrmEntries.h"
#include "host/defaults/XrmText.h"

namespace {

const char kApp[] = "vorbenix";
const char kKey[] = "ColorDialog";

// The text without the geometry's logical lines.
std::string WithoutGeometry(const std::string& text) {
    std::string rest;
    for (const kivhost::XrmLine& line : kivhost::XrmLines(text)) {
        std::vector<std::string> parts;
        const bool ours =
            line.kind == kivhost::XrmLine::Kind::kResource &&
            kivhost::TightComponents(line.Name(text), parts) && parts.size() == 3 &&
            parts[0] == kApp && parts[1] == kKey &&
            (parts[2] == "x" || parts[2] == "y" || parts[2] == "width" || parts[2] == "height");
        if (!ours) rest.append(text, line.begin, line.end - line.begin);
    }
    return rest;
}

int Read(XrmDatabase db, const char* field) {
    const std::string name = std::string(kApp) + "." + kKey + "." + field;
    char* type = nullptr;
    XrmValue value;
    int out = -1;
    if (!XrmGetResource(db, name.c_str(), name.c_str(), &type, &value) ||
        !kivhost::ParseGeometryValue(value.addr, out))
        return -1;
    return out;
}

}  // namespace

// Xlib's quark table compares a name with memcmp over more bytes than differ;
// ASan's strict reading of memcmp takes that for an overflow inside Xlib.
extern "C" const char* __asan_default_options() {
    return "strict_memcmp=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    if (content.find("include") != std::string::npos) return 0;  // Xrm would open files
    kivhost::WidgetGeometry d;
    d.x = 101, d.y = 202, d.width = 303, d.height = 404;
    std::string edited, why;
    if (!kivhost::EditGeometryLines(content, kApp, kKey, d, edited, why)) {
        if (content.find('\0') == std::string::npos) std::abort();
        return 0;
    }
    // Bytes kept: what remains is the input's remainder, then at most the
    // line ends that close an unterminated or continued last line.
    const std::string before = WithoutGeometry(content), after = WithoutGeometry(edited);
    if (after.compare(0, before.size(), before) != 0) std::abort();
    const std::string tail = after.substr(before.size());
    if (tail != "" && tail != "\n" && tail != "\r\n" && tail != "\n\n" && tail != "\r\n\r\n")
        std::abort();
    const std::string skip = std::string(".") + kApp + "." + kKey + ".";
    if (kivtest::XrmEntries(content, skip) != kivtest::XrmEntries(edited, skip)) std::abort();
    XrmDatabase db = XrmGetStringDatabase(edited.c_str());
    const bool readBack = db != nullptr && Read(db, "x") == 101 && Read(db, "y") == 202 &&
                          Read(db, "width") == 303 && Read(db, "height") == 404;
    if (db != nullptr) XrmDestroyDatabase(db);
    if (!readBack) std::abort();
    return 0;
}
