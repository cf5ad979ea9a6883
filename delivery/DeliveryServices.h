// What the loaders need of the content-delivery components: the packed asset sources, the
// downloader and the internet watcher, each reached through its registered instance.
//
// The components that provide them (the asset-sources controller, the download manager and
// the network watcher) derive from these classes and register themselves when they are
// created; until one is registered the loaders take their "not available" paths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delivery/DownloadResult.h"
#include "platform/core/Event.h"

namespace Lumo::Media {
struct VideoClip;
}

namespace Lumo::Cache {

class FileDownload;

template <class T>
class ServiceRegistration {
public:
    static T* instance() { return current_; }

protected:
    void RegisterService() { current_ = static_cast<T*>(this); }
    ~ServiceRegistration() {
        if (current_ == static_cast<T*>(this)) current_ = nullptr;
    }

private:
    static inline T* current_ = nullptr;
};

class AssetSource : public ServiceRegistration<AssetSource> {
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

class Downloader : public ServiceRegistration<Downloader> {
public:
    virtual ~Downloader() = default;
    // Starts a download of the URL into its cache file; the callback hears how it ended.
    virtual std::shared_ptr<FileDownload> DownloadFile(const std::string& onlineUrl, DownloadCallback callback,
                                                       bool useNotification, bool allowResuming) = 0;
};

class InternetWatcher : public ServiceRegistration<InternetWatcher> {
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
