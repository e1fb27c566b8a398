// The demo host's defaults file under the conditions users' files meet: hand
// edits, symlinks, modes, a full disk, files that are no files, two hosts
// saving at once. A failed save leaves the file byte for byte as it was.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/HungFileSystem.h"
#include "tests/support/ScratchDir.h"
#include "host/defaults/XdefaultsFile.h"

namespace {

using kivhost::WidgetGeometry;

using kivtest::Slurp;

void Spit(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

WidgetGeometry Geometry(int x, int y, int width, int height) {
    WidgetGeometry d;
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    d.hasX = d.hasY = d.hasWidth = d.hasHeight = true;
    return d;
}

// Files in the directory other than `name`: temporary files left behind.
int OtherFiles(const std::string& dir, const std::string& name) {
    const std::string command =
        "test $(ls -A " + dir + " | grep -v -x '" + name + "' | wc -l) -eq 0";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}

class XdefaultsStore : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        tmp = scratch.Path();
        file = tmp + "/Xdefaults";
        Use(file);
    }

    void Use(const std::string& path) { defaults = std::make_unique<kivhost::XdefaultsFile>(path); }

    // Saves, and returns what went to stderr.
    std::string Save(const WidgetGeometry& d, bool expected = true) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(defaults->WriteDimension("vorbenix", "ColorDialog", d), expected);
        return testing::internal::GetCapturedStderr();
    }

    kivtest::ScratchDir scratch{"kivstore"};
    std::string tmp;
    std::string file;
    std::unique_ptr<kivhost::XdefaultsFile> defaults;
};

const char kHandEdited[] =
    "! my settings, kept by hand\n"
    "#include \"common.ad\"\n"
    "vorbenix.ColorDialog.width:   300   \n"
    "*background: grey\n"
    "vorbenix.ColorDialog.x: 10\n"
    "other.ColorDialog.x: 1\n"
    "vorbenix.ColorDialogX: 2\n";

TEST_F(XdefaultsStore, OnlyTheDialogsOwnLinesChange) {
    Spit(file, kHandEdited);
    EXPECT_EQ(Save(Geometry(40, 50, 320, 140)), "");
    EXPECT_EQ(Slurp(file),
              "! my settings, kept by hand\n"
              "#include \"common.ad\"\n"
              "vorbenix.ColorDialog.width: 320\n"
              "*background: grey\n"
              "vorbenix.ColorDialog.x: 40\n"
              "other.ColorDialog.x: 1\n"
              "vorbenix.ColorDialogX: 2\n"
              "vorbenix.ColorDialog.y: 50\n"
              "vorbenix.ColorDialog.height: 140\n");
    const WidgetGeometry read = defaults->ReadDimension("vorbenix", "ColorDialog");
    EXPECT_TRUE(read.hasX && read.hasY && read.hasWidth && read.hasHeight);
    EXPECT_EQ(read.x, 40);
    EXPECT_EQ(read.height, 140);
    EXPECT_EQ(OtherFiles(tmp, "Xdefaults"), 0);
}

TEST_F(XdefaultsStore, AFileWithoutAFinalNewlineGetsOneBeforeTheNewLines) {
    Spit(file, "*keep: me");
    Save(Geometry(1, 2, 3, 4));
    EXPECT_EQ(Slurp(file).substr(0, 10), "*keep: me\n");
}

TEST_F(XdefaultsStore, ASymlinkStaysALinkAndItsTargetIsUpdated) {
    ASSERT_EQ(mkdir((tmp + "/real").c_str(), 0700), 0);
    const std::string target = tmp + "/real/Xdefaults";
    Spit(target, "*keep: me\n");
    ASSERT_EQ(symlink("real/Xdefaults", file.c_str()), 0);
    Save(Geometry(1, 2, 3, 4));
    struct stat info;
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(Slurp(target).find("vorbenix.ColorDialog.x: 1\n"), std::string::npos);
}

TEST_F(XdefaultsStore, TheFileKeepsItsMode) {
    Spit(file, "*keep: me\n");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    Save(Geometry(1, 2, 3, 4));
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(XdefaultsStore, AFullDiskLeavesTheFileAsItWasAndSaysSo) {
    std::string original = kHandEdited;
    original += std::string(200, '!') + "\n";
    Spit(file, original);
    // What a full disk does to a write, in a child with its stderr on a pipe,
    // which the file size limit does not cover.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = {64, RLIM_INFINITY};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        dup2(pipeFds[1], 2);
        const bool saved =
            defaults->WriteDimension("vorbenix", "ColorDialog", Geometry(1, 2, 3, 4));
        _exit(saved ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string warning;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) warning.append(buffer, n);
    close(pipeFds[0]);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the save reports its failure";

    EXPECT_EQ(Slurp(file), original);
    EXPECT_NE(warning.find(file), std::string::npos) << warning;
    EXPECT_NE(warning.find("too large"), std::string::npos) << warning;
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    EXPECT_EQ(OtherFiles(tmp, "Xdefaults"), 0) << "the temporary file is removed";
}

TEST_F(XdefaultsStore, AReadOnlyDirectoryLeavesTheFileAsItWas) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    Spit(file, kHandEdited);
    ASSERT_EQ(chmod(tmp.c_str(), 0500), 0);
    const std::string warning = Save(Geometry(1, 2, 3, 4), false);
    EXPECT_EQ(Slurp(file), kHandEdited);
    EXPECT_NE(warning.find(file), std::string::npos) << warning;
}

