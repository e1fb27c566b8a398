// Build-time tool: writes the program's fallback resources, the lines of its
// app-defaults file as Xrm reads them (comments and blank lines left out, a
// continued line joined into one), as a C++ header.
// usage: kiv_fallback_resources KivcolorDemo.ad FallbackResources.h
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/defaults/XrmText.h"

namespace {

// The logical line without its line end, continuations joined as Xrm joins
// them: an unpaired backslash and the line end after it go.
std::string Joined(const std::string& text, const kivhost::XrmLine& line) {
    std::string out;
    const std::size_t end = line.end - line.eolLength;
    for (std::size_t i = line.begin; i < end; ++i) {
        if (text[i] == '\\' && i + 1 < end && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            i += text[i + 1] == '\r' ? 2 : 1;  // the backslash and "\n" or "\r\n"
            continue;
        }
        if (text[i] == '\\' && i + 1 < end && text[i + 1] == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        out += text[i];
    }
    const std::size_t last = out.find_last_not_of(" \t");
    return last == std::string::npos ? "" : out.substr(0, last + 1);
}

std::string Quoted(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s APP-DEFAULTS HEADER\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string text = read.str();
    std::string lines;
    for (const kivhost::XrmLine& line : kivhost::XrmLines(text)) {
        if (line.kind == kivhost::XrmLine::Kind::kComment) continue;
        const std::string joined = Joined(text, line);
        if (joined.find_first_not_of(" \t") == std::string::npos) continue;
        lines += "    const_cast<char*>(\"" + Quoted(joined) + "\"),\n";
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Generated from resources/KivcolorDemo.ad at build time: the program's\n"
           "// fallback resources, used when the app-defaults file is not installed.\n"
           "// Edit the .ad file, not this one.\n"
           "#ifndef KIV_HOST_FALLBACKRESOURCES_H\n"
           "#define KIV_HOST_FALLBACKRESOURCES_H\n\n"
           "#include <X11/Intrinsic.h>\n\n"
           "namespace kivhost {\n\n"
           "static String kFallbackResources[] = {\n"
        << lines
        << "    nullptr};\n\n"
           "}  // namespace kivhost\n\n"
           "#endif  // KIV_HOST_FALLBACKRESOURCES_H\n";
    return out ? 0 : 1;
}
