// A file system that never answers: a FUSE mount whose daemon never reads
// its requests, so every lookup under it waits (killably) for an answer.
// Mounting needs root and /dev/fuse; Mounted() says whether it is there.
// The destructor detaches the mount and closes the connection, which ends
// every wait with ENOTCONN.
#ifndef KIV_TESTS_HUNGFILESYSTEM_H
#define KIV_TESTS_HUNGFILESYSTEM_H

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kivtest {

class HungFileSystem {
  public:
    explicit HungFileSystem(const std::string& at) : at_(at) {
        if (mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) {
            why_ = std::string("mkdir: ") + std::strerror(errno);
            return;
        }
        fd_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            why_ = std::string("/dev/fuse: ") + std::strerror(errno);
            return;
        }
        const std::string options =
            "fd=" + std::to_string(fd_) + ",rootmode=40000,user_id=0,group_id=0,allow_other";
        if (mount("kivhung", at.c_str(), "fuse.kivhung", MS_NOSUID | MS_NODEV, options.c_str()) !=
            0) {
            why_ = std::string("mount: ") + std::strerror(errno);
            close(fd_);
            fd_ = -1;
            return;
        }
        mounted_ = true;
    }
    ~HungFileSystem() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
        if (fd_ >= 0) close(fd_);
    }
    HungFileSystem(const HungFileSystem&) = delete;
    HungFileSystem& operator=(const HungFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }

  private:
    std::string at_;
    std::string why_;
    int fd_ = -1;
    bool mounted_ = false;
};

}  // namespace kivtest

#endif  // KIV_TESTS_HUNGFILESYSTEM_H
