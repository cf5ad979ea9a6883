// Where a video set's video is played from: a packed clip, the cached file or the online URL.
#include "content/ToolRuntime.h"
#include "content/VideoSet.h"
#include "delivery/CacheUtils.h"
#include "delivery/DeliveryServices.h"
#include "platform/io/Files.h"
#include "platform/io/Url.h"
#include "platform/media/VideoPlayer.h"
#include "player/MultiMediaController.h"

namespace Lumo {

std::string VideoSet::VideoURL() const {
    const std::string active = ActiveURL();
    const MultiMediaController* controller = MultiMediaController::instance();
    const bool useOnline = controller ? controller->useOnline : true;
    const bool tool = ToolRuntime::isRunning;
    if (!useOnline || tool) {
        std::string cachePath;
        try {
            cachePath = Cache::CacheUtils::OnlineUrlToCachePath(active, false);
        } catch (const IO::UrlError&) {
            // Not a URL: nothing can be cached for it; the player reports it when it fails.
        }
        if (!cachePath.empty() && IO::Files::FileExists(cachePath)) return Cache::CacheUtils::AddPrefix(cachePath);
        if (tool) return toolVideoPath;
    }
    return active;
}

std::shared_ptr<Media::VideoClip> VideoSet::VideoClip() const {
    Cache::AssetSource* assets = Cache::AssetSource::instance();
    if (!assets) return nullptr;
    std::string endpoint;
    try {
        endpoint = Cache::CacheUtils::OnlineURLToEndpointPath(ActiveURL());
    } catch (const IO::UrlError&) {
        return nullptr;
    }
    if (endpoint.empty()) return nullptr;
    if (auto clip = assets->TryGetVideoClipFromObbAssetBundle(endpoint)) return clip;
    return assets->TryGetVideoClip(endpoint);
}

}  // namespace Lumo
