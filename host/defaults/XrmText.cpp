// Xrm's reading of a resource file, followed character for character:
// blanks are spaces and tabs, a comment or directive is marked by its first
// non-blank character, and only a resource value is continued.
#include "host/defaults/XrmText.h"

#include <algorithm>

namespace kivhost {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// True when the physical line [begin, newline) ends in an odd number of
// backslashes.
bool EndsInEscape(const std::string& text, std::size_t begin, std::size_t newline) {
    // The bound at `begin` keeps backslashes of an earlier line out of the count. Backslashes pair
    // up from the line end: two are one escaped backslash and end the value, three leave one over
    // that escapes the newline.
    std::size_t count = 0;
    while (newline > begin + count && text[newline - 1 - count] == '\\') ++count;
    return count % 2 == 1;
}

}  // namespace

std::vector<XrmLine> XrmLines(const std::string& text) {
    std::vector<XrmLine> lines;
    // The extra one is for a last line without a newline, so the vector never reallocates.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        XrmLine line;
        line.begin = at;
        std::size_t first = at;
        while (first < text.size() && IsBlank(text[first])) ++first;
        std::size_t newline = text.find('\n', at);
        const std::size_t physicalEnd = newline == std::string::npos ? text.size() : newline;
        if (first < text.size() && text[first] == '!') {
            line.kind = XrmLine::Kind::kComment;
        } else if (first < text.size() && text[first] == '#') {
            line.kind = XrmLine::Kind::kDirective;
        } else {
            // Within this physical line only: a search past its end would
            // make a file of many lines quadratic to read.
            std::size_t colon = first;
            while (colon < physicalEnd && text[colon] != ':') ++colon;
            // Without a colon `newline` stays at the first line end, so a final backslash joins
            // nothing.
            if (colon < physicalEnd) {
                std::size_t nameEnd = first;
                while (nameEnd < colon && !IsBlank(text[nameEnd])) ++nameEnd;
                std::size_t after = nameEnd;
                while (after < colon && IsBlank(text[after])) ++after;
                // Only blanks may stand between name and colon: "a.b : 1" names "a.b", while "a b:
                // 1" and ": 1" stay kOther.
                if (after == colon && nameEnd > first) {
                    line.kind = XrmLine::Kind::kResource;
                    line.nameBegin = first;
                    line.nameLength = nameEnd - first;
                }
                // The value, malformed name or not, goes on while escaped.
                std::size_t physicalBegin = at;
                bool continued = false;
                // Each round moves `newline` to the next line end, so `line.end` later covers the
                // whole logical line. In "a: x\", newline, "y", newline, it moves from offset 5 to
                // 7, and the line ends at 8.
                while (newline != std::string::npos && EndsInEscape(text, physicalBegin, newline)) {
                    physicalBegin = newline + 1;
                    newline = text.find('\n', physicalBegin);
                    continued = true;
                }
                if (newline == std::string::npos)
                    line.open = physicalBegin == text.size()
                                    ? continued
                                    : EndsInEscape(text, physicalBegin, text.size());
            }
        }
        if (newline == std::string::npos) {
            line.end = text.size();
        } else {
            line.end = newline + 1;
            // The check against `line.begin` keeps an empty line from looking at the byte before
            // it.
            line.eolLength = newline > line.begin && text[newline - 1] == '\r' ? 2 : 1;
        }
        // Each line begins where the last one ended, so together they cover the text without gaps,
        // and `end` past `begin` guarantees progress.
        at = line.end;
        lines.push_back(line);
    }
    return lines;
}

bool TightComponents(const std::string& name, std::vector<std::string>& components) {
    components.clear();
    if (name.empty() || name.find('*') != std::string::npos || name.back() == '.') return false;
    std::size_t start = 0;
    // The last round sets `start` to size + 1, which ends the loop. In "a..b" the second dot is
    // found at `start` itself, so that empty part is skipped.
    while (start <= name.size()) {
        std::size_t dot = name.find('.', start);
        if (dot == std::string::npos) dot = name.size();
        if (dot > start) components.push_back(name.substr(start, dot - start));
        start = dot + 1;
    }
    return !components.empty();
}

bool IncludedFile(const std::string& line, std::string& file) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return false;
    at = line.find_first_not_of(" \t", at + 1);
    // No blank is needed after the word; for a longer word such as "includes" the quote check
    // below fails.
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return false;
    const std::size_t close = line.find('"', at + 1);
    // An empty name is refused, `file` is set only on success, and text after the closing quote is
    // ignored.
    if (close == std::string::npos || close == at + 1) return false;
    file = line.substr(at + 1, close - at - 1);
    return true;
}

std::string LineEndOf(const std::string& text) {
    // Only the first newline decides, even in a text of mixed line ends; a text without one gets
    // "\n".
    const std::size_t newline = text.find('\n');
    return newline != std::string::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace kivhost
