// FileDownload: one resumable transfer of an online URL straight into its cache file.
//
// The transfer routine runs on the download manager: it makes the cache directory, sends an
// HTTP GET (with "Range: bytes=N-" when it may continue a partial file of more than 10 bytes),
// writes each received chunk to the file as it arrives, and once the body has ended checks the
// answer; then the download is finalized exactly once: the file is closed (and deleted on
// failure), the request, handler events and buffer are released, the download leaves the
// manager's list, and the completion listeners hear (result, cache path) and are released.
// Pause keeps a partial file for a later resume; AbortDownload(true) deletes it.
//
// Bodies of answers outside 200-299 are never written to the file (they are kept, up to 64 KiB,
// for the error message), so a 416 leaves a complete file as it is. A server that answers a
// range request with 200 and the whole file has the file rewritten from its start. A 2xx body
// that ends without error and without an announced length is a success.
//
// Downloads are shared objects (Create); the manager holds each from its start until it is
// finalized, callers may keep one to follow its progress or to pause it.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "delivery/DownloadResult.h"
#include "delivery/FileDownloadEvents.h"
#include "delivery/FileDownloadHandler.h"
#include "platform/core/Routine.h"
#include "platform/io/Http.h"

namespace Lumo::Cache {

class FileDownload : public std::enable_shared_from_this<FileDownload> {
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

    std::shared_ptr<IO::HttpRequest> downloadRequest;
    std::shared_ptr<FileDownloadHandler> downloadHandler;
    std::int64_t fileDataTotalByteLength = 0;
    std::int64_t downloadDataTotalMegabyteLength = 0;
    std::int64_t resumedFromByte = 0;
    std::int32_t notificationID = 0;
    std::string url;
    std::string filename;
    bool useNotification = false;
    bool allowResuming = false;
    DownloadResult result = DownloadResult::InProgress;
    OnDoneEvent onDownloadFineshedEvent;
    std::vector<std::uint8_t> downloadBytes;
    std::int64_t writtenBytesLength = 0;
    std::string localPath;
    double initiationTime = 0;

    // Refuses an empty URL (logged; nothing starts, no listener is called). Otherwise runs the
    // transfer routine on the manager up to its first wait, so localPath and filename are set
    // on return. A download that is already running is left alone.
    void StartDownload();
    void AbortDownload(bool removeDownlaodedContentFromDisk);
    void Pause() { AbortDownload(false); }
    float GetDownloadProgress() const;
    std::int64_t GetDownloadSize(bool inMegabytes) const;
    // Listeners on the handler's events.
    void ReceiveBytes();
    void ReceiveDownloadLength(std::int64_t downloadTotalLength);

    // Whether the download has started and is not finalized yet.
    bool IsRunning() const { return running_; }
    // The status of the last answer; 0 before the server answered.
    long ResponseCode() const { return responseCode_; }

private:
    FileDownload() = default;
    Routine Transfer(std::shared_ptr<FileDownload> keepAlive);
    // Takes over the status of the answer once: decides whether the body continues the file.
    void AdoptResponse();
    // A 2xx body that ended cleanly is complete even when no length was announced.
    void ConcludeEndedBody();
    bool CheckResponse();
    void Finalize(bool removeFile);
    void FailWrite();
    void DeleteCacheFile() const;

    RoutineHandle routine_;
    std::ofstream stream_;
    std::string errorBody_;
    long responseCode_ = 0;
    bool running_ = false;
    bool rangeRequested_ = false;
    bool responseAdopted_ = false;
    bool appendToFile_ = false;
    bool lengthAnnounced_ = false;
};

}  // namespace Lumo::Cache
