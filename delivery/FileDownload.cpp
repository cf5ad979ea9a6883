#include "delivery/FileDownload.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/ProgressNotification.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/Files.h"

namespace Lumo::Cache {

namespace {

bool IsSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

}  // namespace

std::shared_ptr<FileDownload> FileDownload::Create() {
    return std::shared_ptr<FileDownload>(new FileDownload());
}

std::shared_ptr<FileDownload> FileDownload::Create(std::string url, bool useNotification, bool allowResuming,
                                                   bool autoStartDownload) {
    auto download = Create();
    download->url = std::move(url);
    download->useNotification = useNotification;
    download->allowResuming = allowResuming;
    if (autoStartDownload)
        download->StartDownload();
    return download;
}

FileDownload::~FileDownload() {
    if (downloadRequest)
        downloadRequest->Abort();
}

void FileDownload::StartDownload() {
    if (url.empty()) {
        Log::Error("dowload url is null or empty string!");
        return;
    }
    if (running_) {
        Log::Warning("Download is already running: " + url);
        return;
    }
    FileDownloadManager* manager = FileDownloadManager::instance();
    if (manager == nullptr) {
        Log::Error("No download manager to run the download of " + url);
        running_ = true;
        result = DownloadResult::Error;
        Finalize(false);
        return;
    }
    running_ = true;
    auto self = shared_from_this();
    manager->Adopt(self);
    RoutineHandle handle = manager->StartRoutine(Transfer(self));
    // The routine may already have ended (and finalized) within its first step.
    if (running_)
        routine_ = handle;
    if (running_ && !routine_.IsRunning()) {
        // The manager could not run it (inactive); the download cannot go on.
        result = DownloadResult::Error;
        Finalize(false);
    }
}

Routine FileDownload::Transfer(std::shared_ptr<FileDownload> keepAlive) {
    (void)keepAlive;
    fileDataTotalByteLength = 0;
    downloadDataTotalMegabyteLength = 0;
    resumedFromByte = 0;
    notificationID = 0;
    writtenBytesLength = 0;
    result = DownloadResult::InProgress;
    responseCode_ = 0;
    errorBody_.clear();
    rangeRequested_ = false;
    responseAdopted_ = false;
    appendToFile_ = false;
    lengthAnnounced_ = false;

    bool directoryReady = false;
    try {
        directoryReady = CacheUtils::PrepareDirectoriesForCachingOnlineFile(url);
        localPath = CacheUtils::OnlineUrlToCachePath(url);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        directoryReady = false;
    }
    if (!directoryReady) {
        Log::Error("Aborting Download! Could not create cache directories");
        result = DownloadResult::Error;
        Finalize(false);
        co_return;
    }
    filename = std::filesystem::path(localPath).filename().string();

    downloadBytes.assign(downloadBytesLength, 0);
    downloadHandler = std::make_shared<FileDownloadHandler>(std::span<std::uint8_t>(downloadBytes));
    downloadHandler->receiveData.Add([this] { ReceiveBytes(); });
    downloadHandler->receiveDownloadLength.Add(
        [this](std::int64_t length) { ReceiveDownloadLength(length); });
    downloadRequest = IO::HttpRequest::Get(url);
    downloadRequest->SetReceiveHandler(downloadHandler);
    if (allowResuming && CacheUtils::IsFileFromUrlCached(url)) {
        Log::Info("Appending file: " + localPath);
        resumedFromByte = CacheUtils::CachedOnlineFileSize(url);
        downloadRequest->SetRequestHeader("Range", "bytes=" + std::to_string(resumedFromByte) + "-");
        rangeRequested_ = true;
    } else {
        Log::Info("Creating file: " + localPath);
    }

    const std::shared_ptr<IO::HttpRequest> request = downloadRequest;
    request->Send();
    initiationTime = Time().realtimeSinceStartup;
    // The lambda holds a plain pointer: the local above keeps the request alive, and GCC 12
    // mishandles owning captures in temporaries of a co_await expression.
    IO::HttpRequest* pending = request.get();
    co_await WaitUntil([pending] { return pending->IsDone(); });

    ConcludeEndedBody();
    while (result == DownloadResult::InProgress && !CheckResponse()) co_await NextFrame();
    Finalize(false);
}

void FileDownload::AdoptResponse() {
    if (responseAdopted_ || !downloadRequest || !downloadRequest->HasResponse())
        return;
    responseAdopted_ = true;
    responseCode_ = downloadRequest->ResponseCode();
    appendToFile_ = rangeRequested_ && responseCode_ == 206;
    if (rangeRequested_ && responseCode_ == 200 && resumedFromByte > 0) {
        // The server ignored the range: what comes is the whole file, not its continuation.
        Log::Warning("Server sent the whole file instead of the range, rewriting: " + localPath);
        resumedFromByte = 0;
    }
}

void FileDownload::ReceiveDownloadLength(std::int64_t downloadTotalLength) {
    AdoptResponse();
    lengthAnnounced_ = true;
    fileDataTotalByteLength = resumedFromByte + downloadTotalLength;
    downloadDataTotalMegabyteLength = fileDataTotalByteLength / CacheUtils::MEGABYTE;
}

void FileDownload::ReceiveBytes() {
    AdoptResponse();
    FileDownloadHandler& handler = *downloadHandler;
    if (!IsSuccessStatus(responseCode_)) {
        const auto length = static_cast<std::size_t>(std::max(0, handler.lastFrameDataLength));
        const std::size_t room = kMaxErrorBody - std::min(kMaxErrorBody, errorBody_.size());
        errorBody_.append(reinterpret_cast<const char*>(handler.downloadedBytes.data()),
                          std::min(room, length));
        return;
    }
    if (!stream_.is_open()) {
        stream_.open(localPath, std::ios::binary | (appendToFile_ ? std::ios::app : std::ios::trunc));
        if (!stream_) {
            FailWrite();
            return;
        }
    }
    if (handler.downloadedBytesLength > writtenBytesLength) {
        if (useNotification) {
            ProgressNotification::Current().Increment(notificationID,
                                                      static_cast<int>(handler.GetProgress() * 100));
        }
        const std::int64_t fresh =
            std::min<std::int64_t>(handler.downloadedBytesLength - writtenBytesLength,
                                   static_cast<std::int64_t>(handler.downloadedBytes.size()));
        stream_.write(reinterpret_cast<const char*>(handler.downloadedBytes.data()),
                      static_cast<std::streamsize>(fresh));
        if (!stream_) {
            FailWrite();
            return;
        }
        writtenBytesLength = handler.downloadedBytesLength;
    }
    if (lengthAnnounced_ && writtenBytesLength == handler.totalDownloadLength &&
        result == DownloadResult::InProgress) {
        result = DownloadResult::Success;
        if (useNotification) {
            notificationID = ProgressNotification::Current().Fire("Download Finished", filename, "Ticker",
                                                                  100, notificationID, 0);
        }
        Log::Info("Finished download: " + std::to_string(resumedFromByte + writtenBytesLength) +
                  " bytes total");
    }
}

void FileDownload::FailWrite() {
    Log::Error("Could not write the cache file: " + localPath);
    result = DownloadResult::Error;
    if (downloadRequest)
        downloadRequest->Abort();
}

void FileDownload::ConcludeEndedBody() {
    AdoptResponse();
    if (!downloadRequest || downloadRequest->NetworkError() || result != DownloadResult::InProgress)
        return;
    if (!IsSuccessStatus(responseCode_))
        return;
    if (lengthAnnounced_ && writtenBytesLength != downloadHandler->totalDownloadLength)
        return;
    if (!stream_.is_open()) {
        // An empty body still replaces (or, continuing, keeps) the file.
        stream_.open(localPath, std::ios::binary | (appendToFile_ ? std::ios::app : std::ios::trunc));
        if (!stream_) {
            FailWrite();
            return;
        }
    }
    if (!lengthAnnounced_) {
        downloadHandler->totalDownloadLength = downloadHandler->downloadedBytesLength;
        fileDataTotalByteLength = resumedFromByte + writtenBytesLength;
        downloadDataTotalMegabyteLength = fileDataTotalByteLength / CacheUtils::MEGABYTE;
    }
    result = DownloadResult::Success;
    if (useNotification) {
        notificationID = ProgressNotification::Current().Fire("Download Finished", filename, "Ticker", 100,
                                                              notificationID, 0);
    }
    Log::Info("Finished download: " + std::to_string(resumedFromByte + writtenBytesLength) + " bytes total");
}

bool FileDownload::CheckResponse() {
    IO::HttpRequest& request = *downloadRequest;
    const FileDownloadManager* manager = FileDownloadManager::instance();
    const double timeOut = manager ? manager->connectionTimeOut : 10.0;
    if (Time().realtimeSinceStartup - initiationTime >= timeOut) {
        result = DownloadResult::Error;
        Log::Error("Timed out: " + url);
        request.Abort();
        return true;
    }
    const long status = request.ResponseCode();
    if (request.NetworkError() && status != 416) {
        result = DownloadResult::Error;
        Log::Error("Download error: " + request.Error());
        return true;
    }
    if (status >= 500) {
        result = DownloadResult::Error;
        Log::Error("Response Code: " + std::to_string(status) + " " + request.Error());
        return true;
    }
    if (status >= 400) {
        if (status == 416) {
            result = DownloadResult::AlreadyCached;
            Log::Info("File fully cached: " + filename);
            return false;
        }
        result = DownloadResult::Error;
        Log::Error("Server refused: " + errorBody_);
        return true;
    }
    if (status >= 300) {
        result = DownloadResult::Error;
        Log::Error("Server redirecting: " + errorBody_);
        return true;
    }
    return false;
}

void FileDownload::AbortDownload(bool removeDownlaodedContentFromDisk) {
    auto keepAlive = shared_from_this();
    if (!running_) {
        if (removeDownlaodedContentFromDisk)
            DeleteCacheFile();
        return;
    }
    routine_.Stop();
    result = DownloadResult::UserAborted;
    Finalize(removeDownlaodedContentFromDisk);
}

void FileDownload::DeleteCacheFile() const {
    try {
        const std::string path = localPath.empty() ? CacheUtils::OnlineUrlToCachePath(url) : localPath;
        if (!path.empty())
            CacheUtils::ClearFileFromCache(path);
    } catch (const std::exception& e) {
        Log::Error(std::string("Could not delete the cache file: ") + e.what());
    }
}

void FileDownload::Finalize(bool removeFile) {
    if (!running_)
        return;
    auto keepAlive = shared_from_this();
    if (stream_.is_open())
        stream_.close();
    AdoptResponse();
    const long status = responseCode_;
    const bool refused = status != 0 && !IsSuccessStatus(status) && status != 416;
    if (refused || result == DownloadResult::Error) {
        result = DownloadResult::Error;
        if (useNotification) {
            notificationID = ProgressNotification::Current().Fire("Error Downloading :(", filename, "Ticker",
                                                                  100, notificationID,
                                                                  NotificationSound | NotificationVibration);
        }
        if (downloadRequest)
            Log::Error("Download error: " + downloadRequest->Error());
        DeleteCacheFile();
    }
    if (removeFile)
        DeleteCacheFile();

    // Released before the listeners run, so one of them may start this download again.
    if (downloadHandler) {
        downloadHandler->receiveData.RemoveAll();
        downloadHandler->receiveDownloadLength.RemoveAll();
        downloadHandler->downloadedBytes = {};
    }
    if (auto request = std::exchange(downloadRequest, nullptr))
        request->Abort();
    downloadBytes = {};
    if (useNotification && result == DownloadResult::Success)
        ProgressNotification::Current().Remove(notificationID);
    routine_ = {};
    running_ = false;
    if (FileDownloadManager* manager = FileDownloadManager::instance())
        manager->Forget(this);

    const DownloadResult outcome = result;
    const std::string path = localPath;
    Log::Info(std::string("Download firing callback: ") + DownloadResultName(outcome));
    OnDoneEvent listeners = std::move(onDownloadFineshedEvent);
    onDownloadFineshedEvent = OnDoneEvent();
    listeners.Raise(outcome, path);
    Log::Info(DownloadResultName(outcome));
}

float FileDownload::GetDownloadProgress() const {
    if (!downloadHandler || fileDataTotalByteLength <= 0)
        return 0;
    if (responseCode_ >= 300)
        return responseCode_ == 416 ? 1.0f : 0.0f;
    const double total = static_cast<double>(resumedFromByte + downloadHandler->totalDownloadLength);
    if (total <= 0)
        return 0;
    return static_cast<float>(static_cast<double>(resumedFromByte + downloadHandler->downloadedBytesLength) /
                              total);
}

std::int64_t FileDownload::GetDownloadSize(bool inMegabytes) const {
    return inMegabytes ? downloadDataTotalMegabyteLength : fileDataTotalByteLength;
}

}  // namespace Lumo::Cache
