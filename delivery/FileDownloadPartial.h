// FileDownloadPartial: the file a download writes into, beside the cache file it becomes.
//
// The body of a download goes into "<cache path>.part", never into the cache path itself; only
// a complete, checked body is moved onto the cache path, in one rename, and flushed to disk
// after it by the sync worker (FileDownloadSync.h), whose marker keeps a file that may not have
// reached the disk from counting as cached at the next start. So the cache path holds either a
// complete file or nothing (or the complete file of an earlier download, which stays until a
// complete new one replaces it), and a player killed in the middle leaves only the partial for
// the next download to resume.
//
// Beside the partial, "<cache path>.part.info" keeps what the server said about the file when
// the partial was begun (its validator, for "If-Range", and its total size), so a resume can
// tell whether the server's file is still the one the partial holds the start of. Neither name
// is a cache path of its own to the cache rules (CacheUtils sees only the cache path).
//
// While a download writes the partial (and until its flush after the rename) it holds an
// exclusive lock on it, so a second writer, also one in another process, fails instead of
// mixing its bytes in.
//
// Partials that no download resumes are removed by CleanStale once they are old.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Lumo::Cache {

class FileDownloadPartial {
public:
    // What the server said about the file when the partial was begun.
    struct Info {
        std::string validator;  // the ETag, or else the Last-Modified date; empty when none
        std::int64_t total = 0;  // the whole file's size; 0 when unknown

        template <class V>
        void Visit(V&& v) {
            v("validator", validator);
            v("total", total);
        }
    };

    static constexpr const char* kPartialSuffix = ".part";
    static constexpr const char* kInfoSuffix = ".part.info";

    FileDownloadPartial() = default;
    explicit FileDownloadPartial(std::string cachePath);
    ~FileDownloadPartial();
    FileDownloadPartial(FileDownloadPartial&& other) noexcept;
    FileDownloadPartial& operator=(FileDownloadPartial&& other) noexcept;
    FileDownloadPartial(const FileDownloadPartial&) = delete;
    FileDownloadPartial& operator=(const FileDownloadPartial&) = delete;

    const std::string& CachePath() const { return cachePath_; }
    const std::string& PartialPath() const { return partialPath_; }
    const std::string& InfoPath() const { return infoPath_; }

    // Size of the partial on disk; 0 when there is none.
    std::int64_t Size() const;
    // The info beside the partial; none when it is missing or unreadable.
    std::optional<Info> ReadInfo() const;

    // Opens the partial for writing, emptied or continued at its end, and records the info of
    // the answer that the body comes with. Raises IO::IOError naming the path and the reason.
    void Begin(bool continueAtEnd, const Info& info);
    bool IsOpen() const { return fd_ >= 0; }
    // Appends the bytes; raises IO::IOError.
    void Write(const std::uint8_t* data, std::size_t length);
    // Closes the partial, keeping it for a later resume.
    void Close();
    // Renames the partial onto the cache path, replacing what was there, and hands the file
    // to the sync worker, which flushes it and then removes the info. Raises IO::IOError; the
    // partial then stays.
    void Promote();
    // Deletes the partial and its info.
    void Discard();

    // Deletes, below root, partials and infos whose last change is older than maxAge (and
    // infos left without a partial). Never follows symbolic links; returns how many files went.
    static int CleanStale(const std::string& root, std::chrono::seconds maxAge);

    // How many written bytes the partial lets pile up in the page cache before it starts their
    // disk writes. The writes then run while the rest of the body arrives, so the flush of the
    // finished file only waits for the last few MiB, not for the whole file.
    static constexpr std::int64_t kWritebackStep = 8 << 20;

private:
    void StartWriteback();
    // Opens the partial with an exclusive lock; raises IO::IOError when another download (of
    // this or another process) holds it.
    int OpenLocked(int flags) const;

    std::string cachePath_;
    std::string partialPath_;
    std::string infoPath_;
    int fd_ = -1;
    // The end of the open partial, and how far its disk writes have been started.
    std::int64_t end_ = 0;
    std::int64_t writtenBackTo_ = 0;
};

}  // namespace Lumo::Cache
