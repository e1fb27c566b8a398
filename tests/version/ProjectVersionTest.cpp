// The version builders: exact texts, the parsing rules, failing inputs and
// the independence of the two result texts.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <kivcolorsrvc/ProjectVersion.h>

namespace {

// Checks the two text builders and the dialog module's wrapper by comparing whole result strings.
// Each builder keeps its result in a static string that lives as long as the process, so a case
// can see what an earlier call left there. A call with null arguments changes nothing and returns
// the present text, which the cases use to read a result without rebuilding it. Expected texts are
// therefore tied to the order of calls within a case.
const char kDialogId[] = "$Id: colordlg_pj_ver.cpp 1.17 2009/03/19 18:06:41 hkober Exp $";

// Expects both statics still empty, so no passing call may run before it in the same process.
TEST(ProjectVersion, FirstCallsThatFailGiveTheEmptyText) {
    EXPECT_STREQ(_GetProjectVersion(nullptr, kDialogId), "");
    EXPECT_STREQ(_GetProjectVersion("M", "$Id: a.c 1.2 2009-03-19 $"), "");  // no '/'
    EXPECT_STREQ(_GetProjectVersionEx("M", nullptr, 1, 2, 1), "");
}

TEST(ProjectVersion, DialogModuleVersion) {
    EXPECT_STREQ(ColorDlg_GetProjectVersion(), "ColorDlg v1.17 (2009/03/19)\n");
    EXPECT_STREQ(ColorDlg_GetProjectVersion(), "ColorDlg v1.17 (2009/03/19)\n");
    // Compares addresses, not characters: the null call hands back the buffer that the wrapper's
    // call has just filled.
    EXPECT_EQ(ColorDlg_GetProjectVersion(), _GetProjectVersion(nullptr, nullptr))
        << "the dialog module shares the plain builder's result text";
}

// The fourth blank ends the text, then the last two blanks left mark date and revision. In
// kDialogId the cut falls after 2009/03/19, which leaves 1.17 between the last two blanks.
TEST(ProjectVersion, PlainForms) {
    struct Case {
        const char* name;
        const char* rcsId;
        const char* expected;
    };
    const Case cases[] = {
        {"ColorDlg", kDialogId, "ColorDlg v1.17 (2009/03/19)\n"},
        // Only the first four fields count.
        {"ColorDlg", "$Id: colordlg_pj_ver.cpp 1.17 2009/03/19", "ColorDlg v1.17 (2009/03/19)\n"},
        {"ColorDlg", "$Id: 1.17 2009/03/19", "ColorDlg v1.17 (2009/03/19)\n"},
        {"Mod", "$Id: m.c 2.5 2010/01/02 10:00:00 a Exp $", "Mod v2.5 (2010/01/02)\n"},
        // A tab is no blank: it stays inside its field.
        {"Tab", "$Id: t.c\t9.9 1.0 2001/01/01", "Tab v1.0 (2001/01/01)\n"},
        {"", "$Id: x.c 1.1 2000/01/01", " v1.1 (2000/01/01)\n"},
        // Fewer than two blanks: a field with no blank before it stays empty.
        {"None", "$Id:1.2/3", "None v ()\n"},
        {"One", "$Id: 1.2/3", "One v (1.2/3)\n"},
        {"One", "$Id:x 1.2/3", "One v (1.2/3)\n"},
        {"Two", "$Id: 1.2/3 ", "Two v1.2/3 ()\n"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(_GetProjectVersion(c.name, c.rcsId), c.expected) << c.rcsId;
}

TEST(ProjectVersion, ExtendedForms) {
    EXPECT_STREQ(_GetProjectVersionEx("ColorDlg", kDialogId, 1, 2, 0),
                 "ColorDlg v1.2 rcs 1.17 (2009/03/19)");
    EXPECT_STREQ(_GetProjectVersionEx("ColorDlg", kDialogId, -3, -40, 0),
                 "ColorDlg v-3.-40 rcs 1.17 (2009/03/19)");
    // One blank gives a date but no revision, hence the two blanks in a row after "rcs".
    EXPECT_STREQ(_GetProjectVersionEx("M", "$Id: 1.2/3", 0, 0, 0), "M v0.0 rcs  (1.2/3)");
    // The minimum is written as a subtraction because 2147483648 does not fit an int. These
    // numbers with " rcs " take 27 characters of the builder's 32-byte buffer.
    EXPECT_STREQ(_GetProjectVersionEx("M", kDialogId, 2147483647, -2147483647 - 1, 0),
                 "M v2147483647.-2147483648 rcs 1.17 (2009/03/19)");

    // Copied into a string because the next extended call overwrites the static text.
    const std::string built = _GetProjectVersionEx("ColorDlg", kDialogId, 1, 2, 1);
    // The day may start with a blank, since __DATE__ pads days below 10 that way.
    const std::regex form(
        R"(ColorDlg v1\.2 rcs 1\.17 \(2009/03/19\) Built )"
        R"((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4} )"
        R"(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9])");
    EXPECT_TRUE(std::regex_match(built, form)) << built;
    // The stamp is fixed at build time.
    EXPECT_EQ(std::string(_GetProjectVersionEx("ColorDlg", kDialogId, 1, 2, 7)), built);
    // Cut from the first result, so the case needs no knowledge of the actual build time.
    const std::string stamp = built.substr(built.find(" Built "));
    EXPECT_EQ(std::string(_GetProjectVersionEx("X", "$Id: 3.0 2020/02/02", 9, 9, 1)),
              "X v9.9 rcs 3.0 (2020/02/02)" + stamp);
}

TEST(ProjectVersion, FailingCallsKeepTheLastPassingText) {
    const char* first = _GetProjectVersion("First", "$Id: f.c 1.1 2001/01/01");
    EXPECT_STREQ(first, "First v1.1 (2001/01/01)\n");
    // Each entry lacks at least one of ':', '/' and '.': the second has no colon, the third no
    // slash, the fourth neither colon nor dot.
    const char* const failing[] = {nullptr, "no colon / or .", "$Id: 1.1 2001-01-01",
                                   "$Id 1/1 2001", ""};
    for (const char* id : failing) {
        EXPECT_STREQ(_GetProjectVersion("Second", id), "First v1.1 (2001/01/01)\n")
            << (id ? id : "(null)");
    }
    // Here the identification is valid and the null name alone makes the call fail.
    EXPECT_STREQ(_GetProjectVersion(nullptr, kDialogId), "First v1.1 (2001/01/01)\n");
}

TEST(ProjectVersion, TheTwoResultTextsAreIndependent) {
    const std::string plain = _GetProjectVersion("P", "$Id: p.c 1.1 2001/01/01");
    // Fetches the plain buffer's address without changing its text.
    const char* plainText = _GetProjectVersion(nullptr, nullptr);
    const char* extended = _GetProjectVersionEx("E", "$Id: e.c 2.2 2002/02/02", 1, 0, 0);
    EXPECT_NE(plainText, extended);
    EXPECT_STREQ(plainText, plain.c_str());
    EXPECT_STREQ(extended, "E v1.0 rcs 2.2 (2002/02/02)");
    // Changes the plain text, after which the null call below must still find the extended one as
    // it was.
    _GetProjectVersion("Q", "$Id: q.c 3.3 2003/03/03");
    EXPECT_STREQ(_GetProjectVersionEx(nullptr, nullptr, 0, 0, 0), "E v1.0 rcs 2.2 (2002/02/02)");
    EXPECT_STREQ(ColorDlg_GetProjectVersion(), "ColorDlg v1.17 (2009/03/19)\n");
    EXPECT_STREQ(_GetProjectVersionEx(nullptr, nullptr, 0, 0, 0), "E v1.0 rcs 2.2 (2002/02/02)");
}

// The revision is 5002 characters long, so a fixed buffer or a length limit in the builder would
// show here.
TEST(ProjectVersion, LongTextsAreTakenWhole) {
    const std::string longRevision(5000, '7');
    const std::string id = "$Id: f.c 1." + longRevision + " 2001/01/01 rest";
    EXPECT_EQ(std::string(_GetProjectVersion("L", id.c_str())),
              "L v1." + longRevision + " (2001/01/01)\n");
}

}  // namespace
