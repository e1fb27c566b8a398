// Generated sequences of host moves (HostSequence.h), each in a process of
// its own: a few hundred seeds in batches, the sequences that once found a
// fault, by name, and each fault's moves as a cycle that must leave the
// server's resources flat. Knobs: KIV_SEQUENCE_SEEDS (seeds per batch;
// under valgrind a few), KIV_SEQUENCE_LENGTH (moves per sequence),
// KIV_SEQUENCE_FIRST (the first seed), KIV_SEQUENCE_ALL (go on past a
// failing seed), KIV_SEQUENCE_VERBOSE (print every sequence's report), and
// KIV_SEQUENCE="..." to replay one printed sequence (HostSequenceGiven).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/service/HostSequence.h"

namespace {

// Feeds four kinds of sequences to one check: a text from the environment, generated seeds, named
// step texts, and cycles repeated between a mark and a comparison. All of them end in
// ExpectPlaysThrough, which has the sequence played in a child process and, when that fails,
// prints it as text that KIV_SEQUENCE takes back. Texts go through Parse first, so a misspelt move
// stops the test before anything is played. The constant here sets how many batches share out the
// seeds, each batch being a test of its own.
constexpr int kBatches = 8;

// Unset, empty, zero, negative and non-numeric values all give the fallback, because atoi yields 0
// for text without leading digits; "12abc" still counts as 12. A knob therefore cannot be set to
// 0.
int EnvOr(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// Valgrind puts its own vgpreload library into LD_PRELOAD of the program it runs, so the variable
// tells without any valgrind header.
bool UnderValgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::string(preload).find("vgpreload") != std::string::npos;
}

// The failure is non-fatal, so control returns to the seed loop, which decides whether to go on.
void ExpectPlaysThrough(const kivtest::Sequence& sequence, const std::string& name) {
    std::string report;
    const bool passed = kivtest::RunInChild(sequence, KIV_PLUGIN_PATH, report);
    if (std::getenv("KIV_SEQUENCE_VERBOSE") != nullptr) std::printf("%s\n", report.c_str());
    EXPECT_TRUE(passed) << name << "\nsequence: " << kivtest::Describe(sequence) << "\n" << report;
}

// KIV_SEQUENCE="..." plays one sequence given as text.
TEST(HostSequenceGiven, PlaysThrough) {
    const char* text = std::getenv("KIV_SEQUENCE");
    // The skip leaves the test here, so the text below is never null when it becomes a
    // std::string.
    if (text == nullptr) GTEST_SKIP() << "no KIV_SEQUENCE given";
    kivtest::Sequence sequence;
    ASSERT_TRUE(kivtest::Parse(text, sequence)) << text;
    ExpectPlaysThrough(sequence, "given");
}

// The parameter is the batch number, from which the test works out its own range of seeds.
class HostSequence : public testing::TestWithParam<int> {};

TEST_P(HostSequence, EverySeedPlaysThrough) {
    const int seeds = EnvOr("KIV_SEQUENCE_SEEDS", UnderValgrind() ? 4 : 80);
    const int length = EnvOr("KIV_SEQUENCE_LENGTH", 30);
    // Batches do not overlap: with 80 seeds from 1, batch 2 starts at 1 + 2 * 80 = 161 and ends at
    // 240. To play seed 200 alone, set KIV_SEQUENCE_FIRST=200 and KIV_SEQUENCE_SEEDS=1 and run
    // batch 0.
    const int first = EnvOr("KIV_SEQUENCE_FIRST", 1) + GetParam() * seeds;
    for (int seed = first; seed < first + seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectPlaysThrough(kivtest::GenerateSequence(static_cast<std::uint32_t>(seed), length),
                           "seed " + std::to_string(seed));
        // HasFailure covers the whole running test, so it stays true after the first bad seed. The
        // break ends this batch only; the others still play theirs.
        if (HasFailure() && std::getenv("KIV_SEQUENCE_ALL") == nullptr)
            break;  // one is enough to go on
    }
}

// Range leaves out its end, so the batches are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Batches, HostSequence, testing::Range(0, kBatches));

// Sequences that the generator found failing once, kept by name.
struct Named {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* steps;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Named. Without it a
// failing parameter would be printed as raw bytes.
void PrintTo(const Named& n, std::ostream* os) {
    *os << n.name;
}

// Each row makes a parent, loads and initialises before the moves that matter. Adjacent literals
// are joined as they stand, so a piece that ends between steps needs its trailing blank, while one
// that ends inside brackets ends with the comma.
const Named kNamed[] = {
    {"DlcloseInsideTheColourCallback",
     "new-parent:0 load:0 init:0 launch-service:0 click:5[unload:0] load:0 init:0 "
     "launch-plain:0 click:7[unload:0]"},
    {"TheShellDestroyedAndALaunchInOneCallback",
     "new-parent:0 load:0 init:0 launch-service:224 "
     "click:794[destroy-shell:974,launch-service:961] "
     "click:3"},
    {"TheParentDestroyedAndALaunchForANewOneInOneCallback",
     "new-parent:0 load:0 init:0 launch-service:0 click:5[destroy-parent:0,new-parent:3,"
     "launch-service:0] click:7"},
    {"TheMenuHandsOutItsDestroyedParent",
     "new-parent:0 load:0 init:0 launch-service:0 destroy-parent:0 launch-service:1 "
     "launch-object:1 launch-plain:0 init:0 new-parent:1 launch-service:2 click:9"},
    {"AHostsOwnStateObjectLeavesTheDialog",
     "new-parent:0 load:0 init:0 launch-service:0 click:1 host-state:0 click:2 query:0"},
    {"AColormapFreedUnderTheShownDialogThenItsParentDestroyed",
     "new-parent:2 load:0 init:0 launch-service:0 free-colormap:0 new-parent:1 launch-service:0 "
     "click:4"},
    {"AColormapFreedUnderTheShownDialogThenUnload",
     "new-parent:2 load:0 init:0 launch-service:0 free-colormap:1"},
    {"ANewColormapForTheParentOfADialogBuiltByAQuery",
     "new-parent:1 load:0 init:0 query:0 change-colormap:0 launch-service:0 click:3"},
    {"FreshTrueColorColormapsForEachParent",
     "new-parent:1 load:0 init:0 launch-service:0 click:1 destroy-parent:0 new-parent:4 "
     "launch-service:0 click:2 destroy-parent:0 new-parent:7 launch-service:0 click:3 "
     "destroy-parent:0"},
    {"TheMenuHandsOutTheDestroyedParentOfAPlainDialog",
     "new-parent:0 load:0 init:0 destroy-parent:0 new-parent:3 launch-plain:0 destroy-parent:0 "
     "launch-service:0"},
    {"ThePlainDialogsParentDestroyedAndAPlainLaunchInOneCallback",
     "new-parent:0 load:0 init:0 destroy-parent:0 new-parent:3 launch-plain:0 "
     "click:0[destroy-parent:0,launch-plain:0] launch-service:0"},
};

class NamedSequence : public testing::TestWithParam<Named> {};

TEST_P(NamedSequence, PlaysThrough) {
    kivtest::Sequence sequence;
    ASSERT_TRUE(kivtest::Parse(GetParam().steps, sequence)) << GetParam().steps;
    ExpectPlaysThrough(sequence, GetParam().name);
}

// Each fault's moves as a cycle, played once to reach the steady state,
// then five times more: the host's server resources stay as they were.
struct Cycle {
    const char* name;
    const char* setUp;
    const char* cycle;
};

void PrintTo(const Cycle& c, std::ostream* os) {
    *os << c.name;
}

// A cycle has to put back what it takes away, or its later rounds would play something else. In
// the first row the click unloads the plug-in, so load and init belong to the cycle, while the
// parent outlives it and is made in the set-up.
const Cycle kCycles[] = {
    {"UnloadInsideTheColourCallback", "new-parent:0",
     "load:0 init:0 launch-service:0 click:5[unload:0]"},
    {"DestroyTheShellAndLaunchInOneCallback", "new-parent:0 load:0 init:0 launch-service:0",
     "click:3[destroy-shell:0,launch-service:0]"},
    {"DestroyTheParentAndLaunchForANewOneInOneCallback",
     "new-parent:0 load:0 init:0 launch-service:0",
     "click:5[destroy-parent:0,new-parent:3,launch-service:0]"},
    {"AnOwnDirectColorColormapFreedUnderTheShownDialog", "load:0 init:0",
     "new-parent:2 launch-service:0 click:4 free-colormap:0"},
    {"AParentDestroyedWhileTheDialogShows", "load:0 init:0",
     "new-parent:0 launch-service:0 click:7 destroy-parent:0"},
    {"AFreshTrueColorColormapForEachParent", "load:0 init:0",
     "new-parent:1 launch-service:0 click:2 destroy-parent:0"},
    {"AHostsOwnStateObject", "new-parent:0 load:0 init:0 launch-service:0", "host-state:0 click:1"},
    {"TheMenuHandsOutItsDestroyedParent", "load:0 init:0",
     "new-parent:0 launch-service:0 destroy-parent:0 launch-service:1 launch-plain:0"},
    {"ANewColormapForTheParentOfADialogBuiltByAQuery", "load:0 init:0",
     "new-parent:1 init:0 query:0 change-colormap:0 launch-service:0 click:3 destroy-parent:0"},
};

class SequenceCycle : public testing::TestWithParam<Cycle> {};

TEST_P(SequenceCycle, LeavesTheServersResourcesFlat) {
    // The mark comes after one full round, so what is created once and kept is already counted.
    // The text reads set-up, cycle, mark, five cycles, same; one pixmap left behind per round
    // would show as five too many.
    std::string text = std::string(GetParam().setUp) + " " + GetParam().cycle + " mark:0";
    for (int i = 0; i < 5; ++i) text += std::string(" ") + GetParam().cycle;
    text += " same:0";
    kivtest::Sequence sequence;
    ASSERT_TRUE(kivtest::Parse(text, sequence)) << text;
    ExpectPlaysThrough(sequence, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Rows, SequenceCycle, testing::ValuesIn(kCycles),
                         [](const testing::TestParamInfo<Cycle>& p) {
                             return std::string(p.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Found, NamedSequence, testing::ValuesIn(kNamed),
                         [](const testing::TestParamInfo<Named>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
