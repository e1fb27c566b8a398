// A hand edit that lands while a save is under way: an editor truncating
// and rewriting the file in place, between the save's read and its rename.
// A shim in front of fsync (which the save calls on its new file, after
// the read) makes the edit at exactly that point. The save must notice the
// file it read is no longer the file there, and edit the new text.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "host/defaults/XdefaultsStore.h"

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

}  // namespace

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

TEST(DefaultsRace, AnEditorsRewriteDuringASaveIsKept) {
    kivtest::ScratchDir scratch("kivrace");
    const std::string file = scratch.Path() + "/Xdefaults";
    std::ofstream(file) << "! before\n" << std::string(200, '!') << "\n";
    kivhost::SetXdefaultsPath(file);
    kivhost::WidgetGeometry d;
    d.x = 1, d.y = 2, d.width = 3, d.height = 4;
    d.hasX = d.hasY = d.hasWidth = d.hasHeight = true;
    g_editPath = file;
    EXPECT_TRUE(kivhost::WriteDimension("vorbenix", "ColorDialog", d));
    EXPECT_TRUE(g_editPath.empty()) << "the shim never ran";
    EXPECT_EQ(kivtest::Slurp(file), std::string(kHandEdit) +
                                        "vorbenix.ColorDialog.x: 1\n"
                                        "vorbenix.ColorDialog.y: 2\n"
                                        "vorbenix.ColorDialog.width: 3\n"
                                        "vorbenix.ColorDialog.height: 4\n");
}

}  // namespace