// Neither is read, and neither freezes the program.
TEST_F(XdefaultsStore, AFifoOrAHugeFileIsRefusedWithAWarning) {
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(defaults->ReadDimension("vorbenix", "ColorDialog").hasX);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
    // The save meets the same failure: the user is told the geometry was not
    // saved, once; a second save failing so is not told again.
    const std::string saveWarning = Save(Geometry(1, 2, 3, 4), false);
    EXPECT_NE(
        saveWarning.find("cannot save the dialog geometry in " + file + ": not a regular file"),
        std::string::npos)
        << saveWarning;
    EXPECT_EQ(Save(Geometry(1, 2, 3, 4), false), "");
    struct stat info;
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    ASSERT_EQ(unlink(file.c_str()), 0);
    Spit(file, "");
    ASSERT_EQ(truncate(file.c_str(), 100 << 20), 0);
    EXPECT_NE(Save(Geometry(1, 2, 3, 4), false).find("larger than 1 MiB"), std::string::npos);
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 100 << 20);
}

// Many includes skipped for one reason make one warning with a count.
TEST_F(XdefaultsStore, RepeatedSkipsAreOneWarning) {
    ASSERT_EQ(mkfifo((tmp + "/fifo").c_str(), 0600), 0);
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "#include \"fifo\"\n";
    Spit(file, text);
    testing::internal::CaptureStderr();
    defaults->ReadDimension("vorbenix", "ColorDialog");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    EXPECT_NE(warnings.find("not a regular file (and 999 more #include lines skipped so)"),
              std::string::npos)
        << warnings;
}

// An include on a file system that never answers is given up after a
// bounded wait, with one warning, and the file's own lines still count;
// including it again in the same read costs no second wait.
TEST_F(XdefaultsStore, AnIncludeThatNeverAnswersIsSkippedAfterAWhile) {
    kivtest::HungFileSystem hung(tmp + "/hung");
    if (!hung.Mounted()) GTEST_SKIP() << "no FUSE mount here: " << hung.WhyNot();
    Spit(file,
         "#include \"hung/common.ad\"\n"
         "vorbenix.ColorDialog.x: 42\n"
         "#include \"hung/common.ad\"\n");
    testing::internal::CaptureStderr();
    const WidgetGeometry d = defaults->ReadDimension("vorbenix", "ColorDialog");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(d.hasX);
    EXPECT_EQ(d.x, 42);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    EXPECT_NE(warnings.find("hung/common.ad\" in " + file +
                            " skipped: the file system did not answer within 3 s (and 1 more"),
              std::string::npos)
        << warnings;
}

