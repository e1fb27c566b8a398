// File systems that take the data but refuse the rest, met through shims in
// front of the C library's calls: a FAT image behind FUSE (fchmod and fchown
// answer ENOSYS), xattrs that can be read but not written, and an
// append-only directory (new files are made, none renamed or removed). The
// geometry is saved wherever the data can be; what is left behind is never
// more than one temporary, told.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "host/defaults/XdefaultsFile.h"
#include "tests/support/ScratchDir.h"

namespace {

bool g_noMetadata = false;  // fchmod, fchown: ENOSYS; fsetxattr: EPERM
bool g_appendOnly = false;  // renames and removals: EPERM

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fchmod(int fd, mode_t mode) {
    static const auto real = Next<int (*)(int, mode_t)>("fchmod");
    if (g_noMetadata) return errno = ENOSYS, -1;
    return real(fd, mode);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) {
    static const auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
    if (g_noMetadata) return errno = ENOSYS, -1;
    return real(fd, owner, group);
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    static const auto real = Next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    if (g_noMetadata) return errno = EPERM, -1;
    return real(fd, name, value, size, flags);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) {
    static const auto real =
        Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (g_appendOnly) return errno = EPERM, -1;
    return real(fromDir, from, toDir, to, flags);
}

extern "C" int unlinkat(int dir, const char* name, int flags) {
    static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
    if (g_appendOnly) return errno = EPERM, -1;
    return real(dir, name, flags);
}

namespace {

using kivtest::Slurp;

kivhost::WidgetGeometry Geometry(int x) {
    kivhost::WidgetGeometry d;
    d.x = x, d.y = 2, d.width = 3, d.height = 4;
    d.hasX = d.hasY = d.hasWidth = d.hasHeight = true;
    return d;
}

int Temporaries(const std::string& dir) {
    int found = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) found += std::strstr(e->d_name, ".kivtmp-") != nullptr;
        closedir(d);
    }
    return found;
}

class DefaultsRefusals : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        file = scratch.Path() + "/Xdefaults";
    }
    void TearDown() override { g_noMetadata = g_appendOnly = false; }

    std::string Save(int x, bool expected) {
        kivhost::XdefaultsFile defaults(file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(defaults.WriteDimension("vorbenix", "ColorDialog", Geometry(x)), expected);
        return testing::internal::GetCapturedStderr();
    }

    kivtest::ScratchDir scratch{"kivrefusals"};
    std::string file;
};

TEST_F(DefaultsRefusals, MetadataTheFileSystemRefusesIsAWarningAndTheGeometryIsSaved) {
    std::ofstream(file) << "*mine: kept\n";
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    const bool attributes = setxattr(file.c_str(), "user.kiv.note", "kept", 4, 0) == 0;
    g_noMetadata = true;
    const std::string warning = Save(40, true);
    EXPECT_EQ(Slurp(file),
              "*mine: kept\nvorbenix.ColorDialog.x: 40\nvorbenix.ColorDialog.y: 2\n"
              "vorbenix.ColorDialog.width: 3\nvorbenix.ColorDialog.height: 4\n");
    EXPECT_NE(warning.find("saved the dialog geometry in " + file +
                           ", but fchmod: Function not implemented; the new file has mode "
                           "0600, not 0644"),
              std::string::npos)
        << warning;
    if (attributes) {
        EXPECT_NE(warning.find("fsetxattr user.kiv.note: Operation not permitted"),
                  std::string::npos)
            << warning;
    }
    EXPECT_EQ(Temporaries(scratch.Path()), 0);
}

// The first save fails at its rename and cannot take its temporary back;
// the second finds it there and writes nothing: one temporary in all.
TEST_F(DefaultsRefusals, AnAppendOnlyDirectoryGetsOneTemporaryAtMost) {
    std::ofstream(file) << "*mine: kept\n";
    g_appendOnly = true;
    const std::string first = Save(1, false);
    EXPECT_NE(first.find("could not be removed (Operation not permitted)"), std::string::npos)
        << first;
    const std::string second = Save(2, false);
    EXPECT_NE(second.find("cannot be removed (Operation not permitted); nothing is saved here"),
              std::string::npos)
        << second;
    g_appendOnly = false;
    EXPECT_EQ(Temporaries(scratch.Path()), 1);
    EXPECT_EQ(Slurp(file), "*mine: kept\n");
}

// The same in a directory the kernel holds append-only (chattr +a), where
// the scratch directory's file system allows it.
bool SetAppendOnly(const std::string& dir, bool on) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) close(fd);
    return done;
}

TEST_F(DefaultsRefusals, ARealAppendOnlyDirectoryGetsOneTemporaryAtMost) {
    std::ofstream(file) << "*mine: kept\n";
    if (!SetAppendOnly(scratch.Path(), true))
        GTEST_SKIP() << "no append-only directories here: " << std::strerror(errno);
    const std::string first = Save(1, false);
    const std::string second = Save(2, false);
    const int left = Temporaries(scratch.Path());
    ASSERT_TRUE(SetAppendOnly(scratch.Path(), false));
    EXPECT_NE(first.find("could not be removed (Operation not permitted)"), std::string::npos)
        << first;
    EXPECT_NE(second.find("nothing is saved here"), std::string::npos) << second;
    EXPECT_EQ(left, 1);
    EXPECT_EQ(Slurp(file), "*mine: kept\n");
}

}  // namespace
