// What the loaders need of the content-delivery components: the packed asset sources, the
// downloader and the internet watcher, each reached through its registered instance.
//
// The components that provide them (the asset-sources controller, the download manager and
// the network watcher) derive from these classes and claim the service's instance when they
// become their own; until one has, the loaders take their "not available" paths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delivery/DownloadResult.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace Lumo::Media {
struct VideoClip;
}

namespace Lumo::Cache {

class FileDownload;

class AssetSource : public Singleton<AssetSource, SingletonPolicy::LatestWins> {
public:
    using BytesCallback = std::function<void(std::optional<std::vector<std::uint8_t>> bytes)>;
    virtual ~AssetSource() = default;

    // Set after a streaming-assets read of an experience failed; cleared after one succeeded.
    bool loadFromStreamingAssetsHasFailedOnce = false;

    // Answers later with the bytes of the file at the endpoint path, or with none.
    virtual void loadFileDataFromStreamingAssets(const std::string& endpoint, BytesCallback callback) = 0;
    // A video clip from the expansion bundles, or null.
    virtual std::shared_ptr<Media::VideoClip> TryGetVideoClipFromObbAssetBundle(const std::string& endpointPath) = 0;
    // A built-in video clip, or null.
    virtual std::shared_ptr<Media::VideoClip> TryGetVideoClip(const std::string& endpointPath) = 0;
};

class Downloader : public Singleton<Downloader, SingletonPolicy::LatestWins> {
public:
    virtual ~Downloader() = default;
    // Starts a download of the URL into its cache file; the callback hears how it ended.
    virtual std::shared_ptr<FileDownload> DownloadFile(const std::string& onlineUrl, DownloadCallback callback,
                                                       bool useNotification, bool allowResuming) = 0;
};

class InternetWatcher : public Singleton<InternetWatcher, SingletonPolicy::LatestWins> {
public:
    virtual ~InternetWatcher() = default;
    // Whether the content store answered the last probe; false while no watcher runs.
    static bool InternetAvailable() { return instance() ? instance()->internetAvailable_ : false; }
    // Raised after every successful probe.
    Event<> didConnectToInternet;

protected:
    bool internetAvailable_ = false;
};

}  // namespace Lumo::Cache
