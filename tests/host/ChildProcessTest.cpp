// The one way the tests and the headless demo start and end a child: never
// a signal to a process it did not start (no kill(-1), no recycled pid), one
// status encoding, a bounded stop.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <unistd.h>

#include "xsession/ChildProcess.h"
#include "tests/support/ScratchDir.h"

using kivxsession::ChildOptions;
using kivxsession::ChildProcess;

namespace {

// Real programs are run through ChildProcess, and their end is read as a status number or as the
// result of Stop. An object goes from not started, through Start, to reaped by Wait or Stop, after
// which it no longer counts as started. With no child, Signal, Exited and Wait return false and
// leave the status alone, while Stop returns true.
TEST(ChildProcess, NothingIsSignalledBeforeAStartOrAfterTheReap) {
    ChildProcess child;
    int status = -1;
    EXPECT_FALSE(child.Signal(SIGTERM));
    EXPECT_FALSE(child.Signal(0));
    EXPECT_FALSE(child.Exited(status));
    EXPECT_FALSE(child.Wait(10, status));
    EXPECT_TRUE(child.Stop());
    EXPECT_EQ(status, -1);

    std::string error;
    ASSERT_TRUE(child.Start({"true"}, ChildOptions{}, error)) << error;
    ASSERT_TRUE(child.Wait(60000, status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(child.Started());
    EXPECT_FALSE(child.Signal(SIGKILL)) << "a reaped child's pid may be another process's now";
}

struct StatusCase {
    std::vector<std::string> argv;
    int status;
};

// A normal exit keeps its code, and death by a signal gives 128 plus its number, so SIGTERM (15)
// gives 143. For a program that does not exist Start still succeeds, and the failure shows only as
// status 127.
TEST(ChildProcess, StatusesAsAShellGivesThem) {
    const StatusCase cases[] = {
        {{"sh", "-c", "exit 3"}, 3},
        {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
        {{"/nonexistent/program"}, 127},
    };
    for (const StatusCase& c : cases) {
        ChildProcess child;
        std::string error;
        ASSERT_TRUE(child.Start(c.argv, ChildOptions{}, error)) << error;
        int status = -1;
        ASSERT_TRUE(child.Wait(60000, status)) << c.argv.back();
        EXPECT_EQ(status, c.status) << c.argv.back();
    }
}

TEST(ChildProcess, StopEndsAChildThatIgnoresSigterm) {
    ChildProcess polite, stubborn;
    std::string error;
    ASSERT_TRUE(polite.Start({"sleep", "60"}, ChildOptions{}, error)) << error;
    kivtest::ScratchDir scratch("kivchild");
    ChildOptions options;
    options.out = scratch.Path() + "/out";
    ASSERT_TRUE(stubborn.Start({"sh", "-c", "trap '' TERM; echo ready; while :; do sleep 1; done"},
                               options, error))
        << error;
    // Stopped once its trap is set.
    for (int i = 0; i < 6000 && kivtest::Slurp(options.out).empty(); ++i) usleep(10 * 1000);
    ASSERT_EQ(kivtest::Slurp(options.out), "ready\n");
    EXPECT_TRUE(polite.Stop());
    // The result tells how the child ended: true if it went when asked, false if it had to be
    // killed. Either way it is reaped.
    EXPECT_FALSE(stubborn.Stop(200)) << "killed after the grace";
    EXPECT_FALSE(stubborn.Started());
}

}  // namespace
