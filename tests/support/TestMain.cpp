// main() of the test programs that need no X server.
#include <gtest/gtest.h>

#include "tests/support/IsolatedRun.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return kivtest::RunIsolated(argc, argv, nullptr);
}
