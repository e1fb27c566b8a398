// The error record: current code, texts by code, and the lookup rule.
#include <gtest/gtest.h>

#include <string>

#include "service/Error.h"

namespace {

// Derives from the record to read its state directly, so the tests can check how many texts are
// stored as well as which one is found.
class Probe : public NError::IError {
  public:
    int Code() const { return errCode; }
    std::string Text() const { return LookupErrMsg(); }
    size_t Entries() const { return errMsgs.size(); }
};

// The single entry belongs to code 0, whose text answers for codes without their own.
TEST(ErrorRecord, NewRecordHasCodeZeroAndTheEmptyText) {
    Probe r;
    EXPECT_EQ(r.Code(), 0);
    EXPECT_EQ(r.Text(), "");
    EXPECT_EQ(r.Entries(), 1u);
}

TEST(ErrorRecord, SequencesOfFailures) {
    struct Step {
        int code;
        const char* text;  // null: no text given
        std::string expectedText;
        // Counted after the step and including the entry for code 0, so the first new code with a
        // text gives 2.
        size_t expectedEntries;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the third case "X" replaces the text of code 0, so the count stays 1; -3 and -9 add
    // nothing and read "X", while -4 adds "own".
    const Case cases[] = {
        {"a newer text replaces the older", {{-5, "A", "A", 2}, {-5, "B", "B", 2}}},
        {"null text keeps what the code had",
         {{-7, "A", "A", 2}, {-8, nullptr, "", 2}, {-7, nullptr, "A", 2}}},
        {"code 0 with a text becomes the fallback",
         {{0, "X", "X", 1}, {-3, nullptr, "X", 1}, {-4, "own", "own", 2}, {-9, nullptr, "X", 2}}},
        {"an empty text is stored like any other", {{-1, "", "", 2}, {-2, "two", "two", 3}}},
        {"positive codes are recorded too", {{42, "forty-two", "forty-two", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe r;
        for (const Step& s : c.steps) {
            EXPECT_EQ(r.OnError(s.code, s.text), s.code);
            EXPECT_EQ(r.Code(), s.code);
            EXPECT_EQ(r.Text(), s.expectedText);
            EXPECT_EQ(r.Entries(), s.expectedEntries);
        }
    }
}

TEST(ErrorRecord, TextIsCopied) {
    Probe r;
    std::string text = "transient";
    r.OnError(-1, text.c_str());
    text.assign("overwritten");
    EXPECT_EQ(r.Text(), "transient");
}

TEST(ErrorRecord, LookupNeverInserts) {
    Probe r;
    // Without a text, -10 gets no entry; a lookup that inserted missing codes, as a map's
    // operator[] does, would raise the count to 2.
    r.OnError(-10, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Text(), "");
    EXPECT_EQ(r.Entries(), 1u);
}

}  // namespace
