// The defaults file's geometry saved into texts that Xrm reads in ways a
// line-by-line edit gets wrong: each case is the text before, the text the
// save leaves, and what the next read finds. Every other resource reads as
// before the save.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/ScratchDir.h"
#include "host/defaults/XdefaultsFile.h"
#include "tests/support/XrmEntries.h"

namespace {

using kivhost::WidgetGeometry;

// Puts each text of kCases through one parameterized test. The text goes into an Xdefaults file in
// a scratch directory, WriteDimension saves a fixed geometry into it, and the bytes left on disk
// are compared with the expected ones. The same XdefaultsFile object then reads the geometry back,
// and XrmEntries compares the remaining resources. The four values here, 100 to 400, are set again
// by hand in the test body, so a change has to be made in both places and in the CRLF twin.
const char kGeometry[] =
    "vorbenix.ColorDialog.x: 100\n"
    "vorbenix.ColorDialog.y: 200\n"
    "vorbenix.ColorDialog.width: 300\n"
    "vorbenix.ColorDialog.height: 400\n";

const char kGeometryCrlf[] =
    "vorbenix.ColorDialog.x: 100\r\n"
    "vorbenix.ColorDialog.y: 200\r\n"
    "vorbenix.ColorDialog.width: 300\r\n"
    "vorbenix.ColorDialog.height: 400\r\n";

// The geometry lines a save appends after those it replaced in place.
std::string GeometryAfterX() {
    // Cuts from the y line on, leaving y, width and height: the x line was already in the text and
    // is rewritten where it stood.
    return std::string(kGeometry).substr(std::string(kGeometry).find("vorbenix.ColorDialog.y"));
}
std::string GeometryAfterY() {
    // For texts that hold both x and y, so only width and height are appended.
    return std::string(kGeometry).substr(std::string(kGeometry).find("vorbenix.ColorDialog.width"));
}
std::string CrlfGeometryAfterX() {
    const std::string all = kGeometryCrlf;
    return all.substr(all.find("vorbenix.ColorDialog.y"));
}

struct SyntaxCase {
    // Also the source of the test's name through CaseName, so two cases must still differ once
    // punctuation is dropped.
    const char* what;
    // A std::string and not a char pointer, since some cases carry a NUL; those pass an explicit
    // length, as in 6 bytes for "\0tail\n".
    std::string before;
    std::string after;  // empty: the save is refused and the file kept
};

const SyntaxCase kCases[] = {
    {"a geometry line inside another resource's continuation is that resource's",
     "a.b: first \\\nvorbenix.ColorDialog.x: 5\n",
     std::string("a.b: first \\\nvorbenix.ColorDialog.x: 5\n") + kGeometry},
    {"a continued geometry value is replaced whole, the continuation with it",
     "vorbenix.ColorDialog.x: 5\\\nother.res: 7\n*keep: me\n",
     std::string("vorbenix.ColorDialog.x: 100\n*keep: me\n") + GeometryAfterX()},
    {"an even number of backslashes ends the line", "a.b: one\\\\\nvorbenix.ColorDialog.x: 5\n",
     std::string("a.b: one\\\\\nvorbenix.ColorDialog.x: 100\n") + GeometryAfterX()},
    {"a comment or directive is never continued",
     "! note \\\nvorbenix.ColorDialog.x: 5\n#define X \\\nvorbenix.ColorDialog.y: 6\n",
     std::string("! note \\\nvorbenix.ColorDialog.x: 100\n#define X \\\n"
                 "vorbenix.ColorDialog.y: 200\n") +
         GeometryAfterY()},
    {"a CRLF file keeps its line ends", "*bg: grey\r\nvorbenix.ColorDialog.x: 5\r\n",
     std::string("*bg: grey\r\nvorbenix.ColorDialog.x: 100\r\n") + CrlfGeometryAfterX()},
    {"every spelling of the same tight binding is replaced",
     "vorbenix.ColorDialog.x: 5\nvorbenix..ColorDialog.x: 7\n .vorbenix.ColorDialog.y : 8\n",
     std::string("vorbenix.ColorDialog.x: 100\nvorbenix.ColorDialog.x: 100\n") +
         "vorbenix.ColorDialog.y: 200\n" + GeometryAfterY()},
    {"a loose binding is another resource", "vorbenix*ColorDialog.x: 9\n",
     std::string("vorbenix*ColorDialog.x: 9\n") + kGeometry},
    {"a value continued past the end is closed before the new lines", "a.b: x\\",
     std::string("a.b: x\\\n\n") + kGeometry},
    {"a NUL after the geometry does not matter",
     std::string(kGeometry) + std::string("\0tail\n", 6),
     std::string(kGeometry) + std::string("\0tail\n", 6)},
    {"a NUL before the geometry is refused", std::string("*a: 1\0\n", 7), ""},
};

// "a CRLF file keeps its line ends" -> "ACRLFFileKeepsItsLineEnds".
std::string CaseName(const char* what) {
    // Test names may hold only letters and digits, so other characters are dropped.
    std::string name;
    bool wordStart = true;
    for (const char* c = what; *c != '\0'; ++c) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        if (alnum) name += wordStart ? static_cast<char>(std::toupper(*c)) : *c;
        // Only these three separators start a new capital. An apostrophe is dropped without one:
        // "resource's" gives "Resources".
        if (*c == ' ' || *c == '-' || *c == '/')
            wordStart = true;
        else if (alnum)
            wordStart = false;
    }
    return name;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SyntaxCase; failures then show the description.
void PrintTo(const SyntaxCase& c, std::ostream* os) {
    *os << c.what;
}

class DefaultsSyntax : public testing::TestWithParam<SyntaxCase> {
  protected:
    kivtest::ScratchDir scratch{"kivsyntax"};
};

TEST_P(DefaultsSyntax, TheSaveIsWhatTheNextReadFinds) {
    const SyntaxCase& c = GetParam();
    const std::string file = scratch.Path() + "/Xdefaults";
    // Inserting a std::string writes its full size, so an embedded NUL and what follows it reach
    // the file.
    std::ofstream(file, std::ios::binary) << c.before;
    kivhost::XdefaultsFile defaults(file);
    WidgetGeometry d;
    d.x = 100, d.y = 200, d.width = 300, d.height = 400;
    d.hasX = d.hasY = d.hasWidth = d.hasHeight = true;
    testing::internal::CaptureStderr();
    const bool saved = defaults.WriteDimension("vorbenix", "ColorDialog", d);
    const std::string warning = testing::internal::GetCapturedStderr();
    const std::string text = kivtest::Slurp(file);
    // A refused save must leave the bytes untouched and name the NUL in its warning. Any new case
    // with an empty after text is held to that same word.
    if (c.after.empty()) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(text, c.before);
        EXPECT_NE(warning.find("NUL"), std::string::npos) << warning;
        return;
    }
    EXPECT_TRUE(saved) << warning;
    EXPECT_EQ(text, c.after);
    const WidgetGeometry read = defaults.ReadDimension("vorbenix", "ColorDialog");
    EXPECT_TRUE(read.hasX && read.hasY && read.hasWidth && read.hasHeight);
    EXPECT_EQ(read.x, 100);
    EXPECT_EQ(read.y, 200);
    EXPECT_EQ(read.width, 300);
    EXPECT_EQ(read.height, 400);
    // The prefix has to keep the saved geometry out of the comparison: x may be 5 before and 100
    // after, yet both lists must be equal.
    EXPECT_EQ(kivtest::XrmEntries(c.before, ".vorbenix.ColorDialog."),
              kivtest::XrmEntries(text, ".vorbenix.ColorDialog."));
}

// Gives names such as
// Texts/DefaultsSyntax.TheSaveIsWhatTheNextReadFinds/ACRLFFileKeepsItsLineEnds.
INSTANTIATE_TEST_SUITE_P(Texts, DefaultsSyntax, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SyntaxCase>& param) {
                             return CaseName(param.param.what);
                         });

}  // namespace
