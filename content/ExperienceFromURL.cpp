// Loading an experience by its online URL: packed streaming assets first, then the cache or the
// network through the loader that all content files share (ContentFileLoad.h).
#include <memory>

#include "content/ContentFileLoad.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "delivery/DeliveryServices.h"
#include "platform/core/Log.h"
#include "platform/io/Json.h"
#include "player/StatusTextView.h"

namespace Lumo {

namespace {

// Exceptions from LoadExperienceFromLocalFile are caught inside the kind and become a null answer.
// A local path without ".lumo" gets it appended before the read.
Content::FileKind ExperienceFile(Experience::ExperienceLoadFromURLCallback callback) {
    return Content::MakeFileKind<Experience>("experience", &Experience::LoadExperienceFromLocalFile,
                                             std::move(callback));
}

}  // namespace

// Runs in up to two passes. The first asks the streaming assets; if they give no usable
// experience, their callback sets the failure flag and calls this method again, which then skips
// the assets and goes to the cache or the network. The flag sits on the shared AssetSource, so
// later loads of other URLs skip the assets too while it is set.
void Experience::LoadExperienceFromURL(std::string url, ExperienceLoadFromURLCallback callback, bool forceDownload) {
    url = WithExperienceExtension(std::move(url));

    Cache::AssetSource* assets = Cache::AssetSource::instance();
    if (assets && !assets->loadFromStreamingAssetsHasFailedOnce) {
        const std::string endpoint = Cache::CacheUtils::OnlineURLToEndpointPath(url);
        assets->loadFileDataFromStreamingAssets(
            endpoint, [url, callback, forceDownload](std::optional<std::vector<std::uint8_t>> bytes) {
                // Fetched again rather than captured, and tested for null before each use.
                Cache::AssetSource* source = Cache::AssetSource::instance();
                if (bytes && !bytes->empty()) {
                    std::string text(bytes->begin(), bytes->end());
                    std::shared_ptr<Experience> experience;
                    try {
                        experience = std::make_shared<Experience>(IO::Json::Parse<Experience>(text));
                    } catch (const std::exception& e) {
                        Log::Error("Failed to read experience from streamingAssets: " + std::string(e.what()));
                    }
                    if (experience) {
                        if (source) source->loadFromStreamingAssetsHasFailedOnce = false;
                        // Called outside the try block, so an exception from the callback is not
                        // mistaken for a damaged file.
                        callback(experience, {});
                        return;
                    }
                }
                if (StatusTextView* status = StatusTextView::instance()) {
                    status->WriteText("Failed to read experience from streamingAssets", 1, LogType::Warning);
                }
                // Must come before the call below: with the flag still false and the source
                // present, that call would ask the streaming assets again and could loop.
                if (source) source->loadFromStreamingAssetsHasFailedOnce = true;
                LoadExperienceFromURL(url, callback, forceDownload);
            });
        return;
    }

    Content::LoadFromCacheOrNetwork(url, forceDownload, ExperienceFile(std::move(callback)));
}

void Experience::DidDownLoadExperienceFromURL(int result, const std::string& localPath,
                                              ExperienceLoadFromURLCallback callback, const std::string& url) {
    // A number that matches no DownloadResult is answered as a failed download.
    Content::AnswerDownload(static_cast<Cache::DownloadResult>(result), localPath, url,
                            ExperienceFile(std::move(callback)));
}

}  // namespace Lumo
