// FileDownloadSync: the process's one background flush of finished downloads, and the start-up
// rule for the files it did not get to finish.
//
// A complete, checked partial is moved onto its cache path at once, so the download reports its
// outcome (and the file counts as cached) without waiting for the disk; the rename comes after an
// empty marker "<cache path>.syncing" is made beside it. One worker thread then flushes the file
// and its directory and removes the marker and the partial's info. Within the running process
// the file is whole in the page cache; only a power loss could leave it short on disk, and
// then the marker is still there. The worker touches nothing but files.
//
// At start-up (before anything reads the cache) RecoverUnsynced turns each marked cache file
// back into the partial it was, keeping its info, so the next download of the URL verifies it
// with a range request: a 416 whose total is the file's size promotes it without moving a byte.
//
// Quitting does not wait for the flush: the worker stops after the step in progress (at most
// kWritebackStep of data), the queue is dropped, and the markers left speak for the files at
// the next start.
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace Lumo::Cache {

class FileDownloadSync {
public:
    static constexpr const char* kMarkerSuffix = ".syncing";

    static FileDownloadSync& Instance();
    ~FileDownloadSync();
    FileDownloadSync(const FileDownloadSync&) = delete;
    FileDownloadSync& operator=(const FileDownloadSync&) = delete;

    // Marks the cache path, renames the partial onto it and queues the flush of the open file
    // `fd`, which the worker then owns. Raises IO::IOError (the fd is closed, the partial stays).
    void Promote(int fd, const std::string& partialPath, const std::string& cachePath, const std::string& infoPath);
    // A download begins a new partial for the cache path: the info beside it is the new one's,
    // so flushes still queued for that path leave it alone.
    void ClaimInfo(const std::string& cachePath);
    // Blocks until every queued flush is done; for tests and tools that need the disk settled.
    void WaitForPendingSyncs();

    // Below root, moves each marked cache file back to its partial (or deletes it when a newer
    // partial is already there) and removes the marker; a marker without its file just goes.
    // Paths this process is still flushing are left alone. Never follows symbolic links;
    // returns how many markers went.
    int RecoverUnsynced(const std::string& root);

private:
    struct Job {
        int fd = -1;
        std::string cachePath;
        std::string infoPath;
        bool infoClaimed = false;
    };

    FileDownloadSync() = default;
    void Run();
    // Whether the file is flushed to disk; false on an error or when the worker is stopping.
    bool Flush(int fd, const std::string& cachePath) const;
    bool IsPending(const std::string& cachePath) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    // The job in progress first; it leaves the list once its marker is dealt with.
    std::list<Job> jobs_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

}  // namespace Lumo::Cache
