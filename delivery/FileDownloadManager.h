// FileDownloadManager: the one component that owns every file download, hands out a URL's file
// from the cache or from the network, and runs the transfer routines.
//
// The first manager lives for the whole run (a later one destroys its own object) and registers
// itself as the loaders' Downloader. It connects the HTTP layer's Http::Pump to the engine's
// onBeginFrame, so received data reaches the downloads at the start of each frame. When it is
// disabled or destroyed (the player quits) it pauses every download still running, keeping their
// partial files for the next start; their listeners hear UserAborted.
//
// At start-up, before anything reads the cache, it turns the cache files whose flush to disk an
// earlier run did not finish back into partials (FileDownloadSync::RecoverUnsynced), so their
// next download verifies them, and it removes the partial files that no download has touched
// for kStalePartialDays, so abandoned downloads do not fill the cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "delivery/DeliveryServices.h"
#include "delivery/FileDownload.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo::Cache {

class FileDownloadManager : public Component,
                            public Downloader,
                            public Singleton<FileDownloadManager, SingletonPolicy::FirstLives> {
public:
    // The component's own single instance, beside the service instance it also claims.
    using Lasting = Singleton<FileDownloadManager, SingletonPolicy::FirstLives>;

    // Seconds after the request was sent within which an ended transfer must have an outcome.
    float connectionTimeOut = 10;
    // libcurl's time-outs of every download request: for making the connection, and for a
    // transfer (or a wait for the answer) in which no byte arrives.
    float connectTimeOut = 10;
    float noDataTimeOut = 30;
    // Age after which an untouched partial file is removed at start-up.
    static constexpr int kStalePartialDays = 7;
    // The downloads that have started and are not finalized.
    std::vector<std::shared_ptr<FileDownload>> fileDownloads;

    static FileDownloadManager* instance() { return Lasting::instance(); }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A cached URL calls back at once, synchronously, with (Success, cache path); otherwise the
    // URL is downloaded without notification and without resuming.
    void LoadFromCacheOrDownload(const std::string& onlineUrl, DownloadCallback callback);
    // Creates the download, puts the callback on its completion event and starts it.
    std::shared_ptr<FileDownload> DownloadFile(const std::string& onlineUrl, DownloadCallback callback,
                                               bool useNotification, bool allowResuming) override;
    // DownloadFile that hands back the download, for callers that follow or pause it.
    std::shared_ptr<FileDownload> StartFileDownload(const std::string& onlineUrl, DownloadCallback callback,
                                                    bool useNotification, bool allowResuming);
    // Starts the HTTP layer (its transfer thread; certificates are always verified against the
    // system's store) and empties the list.
    void FirstTimeSetup();

    // The running transfer that writes that cache file; null when none does.
    std::shared_ptr<FileDownload> RunningTransferOf(const std::string& cachePath) const;

    // Used by FileDownload: a download joins the list when it starts and leaves when finalized.
    void Adopt(const std::shared_ptr<FileDownload>& download);
    void Forget(const FileDownload* download);

private:
    void AbortAll();

    ListenerToken pumpToken_ = 0;
    bool pumping_ = false;
};

}  // namespace Lumo::Cache
