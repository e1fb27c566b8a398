// main() of the test programs that need an X server: one private Xvfb for
// the process that runs the cases, started before the first case and
// stopped after the last; of the screen KIV_TEST_SCREEN names, if set.
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/IsolatedRun.h"
#include "xsession/XvfbServer.h"

namespace {

class XServerEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        std::string error;
        // KIV_TEST_SCREEN (WxHxDEPTH) runs the cases on another depth.
        const char* screen = std::getenv("KIV_TEST_SCREEN");
        const std::string display =
            screen != nullptr ? server_.Start(error, screen) : server_.Start(error);
        ASSERT_FALSE(display.empty()) << error;
        setenv("DISPLAY", display.c_str(), 1);
    }
    // Stopped by its pid. The library's static objects, destroyed after
    // this at exit, only queue their last requests on the display.
    void TearDown() override { server_.Stop(); }

  private:
    kivxsession::XvfbServer server_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return kivtest::RunIsolated(argc, argv,
                                [] { testing::AddGlobalTestEnvironment(new XServerEnvironment); });
}