// Two hosts quit at once, each saving its own key many times: neither loses
// the other's lines.
TEST_F(XdefaultsStore, ConcurrentWritersKeepEachOthersChanges) {
    Spit(file, "! shared by two programs\n");
    pid_t writers[2];
    const char* keys[2] = {"First", "Second"};
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            bool ok = true;
            for (int i = 0; i < 40; ++i)
                ok = defaults->WriteDimension("vorbenix", keys[w], Geometry(i, i, 10, 10)) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : writers) {
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string saved = Slurp(file);
    EXPECT_EQ(saved.rfind("! shared by two programs\n", 0), 0u);
    EXPECT_NE(saved.find("vorbenix.First.x: 39\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("vorbenix.Second.x: 39\n"), std::string::npos) << saved;
    EXPECT_EQ(OtherFiles(tmp, "Xdefaults"), 0);
}

TEST(XdefaultsLocation, WithoutHomeNothingIsWrittenRelativeToTheCurrentDirectory) {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(kivhost::DefaultXdefaultsPath(), "");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    EXPECT_EQ(kivhost::DefaultXdefaultsPath(), "");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(kivhost::DefaultXdefaultsPath(), "/home/someone/.config/vorbenix/Xdefaults");

    char dir[] = "/tmp/kivcwd-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    unsetenv("HOME");
    kivhost::XdefaultsFile defaults(kivhost::DefaultXdefaultsPath());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(defaults.WriteDimension("vorbenix", "ColorDialog", Geometry(1, 2, 3, 4)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
    EXPECT_EQ(rmdir(dir), 0) << "the directory stayed empty";
}

}  // namespace

namespace {

// An #include is taken from the including file's directory, whatever the
// current one; what no read should take in (a FIFO, a huge file, includes
// without end) is skipped with a warning, without waiting.
TEST_F(XdefaultsStore, IncludesAreFollowedBesideTheFileAndBounded) {
    ASSERT_EQ(mkdir((tmp + "/sub").c_str(), 0700), 0);
    Spit(tmp + "/sub/geometry.ad", "vorbenix.ColorDialog.x: 41\n#include \"../more.ad\"\n");
    Spit(tmp + "/more.ad", "vorbenix.ColorDialog.y: 42\n");
    ASSERT_EQ(mkfifo((tmp + "/fifo").c_str(), 0600), 0);
    Spit(tmp + "/huge", "");
    ASSERT_EQ(truncate((tmp + "/huge").c_str(), 90 << 20), 0);
    Spit(tmp + "/self", "#include \"self\"\n");
    Spit(file,
         "#include \"sub/geometry.ad\"\n#include \"fifo\"\n#include \"huge\"\n"
         "#include \"self\"\nvorbenix.ColorDialog.width: 43\n");
    testing::internal::CaptureStderr();
    const WidgetGeometry read = defaults->ReadDimension("vorbenix", "ColorDialog");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(read.hasX && read.hasY && read.hasWidth) << warnings;
    EXPECT_EQ(read.x, 41);
    EXPECT_EQ(read.y, 42);
    EXPECT_EQ(read.width, 43);
    EXPECT_NE(warnings.find("\"fifo\" in " + file + " skipped: not a regular file"),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("\"huge\" in " + file + " skipped: larger than 1 MiB"),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("skipped: includes nested deeper than 8"), std::string::npos)
        << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 3) << warnings;
}

// A save never makes the file larger than a read accepts.
TEST_F(XdefaultsStore, ASaveThatWouldPassTheSizeLimitLeavesTheFile) {
    const std::string nearly = "! " + std::string((1 << 20) - 40, 'x') + "\n";
    Spit(file, nearly);
    const std::string warning = Save(Geometry(1, 2, 3, 4), false);
    EXPECT_NE(warning.find("larger than 1 MiB"), std::string::npos) << warning;
    EXPECT_EQ(Slurp(file), nearly);
}

TEST_F(XdefaultsStore, ANameEndingInASlashCreatesNothing) {
    Use(tmp + "/new/");
    const std::string warning = Save(Geometry(1, 2, 3, 4), false);
    EXPECT_NE(warning.find("ends in a slash"), std::string::npos) << warning;
    EXPECT_EQ(OtherFiles(tmp, ""), 0) << "no directory left behind";
}

TEST_F(XdefaultsStore, ALongNameIsSavedThroughAShortTemporaryName) {
    file = tmp + "/" + std::string(250, 'n');
    Use(file);
    EXPECT_EQ(Save(Geometry(1, 2, 3, 4)), "");
    EXPECT_NE(Slurp(file).find("vorbenix.ColorDialog.x: 1\n"), std::string::npos);
}

// A path longer than PATH_MAX is walked the same way by the save and by the
// next start's read: what was saved is restored.
TEST_F(XdefaultsStore, APathLongerThanPathMaxIsSavedAndReadBack) {
    std::string path = tmp;
    while (path.size() <= PATH_MAX) path += "/" + std::string(200, 'd');
    path += "/Xdefaults";
    Use(path);
    EXPECT_EQ(Save(Geometry(12, 34, 56, 78)), "");
    Use(path);
    testing::internal::CaptureStderr();
    const WidgetGeometry read = defaults->ReadDimension("vorbenix", "ColorDialog");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(read.hasX && read.hasHeight);
    EXPECT_EQ(read.x, 12);
    EXPECT_EQ(read.height, 78);
}

// A session's private file goes with the session; a link there is no file
// of the session's, and stays with what it names.
TEST_F(XdefaultsStore, RemoveTakesARegularFileAndLeavesALink) {
    Spit(file, "vorbenix.ColorDialog.x: 1\n");
    EXPECT_TRUE(defaults->Remove());
    EXPECT_TRUE(defaults->Remove()) << "nothing there is no failure";
    struct stat info;
    EXPECT_NE(lstat(file.c_str(), &info), 0);
    Spit(tmp + "/target", "*keep: me\n");
    ASSERT_EQ(symlink("target", file.c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(defaults->Remove());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
    EXPECT_EQ(Slurp(file), "*keep: me\n");
}

// An include after the geometry that sets the same resource would win at
// the next read: the geometry moves after it, and nothing else moves.
TEST_F(XdefaultsStore, TheSavedGeometryIsWhatTheNextReadFindsPastAnInclude) {
    Spit(tmp + "/inc", "vorbenix.ColorDialog.x: 7\n");
    Spit(file, "vorbenix.ColorDialog.x: 5\n*keep: me\n#include \"inc\"\n*after: too\n");
    EXPECT_EQ(Save(Geometry(100, 200, 300, 400)), "");
    EXPECT_EQ(Slurp(file),
              "*keep: me\n#include \"inc\"\n*after: too\n"
              "vorbenix.ColorDialog.x: 100\nvorbenix.ColorDialog.y: 200\n"
              "vorbenix.ColorDialog.width: 300\nvorbenix.ColorDialog.height: 400\n");
    EXPECT_EQ(defaults->ReadDimension("vorbenix", "ColorDialog").x, 100);
}

// A save keeps what the user set on the file besides mode and owner: its
// extended attributes and its POSIX ACL.
TEST_F(XdefaultsStore, ExtendedAttributesAndTheAclSurviveASave) {
    Spit(file, "*keep: me\n");
    if (setxattr(file.c_str(), "user.kiv.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user extended attributes on this file system";
    const std::string setAcl = "setfacl -m u:nobody:r " + file + " 2>/dev/null";
    const bool acl = std::system(setAcl.c_str()) == 0;
    EXPECT_EQ(Save(Geometry(1, 2, 3, 4)), "");
    char value[16] = {};
    EXPECT_EQ(getxattr(file.c_str(), "user.kiv.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    if (acl) {
        EXPECT_GT(getxattr(file.c_str(), "system.posix_acl_access", nullptr, 0), 0)
            << "the ACL went with the old file";
    }
}

// Only the program's own temporaries go: a user's backups beside the file,
// whatever their names, stay.
TEST_F(XdefaultsStore, TemporaryFilesOfAKilledSaveAreRemovedByTheNext) {
    Spit(file, "*keep: me\n");
    Spit(tmp + "/.Xdefaults.kivtmp-AbC123dEf456", "half a save");
    for (const char* mine :
         {".Xdefaults.backup", ".Xdefaults.notours", "Xdefaults.201912", ".Xdefaults.kivtmp-short"})
        Spit(tmp + "/" + mine, "a user's own");
    EXPECT_EQ(Save(Geometry(1, 2, 3, 4)), "");
    EXPECT_EQ(Slurp(tmp + "/.Xdefaults.kivtmp-AbC123dEf456"), "");
    for (const char* mine :
         {".Xdefaults.backup", ".Xdefaults.notours", "Xdefaults.201912", ".Xdefaults.kivtmp-short"})
        EXPECT_EQ(Slurp(tmp + "/" + mine), "a user's own") << mine;
}

// Another program holding the lock delays a save by a few seconds at most.
TEST_F(XdefaultsStore, AHeldLockIsWaitedForAWhileThenTheSaveIsSkipped) {
    Spit(file, "*keep: me\n");
    const int dir = open(tmp.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        flock(dir, LOCK_EX);
        pause();
        _exit(0);
    }
    // The child holds it once a non-blocking try here fails.
    const int probe = open(tmp.c_str(), O_RDONLY | O_DIRECTORY);
    while (flock(probe, LOCK_EX | LOCK_NB) == 0) flock(probe, LOCK_UN);
    close(probe);
    const std::string warning = Save(Geometry(1, 2, 3, 4), false);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(dir);
    EXPECT_NE(warning.find("held its lock"), std::string::npos) << warning;
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    EXPECT_EQ(Slurp(file), "*keep: me\n");
}

std::vector<std::string>& Warnings() {
    static std::vector<std::string> warnings;
    return warnings;
}

// A HOME that does not exist is not made by a save.
TEST(XdefaultsLocation, AMissingHomeIsNotCreated) {
    kivtest::ScratchDir scratch("kivhome");
    const std::string home = scratch.Path() + "/nobody";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home.c_str(), 1);
    kivhost::XdefaultsFile defaults(kivhost::DefaultXdefaultsPath());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(defaults.WriteDimension("vorbenix", "ColorDialog", Geometry(1, 2, 3, 4)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is no directory"), std::string::npos);
    struct stat info;
    EXPECT_NE(stat(home.c_str(), &info), 0) << "the home directory was made";
}

// Through the program's sink, which names the program, not on stderr.
TEST(XdefaultsLocation, ARelativeHomeIsNamedAsSuch) {
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "some/where", 1);
    kivhost::XdefaultsFile defaults(
        kivhost::DefaultXdefaultsPath(),
        [](const std::string& warning) { Warnings().push_back(warning); });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(defaults.WriteDimension("vorbenix", "ColorDialog", Geometry(1, 2, 3, 4)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Warnings(), std::vector<std::string>{"HOME (some/where) is not an absolute path: "
                                                   "the dialog geometry is not saved"});
}

}  // namespace
