// main() of the test programs that need an X server: one private Xvfb for
// the program, started before the first test and stopped after the last.
#include <cstdlib>

#include <gtest/gtest.h>

#include "XvfbServer.h"

namespace {

class XServerEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        std::string error;
        const std::string display = server_.Start(error);
        ASSERT_FALSE(display.empty()) << error;
        setenv("DISPLAY", display.c_str(), 1);
    }
    // Stopped by its pid. The library's static objects, destroyed after
    // this at exit, only queue their last requests on the display.
    void TearDown() override { server_.Stop(); }

  private:
    kivhost::XvfbServer server_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new XServerEnvironment);
    return RUN_ALL_TESTS();
}
