// Builders of a module's version text from its RCS identification text.
#include <kivcolorsrvc/ProjectVersion.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "common/NoThrowText.h"
#include "version/BuildStamp.h"

namespace {

// Copies `text` to the heap; null when no copy can be made.
char* CopyText(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new (std::nothrow) char[size];
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

bool LooksLikeRcsId(const char* text) {
    return std::strchr(text, ':') != nullptr && std::strchr(text, '/') != nullptr &&
           std::strchr(text, '.') != nullptr;
}

// Splits the identification text into revision and date: keeps at most the
// first four blank-separated fields, then takes the date after the last
// blank and the revision after the blank before it. Only 0x20 is a blank.
// A text with fewer than two blanks has no field before its date or its
// revision; what is missing stays empty, and nothing outside the text is read.
void SplitRevisionAndDate(char* copy, const char*& revision, const char*& date) {
    int blanks = 0;
    for (char* p = copy; *p != '\0'; ++p) {
        if (*p == ' ' && ++blanks == 4) {
            *p = '\0';
            break;
        }
    }
    revision = "";
    date = "";
    char* last = std::strrchr(copy, ' ');
    if (last == nullptr) return;
    *last = '\0';
    date = last + 1;
    char* previous = std::strrchr(copy, ' ');
    if (previous == nullptr) return;
    *previous = '\0';
    revision = previous + 1;
}

// Runs the steps common to both builders; `append` composes the new text
// from the revision and the date and reports whether it could. A null
// argument, a copy that cannot be made, a text that is no RCS
// identification or a composition that runs out of memory leaves the
// result unchanged.
template <typename Append>
void Build(std::string& result, const char* name, const char* rcsId, Append append) {
    if (name == nullptr || rcsId == nullptr) return;
    char* copy = CopyText(rcsId);
    if (copy == nullptr) return;
    if (LooksLikeRcsId(copy)) {
        const char* revision;
        const char* date;
        SplitRevisionAndDate(copy, revision, date);
        std::string text;
        // Assigned, not swapped: the result keeps its buffer when the text fits.
        if (append(text, revision, date)) NKivText::Assign(result, text.c_str());
    }
    delete[] copy;
}

// Appends each of `parts` to `out`; false as soon as one cannot be.
bool Compose(std::string& out, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (!NKivText::Append(out, part)) return false;
    return true;
}

}  // namespace

// Each result text is created empty at the builder's first call and
// released when the library is unloaded. Out-of-line functions keep these
// statics ordinary local symbols, so the library stays unloadable.
const char* _GetProjectVersion(const char* name, const char* rcsId) {
    static std::string result;
    Build(result, name, rcsId, [name](std::string& out, const char* revision, const char* date) {
        return Compose(out, {name, " v", revision, " (", date, ")\n"});
    });
    return result.c_str();
}

const char* _GetProjectVersionEx(const char* name, const char* rcsId, int major, int minor,
                                 int withBuild) {
    static std::string result;
    Build(result, name, rcsId, [&](std::string& out, const char* revision, const char* date) {
        char numbers[32];
        std::snprintf(numbers, sizeof numbers, "%d.%d rcs ", major, minor);
        if (!Compose(out, {name, " v", numbers, revision, " (", date, ")"})) return false;
        return withBuild == 0 || Compose(out, {" Built ", kBuildDate, " ", kBuildTime});
    });
    return result.c_str();
}
