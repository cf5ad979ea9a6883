/*
 * Keeps started downloads alive in one list and uses it to find the transfer that already writes a
 * given cache file. A request either tries the cache first or goes straight to the network, and
 * both ways end in StartFileDownload. Awake has to come first, because it starts the HTTP layer
 * and then connects the pump that feeds the transfers.
 */
#include "delivery/FileDownloadManager.h"

#include <algorithm>
#include <chrono>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadPartial.h"
#include "delivery/FileDownloadSync.h"
#include "platform/core/Log.h"
#include "platform/io/Http.h"
#include "platform/scene/Engine.h"

namespace Lumo::Cache {

void FileDownloadManager::Awake() {
    // A later instance leaves here with pumping_ still false, so its OnDestroy does not touch the
    // frame event.
    if (!Lasting::ClaimLastingInstance())
        return;
    Downloader::ClaimInstance();
    FirstTimeSetup();
    pumpToken_ = engine().onBeginFrame.Add([] { IO::Http::Pump(); });
    pumping_ = true;
}

void FileDownloadManager::FirstTimeSetup() {
    fileDownloads.clear();
    IO::Http::Initialize();
    // Before anything reads the cache: a file whose flush a power loss may have cut short
    // must not count as cached. Its partial is then fresh to the clean-up below.
    FileDownloadSync::Instance().RecoverUnsynced(CacheUtils::Root());
    FileDownloadPartial::CleanStale(CacheUtils::Root(), std::chrono::hours(24 * kStalePartialDays));
}

void FileDownloadManager::OnDisable() {
    // A disabled manager runs no routines, so its downloads could never end. Their partials stay
    // for the next start to resume.
    AbortAll();
}

void FileDownloadManager::OnDestroy() {
    AbortAll();
    if (pumping_) {
        engine().onBeginFrame.Remove(pumpToken_);
        pumping_ = false;
    }
}

void FileDownloadManager::AbortAll() {
    // Iterates over a copy, because pausing finalizes a download and that takes it out of
    // fileDownloads through Forget.
    const auto running = fileDownloads;
    for (const auto& download : running) {
        // Checked per download, as an earlier pause may have ended this one: pausing a transfer
        // also ends the downloads that joined it.
        if (download->IsRunning())
            download->Pause();
        download->onDownloadFineshedEvent.RemoveAll();
    }
    fileDownloads.clear();
}

void FileDownloadManager::LoadFromCacheOrDownload(const std::string& onlineUrl, DownloadCallback callback) {
    bool cached = false;
    std::string path;
    try {
        cached = CacheUtils::IsFileFromUrlCached(onlineUrl);
        if (cached)
            path = CacheUtils::OnlineUrlToCachePath(onlineUrl);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        cached = false;
    }
    // The callback runs outside the try block, so an exception it throws is not mistaken for a
    // cache miss. A failed lookup, in contrast, falls through to the download.
    if (cached) {
        if (callback)
            callback(DownloadResult::Success, path);
        return;
    }
    DownloadFile(onlineUrl, std::move(callback), false, false);
}

std::shared_ptr<FileDownload> FileDownloadManager::DownloadFile(const std::string& onlineUrl,
                                                               DownloadCallback callback, bool useNotification,
                                                               bool allowResuming) {
    return StartFileDownload(onlineUrl, std::move(callback), useNotification, allowResuming);
}

std::shared_ptr<FileDownload> FileDownloadManager::StartFileDownload(const std::string& onlineUrl,
                                                                     DownloadCallback callback,
                                                                     bool useNotification,
                                                                     bool allowResuming) {
    // Auto-start is off so that the callback is attached before StartDownload runs the routine up
    // to its first wait.
    auto download = FileDownload::Create(onlineUrl, useNotification, allowResuming, false);
    if (callback)
        download->onDownloadFineshedEvent.Add(std::move(callback));
    download->StartDownload();
    return download;
}

std::shared_ptr<FileDownload> FileDownloadManager::RunningTransferOf(const std::string& cachePath) const {
    for (const auto& download : fileDownloads) {
        // Compares cache paths, not URLs, so two URLs with the same cache file match. Followers
        // are skipped, so a new download joins the one that really writes.
        if (download->IsRunning() && !download->IsFollowing() && download->localPath == cachePath)
            return download;
    }
    return nullptr;
}

void FileDownloadManager::Adopt(const std::shared_ptr<FileDownload>& download) {
    if (std::find(fileDownloads.begin(), fileDownloads.end(), download) == fileDownloads.end()) {
        fileDownloads.push_back(download);
    }
}

// May release the list's last reference, so a download that removes itself must be held elsewhere
// until this returns.
void FileDownloadManager::Forget(const FileDownload* download) {
    std::erase_if(fileDownloads,
                  [download](const std::shared_ptr<FileDownload>& d) { return d.get() == download; });
}

}  // namespace Lumo::Cache
