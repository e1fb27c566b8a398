// The re-executing test runner behind every test program's main().
#include "tests/support/IsolatedRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kivtest {

namespace {

// Runs each selected case in a fresh copy of the test program, so that static state left by one
// case cannot reach the next. RunIsolated gets the case names by running the program once in
// listing mode, then forks and executes it for each name in turn and adds up the failures. The
// environment variable named here marks such a child, which skips the listing and goes straight to
// RUN_ALL_TESTS.
const char kChildMark[] = "KIV_TEST_ONE_CASE";

// The full names of the cases the filter selects, as the program lists them.
std::vector<std::string> SelectedCases(const char* self, const std::string& filter) {
    std::vector<std::string> cases;
    const std::string command = std::string("'") + self +
                                "' --gtest_list_tests '--gtest_filter=" + filter + "' 2>/dev/null";
    FILE* list = popen(command.c_str(), "r");
    if (list == nullptr) return cases;
    std::string suite;
    char line[1024];
    while (std::fgets(line, sizeof line, list) != nullptr) {
        std::string text(line);
        // Cuts the newline and gtest's remark on parameterized cases: "  Case/0  # GetParam() = 5"
        // becomes "  Case/0" once the trailing spaces go too.
        text = text.substr(0, text.find_first_of("#\n"));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (text.empty()) continue;
        // Suite lines start in the first column and case lines are indented, so "PickTest."
        // followed by "  Opens" yields "PickTest.Opens".
        if (text[0] != ' ')
            suite = text;  // "Suite."
        else
            cases.push_back(suite + text.substr(text.find_first_not_of(' ')));
    }
    pclose(list);
    return cases;
}

// Runs one case in a child process of this program; true if it passed.
bool RunInChild(const char* self, const std::vector<std::string>& args, const std::string& name) {
    // Text still buffered here would otherwise appear after the child's output when stdout is a
    // file or pipe.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        std::vector<std::string> childArgs = args;
        childArgs.push_back("--gtest_filter=" + name);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(self));
        for (std::string& a : childArgs) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        setenv(kChildMark, "1", 1);
        // The /proc link finds the running binary even when argv[0] is relative or came from PATH.
        // If the exec fails, _exit reports 127 without running the parent's exit handlers in the
        // forked copy.
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    // A case that crashes ends by a signal, so WIFEXITED is false and it counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int RunIsolated(int argc, char** argv, const std::function<void()>& setUp) {
    const bool listing = GTEST_FLAG_GET(list_tests);
    const int repeat = GTEST_FLAG_GET(repeat);
    if (std::getenv(kChildMark) == nullptr && !listing) {
        const std::vector<std::string> cases = SelectedCases(argv[0], GTEST_FLAG_GET(filter));
        if (cases.size() > 1 || repeat != 1) {
            // The arguments gtest left are the program's own; gtest flags
            // other than filter and repeat carry over to each child.
            std::vector<std::string> args(argv + 1, argv + argc);
            if (GTEST_FLAG_GET(also_run_disabled_tests))
                args.push_back("--gtest_also_run_disabled_tests");
            if (GTEST_FLAG_GET(break_on_failure)) args.push_back("--gtest_break_on_failure");
            std::vector<std::string> failed;
            int runs = 0;
            for (int r = 0; repeat < 0 || r < repeat; ++r) {
                for (const std::string& name : cases) {
                    ++runs;
                    if (!RunInChild(argv[0], args, name)) failed.push_back(name);
                }
                // A negative repeat runs until something fails, but the pass in progress is
                // finished first.
                if (repeat < 0 && !failed.empty()) break;
            }
            std::printf("\n[ isolated ] %d case runs, each in a process of its own: %zu failed\n",
                        runs, failed.size());
            for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
            return failed.empty() ? 0 : 1;
        }
    }
    if (!listing && setUp) setUp();
    return RUN_ALL_TESTS();
}

}  // namespace kivtest
