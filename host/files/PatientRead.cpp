// Each read runs on a thread of its own, which shares the request's state
// with the caller, so a thread abandoned in the middle of a read finishes
// (or never does) without touching anything the caller freed. A few
// abandoned at once mean the file systems behind them are gone: further
// reads are refused at once rather than stacking up threads.
#include "host/files/PatientRead.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/files/DirectoryFiles.h"

namespace kivhost {

namespace {

constexpr int kMostAbandoned = 4;

struct Request {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::string path;
    off_t limit = 0;
    PatientReadResult result = PatientReadResult::kFailed;
    std::string content, why;
};

void Read(Request& request) {
    std::string content, why;
    PatientReadResult result = PatientReadResult::kRead;
    // The file is reached as every operation on a user's file reaches it:
    // through its directory, a link followed only under the link rule.
    Fd dir, file;
    std::string name;
    struct stat info;
    const bool located = LocateFile(request.path, false, dir, name, why);
    if (located) file.Reset(OpenInDirectory(dir.fd, name));
    if (!located || file.fd < 0) {
        const int error = errno;
        result = error == ENOENT || error == ENOTDIR ? PatientReadResult::kMissing
                                                     : PatientReadResult::kFailed;
        if (located) why = error == ELOOP ? "it became a symbolic link" : Reason(error);
    } else if (!ReadRegularFile(file.fd, request.limit, content, info, why)) {
        result = PatientReadResult::kFailed;
    }
    std::lock_guard<std::mutex> lock(request.mutex);
    request.result = result;
    request.content = std::move(content);
    request.why = std::move(why);
    request.done = true;
    request.answered.notify_all();
}

int g_abandoned = 0;

}  // namespace

PatientReadResult ReadPatiently(const std::string& path, off_t limit, int waitMs,
                                std::string& content, std::string& why) {
    content.clear();
    if (g_abandoned >= kMostAbandoned) {
        why = "earlier reads on unanswering file systems are still waiting";
        return PatientReadResult::kNoAnswer;
    }
    auto request = std::make_shared<Request>();
    request->path = path;
    request->limit = limit;
    std::thread worker;
    try {
        worker = std::thread([request] { Read(*request); });
    } catch (const std::system_error&) {  // no thread to be had: read here
        Read(*request);
        content = std::move(request->content);
        why = std::move(request->why);
        return request->result;
    }
    std::unique_lock<std::mutex> lock(request->mutex);
    if (!request->answered.wait_for(lock, std::chrono::milliseconds(waitMs),
                                    [&] { return request->done; })) {
        lock.unlock();
        worker.detach();
        ++g_abandoned;
        why = "the file system did not answer within " + std::to_string(waitMs / 1000) + " s";
        return PatientReadResult::kNoAnswer;
    }
    lock.unlock();
    worker.join();
    content = std::move(request->content);
    why = std::move(request->why);
    return request->result;
}

}  // namespace kivhost
