#include "delivery/FileDownloadSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "delivery/FileDownloadPartial.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"

namespace Lumo::Cache {

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool SyncDirectoryOf(const std::string& path) {
    const std::string directory = fs::path(path).parent_path().string();
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

FileDownloadSync& FileDownloadSync::Instance() {
    static FileDownloadSync sync;
    return sync;
}

FileDownloadSync::~FileDownloadSync() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // Flushes never begun are dropped; their markers stay for the next start.
    for (const Job& job : jobs_) ::close(job.fd);
    jobs_.clear();
}

void FileDownloadSync::Promote(int fd, const std::string& partialPath, const std::string& cachePath,
                               const std::string& infoPath) {
    const std::string marker = cachePath + kMarkerSuffix;
    // Under the lock, so the worker cannot remove the marker of an earlier flush of this path
    // between the marking and the rename.
    std::lock_guard lock(mutex_);
    const int markerFd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (markerFd < 0) {
        const int error = errno;
        ::close(fd);
        throw IO::IOError("Could not create " + marker + ": " + std::strerror(error));
    }
    ::close(markerFd);
    // The marker is made before the rename in the same directory; journaling file systems
    // commit the two in that order, so the renamed file is never on disk without its marker.
    if (::rename(partialPath.c_str(), cachePath.c_str()) != 0) {
        const int error = errno;
        ::close(fd);
        if (!IsPending(cachePath))
            ::unlink(marker.c_str());
        throw IO::IOError("Could not move the download onto " + cachePath + ": " + std::strerror(error));
    }
    jobs_.push_back(Job{.fd = fd, .cachePath = cachePath, .infoPath = infoPath});
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    wake_.notify_one();
}

void FileDownloadSync::ClaimInfo(const std::string& cachePath) {
    std::lock_guard lock(mutex_);
    for (Job& job : jobs_) {
        if (job.cachePath == cachePath)
            job.infoClaimed = true;
    }
}

void FileDownloadSync::WaitForPendingSyncs() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() || stopping_; });
}

bool FileDownloadSync::IsPending(const std::string& cachePath) const {
    return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.cachePath == cachePath; });
}

void FileDownloadSync::Run() {
    for (;;) {
        int fd = -1;
        std::string cachePath;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            fd = jobs_.front().fd;
            cachePath = jobs_.front().cachePath;
        }
        const bool flushed = Flush(fd, cachePath);

        std::lock_guard lock(mutex_);
        if (!flushed && stopping_)
            return;
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ::close(job.fd);
        // A failed flush keeps the marker, so the next start verifies the file; a later flush
        // of the same path owns the marker (and the info) now.
        if (flushed && !IsPending(job.cachePath)) {
            ::unlink((job.cachePath + kMarkerSuffix).c_str());
            if (!job.infoClaimed)
                ::unlink(job.infoPath.c_str());
        }
        idle_.notify_all();
    }
}

bool FileDownloadSync::Flush(int fd, const std::string& cachePath) const {
#ifdef __linux__
    // In steps, so that a quit waits for one step at most, not for the whole file. Most of the
    // file was handed to the disk while it arrived (FileDownloadPartial::kWritebackStep).
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    constexpr off_t kStep = FileDownloadPartial::kWritebackStep;
    for (off_t at = 0; at < status.st_size; at += kStep) {
        if (stopping_)
            return false;
        ::sync_file_range(fd, at, kStep,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
#endif
    // The fsync reports any write error of the steps, and writes the file's metadata; the
    // directory's makes the rename last.
    if (stopping_)
        return false;
    return ::fsync(fd) == 0 && SyncDirectoryOf(cachePath);
}

int FileDownloadSync::RecoverUnsynced(const std::string& root) {
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec))
        return 0;
    // Collected first: the recovery renames files inside the folders it walks.
    std::vector<std::string> markers;
    auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
    for (const auto end = fs::recursive_directory_iterator(); !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        if (it->is_symlink(statError) || !it->is_regular_file(statError))
            continue;
        const std::string path = it->path().string();
        if (EndsWith(path, kMarkerSuffix))
            markers.push_back(path);
    }

    int removed = 0;
    std::lock_guard lock(mutex_);
    for (const std::string& marker : markers) {
        const std::string cachePath = marker.substr(0, marker.size() - std::strlen(kMarkerSuffix));
        if (IsPending(cachePath))
            continue;
        const std::string partialPath = cachePath + FileDownloadPartial::kPartialSuffix;
        std::error_code error;
        if (fs::is_regular_file(fs::symlink_status(cachePath, error))) {
            if (fs::exists(fs::symlink_status(partialPath, error))) {
                // A newer download of the URL had begun; its partial (with its info) is resumed.
                fs::remove(cachePath, error);
                Log::Warning("Removed a download that may not have reached the disk: " + cachePath);
            } else if (::rename(cachePath.c_str(), partialPath.c_str()) == 0) {
                // A fresh partial to the clean-up of old ones, however long the player was off.
                fs::last_write_time(partialPath, fs::file_time_type::clock::now(), error);
                Log::Warning("A download may not have reached the disk, it is verified when next fetched: " +
                             cachePath);
            } else {
                fs::remove(cachePath, error);
                Log::Warning("Removed a download that may not have reached the disk: " + cachePath);
            }
            if (fs::exists(fs::symlink_status(cachePath, error))) {
                // The marker stays while the file does, so the next start tries again.
                Log::Error("Could not set aside the download that may not have reached the disk: " + cachePath);
                continue;
            }
        }
        if (fs::remove(marker, error))
            ++removed;
    }
    return removed;
}

}  // namespace Lumo::Cache
