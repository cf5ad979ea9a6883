/*
 * Turns a picture's URL into a texture, either directly from packed assets or through the download
 * manager and a callback. Both ways end in the same decoding step, so a damaged picture gives no
 * texture on either.
 */
#include "player/pins/PinImageLoader.h"

#include <exception>
#include <utility>

#include "delivery/AssetsCacheController.h"
#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadEvents.h"
#include "delivery/FileDownloadManager.h"
#include "platform/io/Image.h"
#include "platform/scene/Component.h"

namespace Lumo {

PinImageAnswer DecodePinImage(const std::string& path) {
    IO::DecodedImage decoded = IO::LoadImageFile(path);
    PinImageAnswer answer;
    // On failure result keeps its default, Error, beside the decoder's message.
    if (!decoded.ok()) {
        answer.error = decoded.error;
        return answer;
    }
    answer.result = Cache::DownloadResult::Success;
    answer.texture = std::make_shared<Media::Texture>(std::move(decoded.texture));
    return answer;
}

std::shared_ptr<Media::Texture> FindPackedPinImage(const std::string& url) {
    auto* assets = Cache::AssetsCacheController::instance();
    if (!assets || url.empty())
        return nullptr;
    std::string endpoint;
    try {
        endpoint = Cache::CacheUtils::OnlineURLToEndpointPath(url);
    } catch (const std::exception&) {
        // Not a URL the packed sources could hold; the downloader reports it.
        return nullptr;
    }
    // The built-in resources are asked first; the expansion bundle is opened only when they lack
    // the picture.
    auto image = assets->TryGetAssetFromResources<Cache::PackedImage>(endpoint);
    if (!image)
        image = assets->TryGetAssetFromObbAssetBundle<Cache::PackedImage>(endpoint);
    if (!image)
        return nullptr;
    PinImageAnswer answer = DecodePinImage(image->path);
    return answer.texture;
}

bool LoadPinImage(const std::string& url, Ref<Component> owner, PinImageCallback callback) {
    auto* downloads = Cache::FileDownloadManager::instance();
    if (!downloads)
        return false;
    downloads->LoadFromCacheOrDownload(
        url, [owner, callback = std::move(callback)](Cache::DownloadResult result, const std::string& path) {
            // Tested before decoding, so no work is spent on an owner that is gone.
            if (!owner)
                return;
            PinImageAnswer answer;
            if (result == Cache::DownloadResult::Success)
                answer = DecodePinImage(path);
            else
                answer.error = Cache::DownloadResultName(result);
            // Overwrites the decoder's verdict: a finished download that will not decode reports
            // Success with an error text and no texture. Callers must therefore test texture, not
            // result.
            answer.result = result;
            callback(answer);
        });
    return true;
}

}  // namespace Lumo
