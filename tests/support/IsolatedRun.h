// Every test case in a process of its own, however the program is started.
// The library's static state is per process, so a case must not inherit
// what an earlier case left. ctest runs one case per process already; run
// directly (./palette_dialog_test, --gtest_repeat=N), the program
// re-executes itself once per case and repetition. A single case (one
// --gtest_filter match, as under gdb) runs in this process.
#ifndef KIV_TESTS_ISOLATEDRUN_H
#define KIV_TESTS_ISOLATEDRUN_H

#include <functional>

namespace kivtest {

// Call in place of RUN_ALL_TESTS, after testing::InitGoogleTest. `setUp`
// runs only in the process that runs the cases (e.g. to start an X server).
int RunIsolated(int argc, char** argv, const std::function<void()>& setUp);

}  // namespace kivtest

#endif  // KIV_TESTS_ISOLATEDRUN_H
