// The defaults file where another local user has a say: root saving with
// --defaults in a sticky shared directory, in a directory that user owns,
// or with that user's HOME. A scratch user is made for each case (as root;
// skipped, saying why, where users cannot be made). Whatever the other
// user plants or swaps, root's save never writes a file it would not
// otherwise write there and never copies what it can read into theirs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/ScratchDir.h"
#include "host/defaults/XdefaultsFile.h"

namespace {

using kivtest::Slurp;

const char kSecret[] = "root's secret\n";

kivhost::WidgetGeometry Geometry() {
    kivhost::WidgetGeometry d;
    d.x = 1, d.y = 2, d.width = 3, d.height = 4;
    d.hasX = d.hasY = d.hasWidth = d.hasHeight = true;
    return d;
}

bool Retried(const std::string& command) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (std::system(command.c_str()) == 0) return true;
        usleep(100 * 1000);
    }
    return false;
}

class OtherUser : public testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "only root can make a scratch user";
        name_ = "kivscratch" + std::to_string(getpid());
        // Cases in parallel take turns at the lock on /etc/passwd.
        const std::string add = "useradd -M -N -s /usr/sbin/nologin " + name_ + " 2>/dev/null";
        if (!Retried(add)) {
            name_.clear();
            GTEST_SKIP() << "useradd cannot make a user here";
        }
        const passwd* user = getpwnam(name_.c_str());
        ASSERT_NE(user, nullptr);
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        dir_ = scratch_.Path();
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
        secret_ = dir_ + "/secret";
        std::ofstream(secret_) << kSecret;
        ASSERT_EQ(chmod(secret_.c_str(), 0600), 0);
    }

    void TearDown() override {
        if (!name_.empty()) Retried("userdel " + name_ + " 2>/dev/null");
    }

    // A directory of the scratch user's in the scratch directory.
    std::string UsersDirectory(const std::string& name, mode_t mode = 0755) {
        const std::string path = dir_ + "/" + name;
        EXPECT_EQ(mkdir(path.c_str(), mode), 0);
        EXPECT_EQ(chown(path.c_str(), uid_, gid_), 0);
        return path;
    }

    // Runs `action` as the scratch user in a child; its exit status.
    int AsUser(const std::function<bool()>& action) {
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(gid_) != 0 || setuid(uid_) != 0) _exit(126);
            _exit(action() ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Root's save of `path`, and its warning.
    std::string SaveAsRoot(const std::string& path, bool expected) {
        kivhost::XdefaultsFile defaults(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(defaults.WriteDimension("vorbenix", "ColorDialog", Geometry()), expected);
        return testing::internal::GetCapturedStderr();
    }

    kivtest::ScratchDir scratch_{"kivusers"};
    std::string name_, dir_, secret_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

TEST_F(OtherUser, ALinkPlantedInASharedDirectoryIsNotFollowed) {
    const std::string shared = dir_ + "/tmp";
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string planted = shared + "/x";
    ASSERT_EQ(AsUser([&] { return symlink(secret_.c_str(), planted.c_str()) == 0; }), 0);
    const std::string warning = SaveAsRoot(planted, false);
    EXPECT_NE(warning.find("symbolic link that another user controls"), std::string::npos)
        << warning;
    EXPECT_EQ(Slurp(secret_), kSecret) << "root's file is as it was";
}

// The read meets the same rule by the same route: the planted link is not
// followed to root's file, whether named or included.
TEST_F(OtherUser, TheReadRefusesTheLinksTheSaveRefuses) {
    const std::string shared = dir_ + "/tmp";
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string roots = dir_ + "/geometry";
    std::ofstream(roots) << "vorbenix.ColorDialog.x: 999\n";
    ASSERT_EQ(chmod(roots.c_str(), 0600), 0);
    const std::string planted = shared + "/x";
    ASSERT_EQ(AsUser([&] { return symlink(roots.c_str(), planted.c_str()) == 0; }), 0);
    const std::string including = dir_ + "/including";
    std::ofstream(including) << "#include \"tmp/x\"\n";
    for (const std::string& path : {planted, including}) {
        kivhost::XdefaultsFile defaults(path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(defaults.ReadDimension("vorbenix", "ColorDialog").hasX) << path;
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("symbolic link that another user controls"), std::string::npos)
            << path << ": " << warning;
    }
}

// A link in the middle of the path, or the user's ~/.config a link, to a
// directory only root may write: root's save must not create its file
// there (nor anywhere the link steers it).
TEST_F(OtherUser, ALinkedDirectoryOnTheWayIsNotFollowed) {
    const std::string rootOnly = dir_ + "/rootonly";
    ASSERT_EQ(mkdir(rootOnly.c_str(), 0700), 0);
    const std::string home = UsersDirectory("home");
    const std::string config = home + "/.config";
    ASSERT_EQ(AsUser([&] { return symlink(rootOnly.c_str(), config.c_str()) == 0; }), 0);
    const std::string warning = SaveAsRoot(config + "/vorbenix/Xdefaults", false);
    EXPECT_NE(warning.find("symbolic link that another user controls"), std::string::npos)
        << warning;
    struct stat st;
    EXPECT_NE(stat((rootOnly + "/vorbenix").c_str(), &st), 0) << "nothing made in root's directory";
}

// The user holds the lock, swaps the file for a link to root's secret,
// and lets go: the save must not read the secret into the user's file.
TEST_F(OtherUser, AFileSwappedForALinkUnderTheLockIsNotRead) {
    const std::string home = UsersDirectory("home");
    const std::string file = home + "/Xdefaults";
    ASSERT_EQ(AsUser([&] { return bool(std::ofstream(file) << "*mine: 1\n"); }), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        if (setgid(gid_) != 0 || setuid(uid_) != 0) _exit(126);
        const int dir = open(home.c_str(), O_RDONLY | O_DIRECTORY);
        flock(dir, LOCK_EX);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        usleep(300 * 1000);  // root's save is waiting for the lock by now, or soon
        unlink(file.c_str());
        const bool swapped = symlink(secret_.c_str(), file.c_str()) == 0;
        flock(dir, LOCK_UN);
        _exit(swapped ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const std::string warning = SaveAsRoot(file, false);
    int status = -1;
    waitpid(swapper, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Slurp(secret_), kSecret);
    struct stat info;
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the user's link is left as it is";
    // Nothing in the user's directory holds the secret (grep does not
    // follow the link itself).
    EXPECT_NE(std::system(("grep -rqs \"root's secret\" " + home).c_str()), 0);
    EXPECT_FALSE(warning.empty());
}

// sudo without -H: root saves with the user's HOME, which has no .config
// yet. What the save creates is the user's, not root's.
TEST_F(OtherUser, DirectoriesAndFilesMadeInAUsersHomeAreTheUsers) {
    const std::string home = UsersDirectory("home");
    EXPECT_EQ(SaveAsRoot(home + "/.config/vorbenix/Xdefaults", true), "");
    for (const std::string& path :
         {home + "/.config", home + "/.config/vorbenix", home + "/.config/vorbenix/Xdefaults"}) {
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_uid, uid_) << path;
    }
}

// A directory the user may write into but not list (mode 0300).
TEST_F(OtherUser, ADirectoryThatCannotBeListedCanBeSavedInto) {
    const std::string drop = UsersDirectory("drop", 0300);
    const std::string file = drop + "/Xdefaults";
    const int status = AsUser([&] {
        kivhost::XdefaultsFile defaults(file);
        return defaults.WriteDimension("vorbenix", "ColorDialog", Geometry());
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(Slurp(file).find("vorbenix.ColorDialog.x: 1\n"), std::string::npos);
}

// The read-only directory case of the store's tests, which root cannot
// meet, met as the user: the save fails and the file stays as it was.
TEST_F(OtherUser, AReadOnlyDirectoryLeavesTheUsersFileAsItWas) {
    const std::string dir = UsersDirectory("ro");
    const std::string file = dir + "/Xdefaults";
    ASSERT_EQ(AsUser([&] { return bool(std::ofstream(file) << "*mine: 1\n"); }), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0500), 0);
    const int status = AsUser([&] {
        kivhost::XdefaultsFile defaults(file);
        return defaults.WriteDimension("vorbenix", "ColorDialog", Geometry());
    });
    EXPECT_EQ(status, 1) << "the save reports its failure";
    EXPECT_EQ(Slurp(file), "*mine: 1\n");
}

}  // namespace
