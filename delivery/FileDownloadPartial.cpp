/*
 * Keeps an unfinished download on disk under an exclusive lock until it is complete. Begin opens
 * and locks the partial, then records its info; Write appends bytes and starts disk writes in
 * steps; Promote gives the open descriptor to FileDownloadSync, which renames and flushes the
 * file. Holding the descriptor means holding the lock, so Close, the destructor and a move onto
 * the object each end a download's claim but leave its files for a resume. Discard deletes both
 * files, and CleanStale removes abandoned ones below a folder.
 */
#include "delivery/FileDownloadPartial.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "delivery/FileDownloadSync.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

namespace Lumo::Cache {

namespace fs = std::filesystem;

namespace {

// The error number is passed in because a caller may have to save errno before a close that can
// overwrite it.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw IO::IOError(what + " " + path + ": " + std::strerror(error));
}

// The size check comes first because the unsigned subtraction would wrap for a text shorter than
// the suffix.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

FileDownloadPartial::FileDownloadPartial(std::string cachePath)
    : cachePath_(std::move(cachePath)),
      partialPath_(cachePath_ + kPartialSuffix),
      infoPath_(cachePath_ + kInfoSuffix) {}

FileDownloadPartial::~FileDownloadPartial() {
    Close();
}

// The source is left with -1, so only one of the two objects ever closes the descriptor.
FileDownloadPartial::FileDownloadPartial(FileDownloadPartial&& other) noexcept
    : cachePath_(std::move(other.cachePath_)),
      partialPath_(std::move(other.partialPath_)),
      infoPath_(std::move(other.infoPath_)),
      fd_(std::exchange(other.fd_, -1)) {}

FileDownloadPartial& FileDownloadPartial::operator=(FileDownloadPartial&& other) noexcept {
    if (this != &other) {
        // The file open here is closed first; overwriting fd_ would leak it and keep its lock
        // held.
        Close();
        cachePath_ = std::move(other.cachePath_);
        partialPath_ = std::move(other.partialPath_);
        infoPath_ = std::move(other.infoPath_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::int64_t FileDownloadPartial::Size() const {
    return partialPath_.empty() ? 0 : IO::Files::FileLength(partialPath_);
}

std::optional<FileDownloadPartial::Info> FileDownloadPartial::ReadInfo() const {
    if (infoPath_.empty() || !IO::Files::FileExists(infoPath_))
        return std::nullopt;
    try {
        // A parse or read failure counts as no info, so damaged info never stops a download by
        // itself.
        return IO::Json::Parse<Info>(IO::Files::ReadAllText(infoPath_));
    } catch (const std::exception& e) {
        Log::Warning("Ignoring the unreadable download info " + infoPath_ + ": " + e.what());
        return std::nullopt;
    }
}

void FileDownloadPartial::Begin(bool continueAtEnd, const Info& info) {
    Close();
    // Emptied before the new info is written: a kill in between leaves an empty partial, never
    // old bytes under the validator of another version of the file.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (continueAtEnd ? O_APPEND : 0);
    // The flags leave out O_TRUNC: emptying waits until the lock is held, so a download refused
    // the lock cannot wipe another one's bytes.
    fd_ = OpenLocked(flags);
    if (!continueAtEnd && ::ftruncate(fd_, 0) != 0) {
        const int error = errno;
        Close();
        Fail("Could not empty", partialPath_, error);
    }
    // A failed seek gives -1, which becomes 0. Continuing a 5 MiB partial sets both counters to 5
    // MiB, so writeback first starts once the file reaches 13 MiB.
    end_ = continueAtEnd ? std::max<off_t>(0, ::lseek(fd_, 0, SEEK_END)) : 0;
    writtenBackTo_ = end_;
    // Claimed before the new info is written, or a flush still queued for this path could delete
    // it.
    FileDownloadSync::Instance().ClaimInfo(cachePath_);
    IO::Files::WriteAllText(infoPath_, IO::Json::Write(info, IO::JsonStyle::Compact));
}

int FileDownloadPartial::OpenLocked(int flags) const {
    const int fd = ::open(partialPath_.c_str(), flags, 0644);
    if (fd < 0)
        Fail("Could not open", partialPath_, errno);
    // Held until the file is closed (after its flush, for a promoted one), so no other download
    // writes into it meanwhile, whichever process runs it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw IO::IOError("Another download is writing " + partialPath_);
        Fail("Could not lock", partialPath_, error);
    }
    return fd;
}

void FileDownloadPartial::Write(const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        // A write may take fewer bytes than asked: of 100, perhaps 60, and the loop then sends the
        // other 40. Bytes written before a failure stay in the partial.
        const ssize_t written = ::write(fd_, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("Could not write", partialPath_, errno);
        }
        data += written;
        length -= static_cast<std::size_t>(written);
        end_ += written;
    }
    StartWriteback();
}

void FileDownloadPartial::StartWriteback() {
#ifdef __linux__
    // Only starts the disk writes, it does not wait for them; an error here shows again in the
    // flush after Promote, which is the one that counts.
    if (end_ - writtenBackTo_ >= kWritebackStep) {
        ::sync_file_range(fd_, writtenBackTo_, end_ - writtenBackTo_, SYNC_FILE_RANGE_WRITE);
        // With writes of 3 MiB from an empty file, the third makes the gap 9 MiB, past the 8 MiB
        // step, and counting goes on from 9 MiB.
        writtenBackTo_ = end_;
    }
#endif
}

void FileDownloadPartial::Close() {
    // The exchange leaves -1 behind, so a repeated Close does nothing.
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

void FileDownloadPartial::Promote() {
    // A partial left by an earlier run is opened only to be flushed.
    if (fd_ < 0)
        fd_ = OpenLocked(O_WRONLY | O_CLOEXEC);
    // The descriptor is given up before the call, since the sync closes it on failure too.
    FileDownloadSync::Instance().Promote(std::exchange(fd_, -1), partialPath_, cachePath_, infoPath_);
}

void FileDownloadPartial::Discard() {
    Close();
    std::error_code ignored;
    fs::remove(partialPath_, ignored);
    fs::remove(infoPath_, ignored);
}

int FileDownloadPartial::CleanStale(const std::string& root, std::chrono::seconds maxAge) {
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec))
        return 0;
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
    // An error while walking ends the loop, and the files removed so far are still counted.
    for (const auto end = fs::recursive_directory_iterator(); !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code statError;
        // is_regular_file follows links, so a link to a file has to be ruled out separately.
        if (!entry.is_regular_file(statError) || entry.is_symlink(statError))
            continue;
        const std::string path = entry.path().string();
        const bool isInfo = EndsWith(path, kInfoSuffix);
        // Also the temporary file of an info write that a kill interrupted.
        const bool isPartial = EndsWith(path, kPartialSuffix) ||
                               path.find(std::string(kInfoSuffix) + ".tmp-") != std::string::npos;
        if (!isInfo && !isPartial)
            continue;
        const auto changed = entry.last_write_time(statError);
        if (statError)
            continue;
        const bool stale = now - changed > maxAge;
        // For "a.bin.part.info" the 10 characters of the suffix are cut and ".part" added, which
        // looks for "a.bin.part".
        const bool orphan =
            isInfo && !IO::Files::FileExists(path.substr(0, path.size() - std::strlen(kInfoSuffix)) + kPartialSuffix);
        if ((stale || orphan) && fs::remove(entry.path(), statError)) {
            Log::Info("Removed an unfinished download: " + path);
            ++removed;
        }
    }
    return removed;
}

}  // namespace Lumo::Cache
