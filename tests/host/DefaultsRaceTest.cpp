// A hand edit that lands while a save is under way: an editor truncating
// and rewriting the file in place, between the save's read and its rename.
// A shim in front of fsync (which the save calls on its new file, after
// the read) makes the edit at exactly that point. The save must notice the
// file it read is no longer the file there, and edit the new text.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "host/defaults/XdefaultsFile.h"

namespace {

std::string g_editPath;  // armed: the file to rewrite at the next fsync
const char kHandEdit[] = "! rewritten by an editor meanwhile\n*mine: kept\n";

void RewriteInPlace(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return;
    if (write(fd, kHandEdit, sizeof kHandEdit - 1) < 0) {
    }
    close(fd);
}

std::string g_renamePath;  // armed: the file an editor replaces at the next rename
const char kEditorsSave[] = "! saved by an editor meanwhile\n*mine: kept\n";

// An editor's save: a new file renamed over the old one.
void ReplaceByRename(const std::string& path) {
    const std::string temporary = path + ".editor";
    std::ofstream(temporary) << kEditorsSave;
    std::rename(temporary.c_str(), path.c_str());
}

// Armed: an editor's saves, one before each of the next renames.
std::string g_seriesPath;
std::vector<std::string> g_seriesSaves;

void EditorSavesBeforeTheRename() {
    if (!g_seriesSaves.empty()) {
        const std::string temporary = g_seriesPath + ".editor";
        std::ofstream(temporary) << g_seriesSaves.front();
        g_seriesSaves.erase(g_seriesSaves.begin());
        std::rename(temporary.c_str(), g_seriesPath.c_str());
    }
    if (g_renamePath.empty()) return;
    const std::string path = g_renamePath;
    g_renamePath.clear();
    ReplaceByRename(path);
}

}  // namespace

// The editor's save lands right before the save's own rename, after
// everything the save checked.
extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
    using Renameat = int (*)(int, const char*, int, const char*);
    static const Renameat real = reinterpret_cast<Renameat>(dlsym(RTLD_NEXT, "renameat"));
    EditorSavesBeforeTheRename();
    return real(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) {
    using Renameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const Renameat2 real = reinterpret_cast<Renameat2>(dlsym(RTLD_NEXT, "renameat2"));
    EditorSavesBeforeTheRename();
    return real(fromDir, from, toDir, to, flags);
}

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (!g_editPath.empty()) {
        const std::string path = g_editPath;
        g_editPath.clear();
        RewriteInPlace(path);
    }
    return real(fd);
}

namespace {

kivhost::WidgetGeometry Geometry() {
    kivhost::WidgetGeometry d;
    d.x = 1, d.y = 2, d.width = 3, d.height = 4;
    d.hasX = d.hasY = d.hasWidth = d.hasHeight = true;
    return d;
}

TEST(DefaultsRace, AnEditorsRewriteDuringASaveIsKept) {
    kivtest::ScratchDir scratch("kivrace");
    const std::string file = scratch.Path() + "/Xdefaults";
    std::ofstream(file) << "! before\n" << std::string(200, '!') << "\n";
    kivhost::XdefaultsFile defaults(file);
    const kivhost::WidgetGeometry d = Geometry();
    g_editPath = file;
    EXPECT_TRUE(defaults.WriteDimension("vorbenix", "ColorDialog", d));
    EXPECT_TRUE(g_editPath.empty()) << "the shim never ran";
    EXPECT_EQ(kivtest::Slurp(file), std::string(kHandEdit) +
                                        "vorbenix.ColorDialog.x: 1\n"
                                        "vorbenix.ColorDialog.y: 2\n"
                                        "vorbenix.ColorDialog.width: 3\n"
                                        "vorbenix.ColorDialog.height: 4\n");
}

TEST(DefaultsRace, AnEditorsRenameRightBeforeTheSavesOwnIsKept) {
    kivtest::ScratchDir scratch("kivrace");
    const std::string file = scratch.Path() + "/Xdefaults";
    std::ofstream(file) << "! before\n";
    kivhost::XdefaultsFile defaults(file);
    const kivhost::WidgetGeometry d = Geometry();
    g_renamePath = file;
    EXPECT_TRUE(defaults.WriteDimension("vorbenix", "ColorDialog", d));
    EXPECT_TRUE(g_renamePath.empty()) << "the shim never ran";
    EXPECT_EQ(kivtest::Slurp(file), std::string(kEditorsSave) +
                                        "vorbenix.ColorDialog.x: 1\n"
                                        "vorbenix.ColorDialog.y: 2\n"
                                        "vorbenix.ColorDialog.width: 3\n"
                                        "vorbenix.ColorDialog.height: 4\n");
}

// The editor saves twice: right before the save's exchange (so the save
// finds it swapped out someone else's file and puts it back), and again
// right before that putting back. The second save is the newest: it stays,
// and the save's redone edit is made on it.
TEST(DefaultsRace, AnEditorsSaveDuringThePuttingBackIsKept) {
    kivtest::ScratchDir scratch("kivrace");
    const std::string file = scratch.Path() + "/Xdefaults";
    std::ofstream(file) << "! before\n";
    kivhost::XdefaultsFile defaults(file);
    g_seriesPath = file;
    g_seriesSaves = {"! editor's first save\n", "! editor's second save\n"};
    EXPECT_TRUE(defaults.WriteDimension("vorbenix", "ColorDialog", Geometry()));
    EXPECT_TRUE(g_seriesSaves.empty()) << "the shim did not run twice";
    EXPECT_EQ(kivtest::Slurp(file),
              "! editor's second save\n"
              "vorbenix.ColorDialog.x: 1\n"
              "vorbenix.ColorDialog.y: 2\n"
              "vorbenix.ColorDialog.width: 3\n"
              "vorbenix.ColorDialog.height: 4\n");
    int others = 0;
    if (DIR* d = opendir(scratch.Path().c_str())) {
        while (const dirent* e = readdir(d))
            others += e->d_name[0] == '.' && e->d_name[1] != '\0' && std::string(e->d_name) != "..";
        closedir(d);
    }
    EXPECT_EQ(others, 0) << "no temporary left";
}

// An editor that saves its buffer by writing a new file and renaming it over
// the old one, 1,000 times, one more line in the buffer each time, while
// the demo saves the geometry as fast as it can: a save never puts back an
// older text over the editor's, so the editor's last save, every edit in
// it, is what the file holds at the end.
TEST(DefaultsRace, AnEditorsRenamesDuringSavesAreNeverLost) {
    kivtest::ScratchDir scratch("kivrace");
    const std::string file = scratch.Path() + "/Xdefaults";
    std::ofstream(file) << "! edits\n";
    kivhost::XdefaultsFile defaults(file);
    const kivhost::WidgetGeometry d = Geometry();
    constexpr int kEdits = 1000;
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        const std::string temporary = scratch.Path() + "/editor-save";
        std::string buffer = "! edits\n";
        for (int n = 1; n <= kEdits; ++n) {
            buffer += "! edit " + std::to_string(n) + "\n";
            std::ofstream(temporary) << buffer;
            if (rename(temporary.c_str(), file.c_str()) != 0) _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    for (int saves = 0; waitpid(editor, &status, WNOHANG) == 0; ++saves)
        defaults.WriteDimension("vorbenix", "ColorDialog", d);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string text = kivtest::Slurp(file);
    int lost = 0;
    for (int n = 1; n <= kEdits; ++n)
        lost += text.find("! edit " + std::to_string(n) + "\n") == std::string::npos;
    EXPECT_EQ(lost, 0) << "edits lost to a save";
}

}  // namespace
