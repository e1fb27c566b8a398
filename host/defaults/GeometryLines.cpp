// The dialog geometry as resources of an X resource file, read and edited in its text
// (GeometryLines.h).
#include "host/defaults/GeometryLines.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "host/defaults/XrmText.h"

namespace kivhost {

namespace {

const char* const kFields[] = {"x", "y", "width", "height"};

// Which of the four resources `line` sets, or -1.
int GeometryField(const std::string& text, const XrmLine& line, const std::string& app,
                  const std::string& key) {
    std::vector<std::string> parts;
    if (line.kind != XrmLine::Kind::kResource || !TightComponents(line.Name(text), parts))
        return -1;
    if (parts.size() != 3 || parts[0] != app || parts[1] != key) return -1;
    for (int i = 0; i < 4; ++i)
        if (parts[2] == kFields[i]) return i;
    return -1;
}

}  // namespace

bool EditGeometryLines(const std::string& content, const std::string& app, const std::string& key,
                       const WidgetGeometry& d, std::string& edited, std::string& why) {
    const int values[] = {d.x, d.y, d.width, d.height};
    const std::string eol = LineEndOf(content);
    const std::size_t nul = content.find('\0');
    auto plain = [&](int field) {
        return app + "." + key + "." + kFields[field] + ": " + std::to_string(values[field]);
    };
    bool written[4] = {false, false, false, false};
    bool readable[4] = {false, false, false, false};  // set before any NUL
    const std::vector<XrmLine> lines = XrmLines(content);
    // An included file may set the same resources; what comes later wins.
    // Geometry lines before the last include move after it (everything else
    // stays), so that the values saved are the values read back.
    std::size_t lastInclude = 0;  // one past its index; 0: none
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string included;
        if (lines[i].kind == XrmLine::Kind::kDirective &&
            IncludedFile(content.substr(lines[i].begin, lines[i].end - lines[i].begin), included))
            lastInclude = i + 1;
    }
    std::string out;
    out.reserve(content.size() + 128);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const XrmLine& line = lines[i];
        const int field = GeometryField(content, line, app, key);
        if (field < 0) {
            out.append(content, line.begin, line.end - line.begin);
            continue;
        }
        if (i < lastInclude) continue;  // written after the include instead
        out += plain(field);
        out += line.eolLength == 2 ? "\r\n" : (line.eolLength == 1 ? "\n" : eol);
        written[field] = true;
        if (nul == std::string::npos || line.end <= nul) readable[field] = true;
    }
    if (nul != std::string::npos) {
        for (bool ok : readable) {
            if (!ok) {
                why = "it holds a NUL byte, after which X reads nothing";
                return false;
            }
        }
    }
    const bool lastIsOurs = !lines.empty() && lines.size() > lastInclude &&
                            GeometryField(content, lines.back(), app, key) >= 0;
    if (!lines.empty() && !lastIsOurs) {
        // The last line is closed by a plain newline even in a CRLF file:
        // Xrm would read a CR as part of its value. A value continued past
        // the end would take the first appended line in: an empty line ends
        // it, as the end of the text did.
        const XrmLine& last = lines.back();
        if (last.eolLength == 0) out += '\n';
        if (last.open) out += '\n';
    }
    for (int i = 0; i < 4; ++i)
        if (!written[i]) out += plain(i) + eol;
    edited.swap(out);
    return true;
}

bool ParseGeometryValue(const char* text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
    if (errno != 0 || end == text || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace kivhost
