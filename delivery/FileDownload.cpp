/*
 * Fetches one URL into a partial file and moves it to its cache path once every expected byte is
 * there. StartDownload either joins a transfer already writing that path or has the manager run
 * Transfer, which makes one attempt and, if a resume does not fit, a second from zero. During an
 * attempt the handler's callbacks feed ReceiveDownloadLength and ReceiveBytes; AdoptResponse first
 * settles whether the body continues the partial. When the request ends, ConcludeEndedBody and
 * CheckResponse settle what is still open. Runs end in Finalize, or in FinishFollowing for a
 * joined download, and both call RaiseDone.
 */
#include "delivery/FileDownload.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/LoggedUrl.h"
#include "delivery/ProgressNotification.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/Files.h"

namespace Lumo::Cache {

namespace {

bool IsSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

// The validator a resume can send in If-Range: a strong ETag, else the Last-Modified date.
std::string ValidatorOf(const IO::HttpRequest& request) {
    // A weak ETag promises equivalent content, not identical bytes, so it cannot vouch for a
    // continuation at a byte offset. With an empty validator BeginAttempt sends no If-Range.
    const std::string etag = request.GetResponseHeader("ETag");
    if (!etag.empty() && !etag.starts_with("W/"))
        return etag;
    return request.GetResponseHeader("Last-Modified");
}

std::string DescribeContentRange(const std::string& value) {
    return value.empty() ? "no Content-Range" : "Content-Range: " + value;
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
    // The download may end inside this call, for instance when there is no manager, and its event
    // is then raised before the caller can add a listener to the returned object.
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
        ReportError("dowload url is null or empty string!");
        return;
    }
    if (running_) {
        Log::Warning("Download is already running: " + UrlForLog(url));
        return;
    }
    FileDownloadManager* manager = FileDownloadManager::instance();
    if (manager == nullptr) {
        ReportError("No download manager to run the download of " + UrlForLog(url));
        // Finalize returns at once unless running_ is set, so it is set here just to let the
        // listeners hear the error.
        running_ = true;
        result = DownloadResult::Error;
        Finalize(false);
        return;
    }
    std::string cachePath;
    try {
        cachePath = CacheUtils::OnlineUrlToCachePath(url);
    } catch (const std::exception&) {
        // The transfer routine reports the malformed URL.
    }
    // Two transfers must not write the same partial, so the second one follows the first. The
    // match is made on the cache path, because that is what the two would share.
    if (const auto running = cachePath.empty() ? nullptr : manager->RunningTransferOf(cachePath);
        running && running.get() != this) {
        Join(running);
        return;
    }
    // running_ and the adoption come before StartRoutine because the routine's first step may
    // already reach Finalize, which needs running_ set and tells the manager to forget this
    // download.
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

// Turns this download into a follower: it sends no request and writes no file, reads its progress
// through leader_, and ends when the leader raises its event or when it is aborted itself.
void FileDownload::Join(const std::shared_ptr<FileDownload>& leader) {
    // Assigning through the base reference resets only the state held in FileDownloadAttempt;
    // members of the derived class, such as the URL and the options, keep their values.
    static_cast<FileDownloadAttempt&>(*this) = FileDownloadAttempt();
    result = DownloadResult::InProgress;
    running_ = true;
    leader_ = leader;
    localPath = leader->localPath;
    filename = leader->filename;
    Log::Info("Joining the download already writing " + localPath);
    std::weak_ptr<FileDownload> self = weak_from_this();
    const std::weak_ptr<FileDownload> followed = leader;
    // Weak pointers keep the leader's event from owning the follower or the leader itself. The
    // comparison with leader_ matters because RaiseDone calls a list it has moved out: a follower
    // aborted by an earlier listener can no longer be removed from that list, but its leader_ is
    // already null, so the late outcome is ignored.
    leaderToken_ = leader->onDownloadFineshedEvent.Add([self, followed](DownloadResult outcome, const std::string&) {
        const auto follower = self.lock();
        const auto transfer = followed.lock();
        if (follower && follower->leader_ == transfer)
            follower->FinishFollowing(outcome, transfer ? transfer->failure_ : std::string());
    });
}

// leader_, the token and running_ are cleared before RaiseDone, so a listener can start this
// download again. keepAlive covers a listener that drops the last outside reference.
void FileDownload::FinishFollowing(DownloadResult outcome, const std::string& failure) {
    auto keepAlive = shared_from_this();
    if (leader_)
        leader_->onDownloadFineshedEvent.Remove(leaderToken_);
    leader_.reset();
    leaderToken_ = 0;
    result = outcome;
    failure_ = failure;
    running_ = false;
    RaiseDone();
}

void FileDownload::ReportError(const std::string& message) {
    Log::Error(message);
    // The first message wins because it is nearest the cause: when Transfer catches a malformed
    // URL, that text stays in failure_ although the directory error is reported right after it.
    if (failure_.empty())
        failure_ = message;
}

// The shared pointer parameter lives in the coroutine frame, so the object outlives each
// suspension even if its creator lets go of it.
Routine FileDownload::Transfer(std::shared_ptr<FileDownload> keepAlive) {
    (void)keepAlive;
    result = DownloadResult::InProgress;
    notificationID = 0;
    static_cast<FileDownloadAttempt&>(*this) = FileDownloadAttempt();

    bool directoryReady = false;
    try {
        directoryReady = CacheUtils::PrepareDirectoriesForCachingOnlineFile(url);
        localPath = CacheUtils::OnlineUrlToCachePath(url);
    } catch (const std::exception& e) {
        ReportError(e.what());
        directoryReady = false;
    }
    if (!directoryReady) {
        ReportError("Aborting Download! Could not create cache directories");
        result = DownloadResult::Error;
        Finalize(false);
        co_return;
    }
    filename = std::filesystem::path(localPath).filename().string();

    // A range answer that does not fit ends the first attempt; the second asks for no range, so
    // it cannot end the same way.
    for (bool mayResume = allowResuming;; mayResume = false) {
        BeginAttempt(mayResume);
        const std::shared_ptr<IO::HttpRequest> request = downloadRequest;
        request->Send();
        initiationTime = Time().realtimeSinceStartup;
        // The lambda holds a plain pointer: the local above keeps the request alive, and GCC 12
        // mishandles owning captures in temporaries of a co_await expression.
        IO::HttpRequest* pending = request.get();
        co_await WaitUntil([pending] { return pending->IsDone(); });

        // Covers bodies that ReceiveBytes could not complete: empty ones and those without an
        // announced length. If the result is still InProgress afterwards, the loop below asks
        // CheckResponse once per frame.
        ConcludeEndedBody();
        if (restartFromZero_ && mayResume)
            continue;
        while (result == DownloadResult::InProgress && !CheckResponse()) co_await NextFrame();
        break;
    }
    Finalize(false);
}

void FileDownload::BeginAttempt(bool mayResume) {
    // The old callbacks are removed before the old request is aborted, so nothing it still
    // delivers can be counted in the new attempt.
    if (downloadHandler) {
        downloadHandler->receiveData.RemoveAll();
        downloadHandler->receiveDownloadLength.RemoveAll();
    }
    if (downloadRequest)
        downloadRequest->Abort();
    static_cast<FileDownloadAttempt&>(*this) = FileDownloadAttempt();
    partial_ = FileDownloadPartial(localPath);

    downloadBytes.assign(downloadBytesLength, 0);
    // The handler writes into this vector's memory through a span, so downloadBytes must not be
    // resized or freed while the handler can still receive.
    downloadHandler = std::make_shared<FileDownloadHandler>(std::span<std::uint8_t>(downloadBytes));
    downloadHandler->receiveData.Add([this] { ReceiveBytes(); });
    downloadHandler->receiveDownloadLength.Add([this](std::int64_t length) { ReceiveDownloadLength(length); });
    downloadRequest = IO::HttpRequest::Get(url);
    downloadRequest->SetReceiveHandler(downloadHandler);
    if (const FileDownloadManager* manager = FileDownloadManager::instance())
        downloadRequest->SetTimeouts(manager->connectTimeOut, manager->noDataTimeOut);

    if (mayResume) {
        // A partial of 10 bytes or fewer is not worth a range, like a cache file of that size.
        if (CacheUtils::CacheFileExists(partial_.PartialPath())) {
            base_ = Base::Partial;
            resumedFromByte = partial_.Size();
            known_ = partial_.ReadInfo();
        } else if (CacheUtils::IsFileFromUrlCached(url)) {
            // With no usable partial, the finished cache file is checked by asking for what
            // follows its last byte. A 416 with the same size confirms it; a 206 means the
            // server's file is longer, and AdoptResponse starts over instead of appending to the
            // cached copy.
            base_ = Base::CacheFile;
            resumedFromByte = CacheUtils::CachedOnlineFileSize(url);
        }
    }
    if (base_ == Base::None) {
        Log::Info("Creating file: " + localPath);
        return;
    }
    Log::Info("Appending file: " + localPath);
    // Offsets count from 0, so with 1000 bytes on disk "bytes=1000-" asks for the first missing
    // byte onwards.
    downloadRequest->SetRequestHeader("Range", "bytes=" + std::to_string(resumedFromByte) + "-");
    // If the file has changed since the validator was stored, If-Range makes the server answer 200
    // with the whole file instead of a 206 whose bytes would not fit the partial.
    if (known_ && !known_->validator.empty())
        downloadRequest->SetRequestHeader("If-Range", known_->validator);
}

// Interprets status and headers once per attempt, at the first call that finds a response. The
// length callback, the data callback, the end of the body and Finalize all call it, as any of them
// may come first. It has to run before bytes are written, since it decides between appending,
// rewriting and restarting.
void FileDownload::AdoptResponse() {
    if (responseAdopted_ || !downloadRequest || !downloadRequest->HasResponse())
        return;
    responseAdopted_ = true;
    IO::HttpRequest& request = *downloadRequest;
    responseCode_ = request.ResponseCode();
    const std::string contentRange = request.GetResponseHeader("Content-Range");

    if (responseCode_ == 206) {
        std::string mismatch = RangeMismatch();
        if (mismatch.empty() && base_ == Base::CacheFile)
            mismatch = "The cached file is shorter than the server's";
        if (mismatch.empty()) {
            // OpenPartial hands this flag to Begin. It is set only for a 206 that passed
            // RangeMismatch on top of a partial or of nothing, so a 200 leaves it unset.
            appendToPartial_ = true;
            return;
        }
        if (base_ == Base::None) {
            // Nothing was asked for, so there is no range to fall back from.
            result = DownloadResult::Error;
            ReportError("Server sent a part that was not asked for (" + DescribeContentRange(contentRange) +
                       "): " + UrlForLog(url));
        } else {
            Log::Warning(mismatch + " (" + DescribeContentRange(contentRange) +
                         "), downloading it again from the start: " + localPath);
            restartFromZero_ = true;
        }
        request.Abort();
        return;
    }
    if (responseCode_ == 416 && base_ != Base::None) {
        const auto range = IO::Http::ParseContentRange(contentRange);
        if (range && range->first < 0 && range->total == resumedFromByte)
            return;
        Log::Warning("Server's size is not the local file's " + std::to_string(resumedFromByte) + " bytes (" +
                     DescribeContentRange(contentRange) + "), downloading it again from the start: " + localPath);
        restartFromZero_ = true;
        return;
    }
    if (base_ != Base::None && responseCode_ == 200 && resumedFromByte > 0) {
        // The server ignored the range, or the file changed since the partial was begun: what
        // comes is the whole file, not its continuation.
        Log::Warning("Server sent the whole file instead of the range, rewriting: " + localPath);
        // If 1000 stayed here, a whole file of 5000 bytes would be expected to fill 6000, and
        // Complete would reject it.
        resumedFromByte = 0;
    }
}

std::string FileDownload::RangeMismatch() const {
    const IO::HttpRequest& request = *downloadRequest;
    const auto range = IO::Http::ParseContentRange(request.GetResponseHeader("Content-Range"));
    if (!range || range->first < 0)
        return "Range answer without a usable Content-Range";
    const std::int64_t knownTotal = known_ ? known_->total : 0;
    const std::int64_t length = request.ContentLength();
    // Resuming at 1000 of 5000 bytes, "bytes 1000-4999/5000" with a Content-Length of 4000 fits:
    // it starts where the partial ends, 4999 - 1000 + 1 is 4000, and 4999 is the last byte. The
    // total stored with the partial must agree too. A negative length or total, or a stored total
    // of 0, counts as unknown and skips its check.
    const bool fits = range->first == resumedFromByte &&
                      (length < 0 || length == range->last - range->first + 1) &&
                      (range->total < 0 || range->last == range->total - 1) &&
                      (knownTotal <= 0 || range->total < 0 || range->total == knownTotal);
    return fits ? std::string() : "Range answer does not continue the file";
}

void FileDownload::ReceiveDownloadLength(std::int64_t downloadTotalLength) {
    AdoptResponse();
    if (restartFromZero_)
        return;
    lengthAnnounced_ = true;
    // The announced length covers only this body: 1000 resumed bytes plus 4000 announced give a
    // file of 5000. AdoptResponse must come first because it may set resumedFromByte back to 0.
    fileDataTotalByteLength = resumedFromByte + downloadTotalLength;
    downloadDataTotalMegabyteLength = fileDataTotalByteLength / CacheUtils::MEGABYTE;
}

void FileDownload::OpenPartial() {
    FileDownloadPartial::Info info;
    info.validator = ValidatorOf(*downloadRequest);
    if (lengthAnnounced_) {
        info.total = fileDataTotalByteLength;
    } else if (const auto range =
                   IO::Http::ParseContentRange(downloadRequest->GetResponseHeader("Content-Range"))) {
        // An unknown total, which is negative here, is stored as 0, the value RangeMismatch skips
        // when the partial is resumed later.
        info.total = std::max<std::int64_t>(0, range->total);
    }
    partial_.Begin(appendToPartial_, info);
}

void FileDownload::ReceiveBytes() {
    AdoptResponse();
    // Data can still arrive after a restart was chosen or the outcome was set; it must not reach
    // the partial.
    if (restartFromZero_ || result != DownloadResult::InProgress)
        return;
    FileDownloadHandler& handler = *downloadHandler;
    // The body of an error answer is not file content. Up to kMaxErrorBody bytes of it are kept
    // for CheckResponse's message, and the inner min stops the unsigned subtraction from wrapping
    // once that limit is reached.
    if (!IsSuccessStatus(responseCode_)) {
        const auto length = static_cast<std::size_t>(std::max(0, handler.lastFrameDataLength));
        const std::size_t room = kMaxErrorBody - std::min(kMaxErrorBody, errorBody_.size());
        errorBody_.append(reinterpret_cast<const char*>(handler.downloadedBytes.data()), std::min(room, length));
        return;
    }
    try {
        if (!partial_.IsOpen())
            OpenPartial();
        if (handler.downloadedBytesLength > writtenBytesLength) {
            if (useNotification) {
                ProgressNotification::Current().Increment(notificationID,
                                                          static_cast<int>(handler.GetProgress() * 100));
            }
            // downloadedBytesLength is a running total, and the new bytes sit at the front of the
            // buffer: with 1000 received and 600 written, 400 are written now. The cap keeps Write
            // from reading beyond the buffer.
            const std::int64_t fresh =
                std::min<std::int64_t>(handler.downloadedBytesLength - writtenBytesLength,
                                       static_cast<std::int64_t>(handler.downloadedBytes.size()));
            partial_.Write(handler.downloadedBytes.data(), static_cast<std::size_t>(fresh));
            writtenBytesLength = handler.downloadedBytesLength;
        }
    } catch (const std::exception& e) {
        FailWrite(e.what());
        return;
    }
    // Completes on the last announced byte without waiting for the request to end. Without an
    // announced length this cannot be known here, so ConcludeEndedBody does it.
    if (lengthAnnounced_ && writtenBytesLength == handler.totalDownloadLength)
        Complete();
}

void FileDownload::Complete() {
    const std::int64_t expected = resumedFromByte + writtenBytesLength;
    const std::int64_t onDisk = partial_.Size();
    if (onDisk != expected) {
        // Something else wrote the partial meanwhile (another download of the same URL).
        FailWrite("the partial file " + partial_.PartialPath() + " holds " + std::to_string(onDisk) +
                  " bytes instead of " + std::to_string(expected));
        return;
    }
    try {
        partial_.Promote();
    } catch (const std::exception& e) {
        FailWrite(e.what());
        return;
    }
    // Set only after Promote succeeded, so Success means the file is at its cache path.
    // AbortDownload relies on this when a pause comes late.
    result = DownloadResult::Success;
    if (useNotification) {
        notificationID = ProgressNotification::Current().Fire("Download Finished", filename, "Ticker", 100,
                                                              notificationID, 0);
    }
    Log::Info("Finished download: " + std::to_string(expected) + " bytes total");
}

void FileDownload::FailWrite(const std::string& why) {
    ReportError("Could not write the cache file: " + why);
    // Once the result is Error, ReceiveBytes ignores further data and Transfer skips
    // CheckResponse, so the abort below is not reported as a network error of its own.
    result = DownloadResult::Error;
    if (downloadRequest)
        downloadRequest->Abort();
}

void FileDownload::ConcludeEndedBody() {
    AdoptResponse();
    if (restartFromZero_ || !downloadRequest || downloadRequest->NetworkError() ||
        result != DownloadResult::InProgress)
        return;
    if (!IsSuccessStatus(responseCode_))
        return;
    // A body cut short stays InProgress, leaving CheckResponse to name the reason; the partial is
    // not promoted.
    if (lengthAnnounced_ && writtenBytesLength != downloadHandler->totalDownloadLength)
        return;
    if (!partial_.IsOpen()) {
        // An empty body still replaces the file.
        try {
            OpenPartial();
        } catch (const std::exception& e) {
            FailWrite(e.what());
            return;
        }
    }
    if (!lengthAnnounced_) {
        // The received count becomes the total, so GetDownloadProgress reads 1 for a body whose
        // length was not announced.
        downloadHandler->totalDownloadLength = downloadHandler->downloadedBytesLength;
        fileDataTotalByteLength = resumedFromByte + writtenBytesLength;
        downloadDataTotalMegabyteLength = fileDataTotalByteLength / CacheUtils::MEGABYTE;
    }
    Complete();
}

// Decides an ended request that has no outcome yet. True means the result is now Error; false
// means either wait another frame or, for a 416, that the result is already set.
bool FileDownload::CheckResponse() {
    IO::HttpRequest& request = *downloadRequest;
    const long status = request.ResponseCode();
    // What the answer says decides first; the time-out below only bounds an undecided wait.
    if (request.NetworkError() && status != 416) {
        result = DownloadResult::Error;
        switch (request.TimedOut()) {
            case IO::HttpTimeout::Connect:
                ReportError("Timed out connecting to " + UrlForLog(url) + ": " + request.Error());
                break;
            case IO::HttpTimeout::NoData:
                ReportError("Timed out waiting for data from " + UrlForLog(url) + ": " + request.Error());
                break;
            case IO::HttpTimeout::None:
                ReportError("Download error: " + request.Error());
                break;
        }
        return true;
    }
    if (status >= 500) {
        result = DownloadResult::Error;
        ReportError("Response Code: " + std::to_string(status) + " " + request.Error());
        return true;
    }
    if (status >= 400) {
        // AdoptResponse has already compared the sizes, and a mismatch would have restarted, so
        // the local bytes are the full file here. A cache file is already in place; only a partial
        // has to be moved.
        if (status == 416 && base_ != Base::None) {
            if (base_ == Base::Partial) {
                // The partial was complete already; it becomes the cache file.
                try {
                    partial_.Promote();
                } catch (const std::exception& e) {
                    FailWrite(e.what());
                    return true;
                }
            }
            result = DownloadResult::AlreadyCached;
            Log::Info("File fully cached: " + filename);
            // Though this returns false, Transfer's loop ends, because the result is no longer
            // InProgress.
            return false;
        }
        result = DownloadResult::Error;
        ReportError("Server refused: " + errorBody_);
        return true;
    }
    if (status >= 300) {
        result = DownloadResult::Error;
        const std::string location = request.GetResponseHeader("Location");
        ReportError("Server redirecting: " + std::to_string(status) + " to " +
                   (location.empty() ? std::string("no Location") : UrlForLog(location)));
        return true;
    }
    const FileDownloadManager* manager = FileDownloadManager::instance();
    const double timeOut = manager ? manager->connectionTimeOut : 10.0;
    // Reached when the status is below 300 and no error was reported, yet the body is incomplete,
    // say 3000 of 4000 announced bytes. The time counts from just after Send, so a transfer that
    // already took longer than the limit fails at the first check.
    if (Time().realtimeSinceStartup - initiationTime >= timeOut) {
        result = DownloadResult::Error;
        ReportError("Timed out: " + UrlForLog(url));
        request.Abort();
        return true;
    }
    return false;
}

// Three cases: a follower just leaves its leader, a download that is not running can only have its
// files removed, and a running one is stopped and finalized. Without removal the partial stays, so
// a later start can resume it.
void FileDownload::AbortDownload(bool removeDownlaodedContentFromDisk) {
    auto keepAlive = shared_from_this();
    if (leader_) {
        // The transfer and its file belong to the downloads still following it.
        if (removeDownlaodedContentFromDisk)
            Log::Warning("Kept the file another download is writing: " + localPath);
        FinishFollowing(DownloadResult::UserAborted, {});
        return;
    }
    if (!running_) {
        if (removeDownlaodedContentFromDisk) {
            try {
                const std::string path = localPath.empty() ? CacheUtils::OnlineUrlToCachePath(url) : localPath;
                FileDownloadManager* manager = FileDownloadManager::instance();
                if (!path.empty() && manager && manager->RunningTransferOf(path)) {
                    // Its partial is being written; only the finished file goes.
                    CacheUtils::ClearFileFromCache(path);
                } else if (!path.empty()) {
                    FileDownloadPartial(path).Discard();
                    CacheUtils::ClearFileFromCache(path);
                }
            } catch (const std::exception& e) {
                Log::Error(std::string("Could not delete the cache file: ") + e.what());
            }
        }
        return;
    }
    // Stopped first, so the routine cannot go on while Finalize tears down the request. That may
    // release the routine's own reference, hence keepAlive above.
    routine_.Stop();
    // A pause that comes after the body was complete and moved into place undoes nothing: the
    // listeners hear the outcome the file on disk has. Only a removal turns it into an abort.
    const bool complete = result == DownloadResult::Success || result == DownloadResult::AlreadyCached;
    if (!complete || removeDownlaodedContentFromDisk)
        result = DownloadResult::UserAborted;
    Finalize(removeDownlaodedContentFromDisk);
}

// The single end of a download with its own transfer. The running_ check makes a second call
// harmless, so listeners hear one outcome per run.
void FileDownload::Finalize(bool removeFile) {
    if (!running_)
        return;
    auto keepAlive = shared_from_this();
    partial_.Close();
    // A stop may come after the headers but before any body byte, with the response not yet read.
    // A refusal found here, such as a 404, turns even UserAborted into Error.
    AdoptResponse();
    const long status = responseCode_;
    // Status 0 means that no answer was adopted. A 416 is left out because it may confirm a
    // complete file, and discarding the partial on its account would be wrong.
    const bool refused = status != 0 && !IsSuccessStatus(status) && status != 416;
    if (refused || result == DownloadResult::Error) {
        result = DownloadResult::Error;
        if (useNotification) {
            notificationID = ProgressNotification::Current().Fire("Error Downloading :(", filename, "Ticker", 100,
                                                                  notificationID,
                                                                  NotificationSound | NotificationVibration);
        }
        if (downloadRequest)
            Log::Error("Download error: " + downloadRequest->Error());
        if (failure_.empty())
            failure_ = refused ? "Server answered " + std::to_string(status) : "the download failed";
        // The server does not give this file: nothing is left to resume. After a cut or a
        // time-out the partial stays for the next download.
        if (refused)
            partial_.Discard();
        if (!localPath.empty() && IO::Files::FileExists(localPath))
            Log::Warning("Kept the cached copy after the failed download: " + localPath);
    }
    if (removeFile)
        partial_.Discard();

    // Released before the listeners run, so one of them may start this download again.
    if (downloadHandler) {
        downloadHandler->receiveData.RemoveAll();
        downloadHandler->receiveDownloadLength.RemoveAll();
        // The handler lets go of the buffer before downloadBytes is freed below; otherwise its
        // span would point at released memory.
        downloadHandler->downloadedBytes = {};
    }
    if (auto request = std::exchange(downloadRequest, nullptr))
        request->Abort();
    downloadBytes = {};
    if (useNotification && result == DownloadResult::Success)
        ProgressNotification::Current().Remove(notificationID);
    routine_ = {};
    // Cleared before RaiseDone, since StartDownload refuses to start while running_ is set.
    running_ = false;
    if (FileDownloadManager* manager = FileDownloadManager::instance())
        manager->Forget(this);

    RaiseDone();
}

void FileDownload::RaiseDone() {
    auto keepAlive = shared_from_this();
    // Outcome and path are copied and the listeners moved out because a listener may restart this
    // download, which changes result and localPath. Listeners added during the raise wait for the
    // next run, and those called here are not called again.
    const DownloadResult outcome = result;
    const std::string path = localPath;
    Log::Info(std::string("Download firing callback: ") + DownloadResultName(outcome));
    OnDoneEvent listeners = std::move(onDownloadFineshedEvent);
    onDownloadFineshedEvent = OnDoneEvent();
    listeners.Raise(outcome, path);
    Log::Info(DownloadResultName(outcome));
}

float FileDownload::GetDownloadProgress() const {
    if (leader_)
        return leader_->GetDownloadProgress();
    if (!downloadHandler || fileDataTotalByteLength <= 0)
        return 0;
    if (responseCode_ >= 300)
        return responseCode_ == 416 ? 1.0f : 0.0f;
    // Resumed bytes count on both sides: 1000 resumed plus 1000 received of a 4000-byte body gives
    // 2000 / 5000, or 0.4.
    const double total = static_cast<double>(resumedFromByte + downloadHandler->totalDownloadLength);
    if (total <= 0)
        return 0;
    return static_cast<float>(static_cast<double>(resumedFromByte + downloadHandler->downloadedBytesLength) /
                              total);
}

std::int64_t FileDownload::GetDownloadSize(bool inMegabytes) const {
    if (leader_)
        return leader_->GetDownloadSize(inMegabytes);
    return inMegabytes ? downloadDataTotalMegabyteLength : fileDataTotalByteLength;
}

}  // namespace Lumo::Cache
