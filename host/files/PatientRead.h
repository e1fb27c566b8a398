// Reading a file on a file system that may never answer (a hung network
// mount, a FUSE daemon that stopped): the read runs on a thread of its own
// and the caller waits for it a bounded time. A read abandoned so stays
// blocked until the file system answers or the program exits (the kernel
// ends such waits at exit), and its thread is not reused.
#ifndef KIV_HOST_FILES_PATIENTREAD_H
#define KIV_HOST_FILES_PATIENTREAD_H

#include <sys/types.h>

#include <string>

namespace kivhost {

enum class PatientReadResult {
    kRead,      // `content` holds the file
    kMissing,   // no such file (no error)
    kFailed,    // not read: `why` says why
    kNoAnswer,  // the file system did not answer within the wait
};

// Reads the regular file at `path` (at most `limit` bytes, never blocking on
// a FIFO or device), reached through its directory as LocateFile reaches
// it, waiting at most `waitMs` for it. A missing file or directory on the
// way is kMissing.
PatientReadResult ReadPatiently(const std::string& path, off_t limit, int waitMs,
                                std::string& content, std::string& why);

}  // namespace kivhost

#endif  // KIV_HOST_FILES_PATIENTREAD_H
