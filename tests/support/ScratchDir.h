// A private scratch directory for one test, removed with everything in it
// (read-only entries included) when the object goes.
#ifndef KIV_TESTS_SCRATCHDIR_H
#define KIV_TESTS_SCRATCHDIR_H

#include <string>

namespace kivtest {

class ScratchDir {
  public:
    // Creates /tmp/<prefix>-XXXXXX; Path() is empty if that failed.
    explicit ScratchDir(const char* prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string Slurp(const std::string& path);

}  // namespace kivtest

#endif  // KIV_TESTS_SCRATCHDIR_H
