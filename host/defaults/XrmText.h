// An X resource file's text as Xrm reads it: logical lines, the resource
// each one sets, and its #include directives. Editing by these lines keeps
// an edit from joining or splitting what Xrm sees as one resource.
#ifndef KIV_HOST_XRMTEXT_H
#define KIV_HOST_XRMTEXT_H

#include <cstddef>
#include <string>
#include <vector>

namespace kivhost {

struct XrmLine {
    enum class Kind { kResource, kComment, kDirective, kOther };
    Kind kind = Kind::kOther;
    std::size_t begin = 0;      // offset of the first byte
    std::size_t end = 0;        // offset past the line end ("\n" or "\r\n")
    std::size_t eolLength = 0;  // 0 at the end of the text, else 1 or 2
    // The value goes on past the end of the text: a final backslash and
    // line end with nothing after them, or a final backslash alone.
    bool open = false;
    // kResource: where the resource name, as written, is in the text.
    std::size_t nameBegin = 0;
    std::size_t nameLength = 0;
    std::string Name(const std::string& text) const { return text.substr(nameBegin, nameLength); }
};

// Splits `text` as Xrm does: '!' comments and '#' directives end at their
// line end; a line with a colon goes on into the next while it ends in an
// odd number of backslashes; a line without one ends where it ends.
std::vector<XrmLine> XrmLines(const std::string& text);

// The components of a name of tight bindings only: "a.b.c", "a..b.c" and
// ".a.b.c" all give a, b, c, which Xrm holds as one entry. False for a
// name with a loose binding or an empty last component.
bool TightComponents(const std::string& name, std::vector<std::string>& components);

// The file named by an `#include "file"` line.
bool IncludedFile(const std::string& line, std::string& file);

// The line end the text uses: "\r\n" when its first line ends so.
std::string LineEndOf(const std::string& text);

}  // namespace kivhost

#endif  // KIV_HOST_XRMTEXT_H
