// FileDownload: one resumable transfer of an online URL into its cache file.
//
// The transfer routine runs on the download manager: it makes the cache directory, sends an
// HTTP GET and writes each received chunk, as it arrives, into the partial file beside the
// cache path (see FileDownloadPartial.h). Only a body that is complete and checked is moved
// onto the cache path, so the cache path never holds a truncated file, and a complete file
// already there (a refresh) stays until a complete new one replaces it, whatever happens to the
// refresh. Then the download is finalized exactly once: the request, handler events and buffer
// are released, the download leaves the manager's list, and the completion listeners hear
// (result, cache path) and are released.
//
// With allowResuming a download continues the partial ("Range: bytes=N-", with "If-Range" and
// the validator the server gave for it, so a changed file comes whole), or, without a partial,
// asks from the end of a file already at the cache path, which a 416 confirms as complete. Range
// answers are checked: a 206 counts only when its Content-Range starts at the byte asked for and
// its end, length and total agree with what is known, and a 416 only when the total it states is
// the local size; any other range answer makes the download fetch the file again from byte 0, in
// a second attempt of the same start (logged). A 200 to a range request is the whole file and
// rewrites the partial from its start. Without allowResuming the partial is begun anew.
//
// The partial survives pauses, cuts, time-outs and kills, for the next resuming download;
// answers outside 200-299 (other than a fitting 416) remove it, since the server does not give
// that file, and their bodies are never written (they are kept, up to 64 KiB, for the message).
// A 2xx body that ends without error and without an announced length is complete.
//
// Each request carries the manager's two time-outs (for the connection, and for a transfer that
// receives nothing); they end the download as an Error that names libcurl's message.
//
// One transfer per cache file: a download started while another one of the process is writing
// the same cache file (the same URL, or one that differs only in host or query) does not send
// a request of its own. It joins that transfer: it reads the transfer's progress and size, and
// hears its outcome (with its failure reason) when the transfer is finalized. Pausing or
// aborting a download that joined only lets go of the transfer; the transfer, and the file it
// writes, stay for the others. Pausing the download that runs the transfer pauses it for every
// download that joined it. Across processes the partial file is locked while it is written, so
// a second process's download of the same file fails instead of writing into it.
//
// Downloads are shared objects (Create); the manager holds each running transfer from its start
// until it is finalized, callers may keep one to follow its progress or to pause it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delivery/DownloadResult.h"
#include "delivery/FileDownloadEvents.h"
#include "delivery/FileDownloadHandler.h"
#include "delivery/FileDownloadPartial.h"
#include "platform/core/Routine.h"
#include "platform/io/Http.h"

namespace Lumo::Cache {

class FileDownload;

// What one HTTP attempt of a download knows: its request and handler, the counts callers read,
// and the download's own view of the answer. A download replaces it whole when an attempt
// begins (each start, and the fetch from byte 0 after a range answer that did not fit), so
// nothing of one attempt leaks into the next.
class FileDownloadAttempt {
public:
    std::shared_ptr<IO::HttpRequest> downloadRequest;
    std::shared_ptr<FileDownloadHandler> downloadHandler;
    // resumedFromByte + the announced length; 0 until the length is known.
    std::int64_t fileDataTotalByteLength = 0;
    std::int64_t downloadDataTotalMegabyteLength = 0;
    // Size of the file the range request continues; 0 without one.
    std::int64_t resumedFromByte = 0;
    std::vector<std::uint8_t> downloadBytes;
    // Bytes of this answer written to the partial.
    std::int64_t writtenBytesLength = 0;
    double initiationTime = 0;

private:
    friend class FileDownload;
    // What the range request continues.
    enum class Base { None, Partial, CacheFile };

    Base base_ = Base::None;
    FileDownloadPartial partial_;
    // What the server said about the partial when it was begun.
    std::optional<FileDownloadPartial::Info> known_;
    std::string errorBody_;
    long responseCode_ = 0;
    bool responseAdopted_ = false;
    bool appendToPartial_ = false;
    bool lengthAnnounced_ = false;
    // The answer cannot continue the local file: the download fetches it again from byte 0.
    bool restartFromZero_ = false;
    // The first error this attempt reported; what callers are told about a failure.
    std::string failure_;
};

class FileDownload : public std::enable_shared_from_this<FileDownload>, public FileDownloadAttempt {
public:
    static constexpr std::int32_t downloadBytesLength = 100000;
    // How much of an error answer's body is kept for the message.
    static constexpr std::size_t kMaxErrorBody = 64 * 1024;

    static std::shared_ptr<FileDownload> Create();
    static std::shared_ptr<FileDownload> Create(std::string url, bool useNotification, bool allowResuming,
                                                bool autoStartDownload);
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    std::int32_t notificationID = 0;
    std::string url;
    std::string filename;
    bool useNotification = false;
    bool allowResuming = false;
    DownloadResult result = DownloadResult::InProgress;
    OnDoneEvent onDownloadFineshedEvent;
    std::string localPath;

    // Refuses an empty URL (logged; nothing starts, no listener is called). Otherwise runs the
    // transfer routine on the manager up to its first wait, so localPath and filename are set
    // on return. A download that is already running is left alone.
    void StartDownload();
    // Stops a running download as UserAborted; with removal its partial goes too (a complete
    // file already at the cache path stays). On a download that is not running, removal deletes
    // the partial and the cache file.
    void AbortDownload(bool removeDownlaodedContentFromDisk);
    void Pause() { AbortDownload(false); }
    float GetDownloadProgress() const;
    std::int64_t GetDownloadSize(bool inMegabytes) const;
    // Listeners on the handler's events.
    void ReceiveBytes();
    void ReceiveDownloadLength(std::int64_t downloadTotalLength);

    // Whether the download has started and is not finalized yet.
    bool IsRunning() const { return running_; }
    // Whether it joined the transfer of another download instead of running one.
    bool IsFollowing() const { return leader_ != nullptr; }
    // The status of the last answer; 0 before the server answered.
    long ResponseCode() const { return leader_ ? leader_->ResponseCode() : responseCode_; }
    // Why the download ended in Error (the error it logged); empty otherwise.
    const std::string& FailureReason() const { return failure_; }

private:
    FileDownload() = default;
    Routine Transfer(std::shared_ptr<FileDownload> keepAlive);
    // Follows the transfer that already writes this download's cache file.
    void Join(const std::shared_ptr<FileDownload>& leader);
    // The followed transfer ended (or this download let go of it): ends with that outcome.
    void FinishFollowing(DownloadResult outcome, const std::string& failure);
    void ReportError(const std::string& message);
    // Releases the listeners and tells them the outcome.
    void RaiseDone();
    // Replaces the attempt and prepares its request: a range request when mayResume and there
    // is a partial, or a file at the cache path, to continue.
    void BeginAttempt(bool mayResume);
    // Takes over the status of the answer once: whether the body continues the local file,
    // replaces it, or cannot be used.
    void AdoptResponse();
    // Why a 206 cannot continue the file; empty when it can.
    std::string RangeMismatch() const;
    void OpenPartial();
    // Moves the complete partial onto the cache path: Success.
    void Complete();
    // A 2xx body that ended cleanly is complete even when no length was announced.
    void ConcludeEndedBody();
    bool CheckResponse();
    void Finalize(bool removeFile);
    void FailWrite(const std::string& why);

    RoutineHandle routine_;
    bool running_ = false;
    // The download whose transfer this one follows, and this one's listener on it.
    std::shared_ptr<FileDownload> leader_;
    ListenerToken leaderToken_ = 0;
};

}  // namespace Lumo::Cache
