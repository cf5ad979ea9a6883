// Loading an experience by its online URL: packed streaming assets first, then the cache, then
// the network through the downloader when the internet watcher reports the internet.
#include <memory>

#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "delivery/DeliveryServices.h"
#include "platform/core/Log.h"
#include "platform/io/Json.h"
#include "player/StatusTextView.h"

namespace Lumo {

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A damaged file is reported and answered with null and the reason, so the caller's failure
// path runs.
void ReadOrReport(const std::string& path, const Experience::ExperienceLoadFromURLCallback& callback) {
    std::shared_ptr<Experience> experience;
    std::string failure;
    try {
        experience = std::make_shared<Experience>(Experience::LoadExperienceFromLocalFile(path));
    } catch (const std::exception& e) {
        Log::Error("Failed to read experience " + path + ": " + e.what());
        failure = path + ": " + e.what();
    }
    callback(std::move(experience), failure);
}

const char* DescribeDownloadResult(Cache::DownloadResult result) {
    switch (result) {
        case Cache::DownloadResult::InProgress:
            return "the download did not finish";
        case Cache::DownloadResult::Success:
            return "the download succeeded";
        case Cache::DownloadResult::AlreadyCached:
            return "the download was answered from the cache";
        case Cache::DownloadResult::UserAborted:
            return "the download was cancelled";
        case Cache::DownloadResult::Error:
            break;
    }
    return "the download failed";
}

void Download(const std::string& url, const Experience::ExperienceLoadFromURLCallback& callback) {
    Cache::Downloader* downloader = Cache::Downloader::instance();
    if (!downloader) {
        callback(nullptr, url + ": nothing can download it");
        return;
    }
    downloader->DownloadFile(
        url,
        [callback, url](Cache::DownloadResult result, const std::string& localPath) {
            Experience::DidDownLoadExperienceFromURL(static_cast<int>(result), localPath, callback, url);
        },
        false, false);
}

}  // namespace

void Experience::LoadExperienceFromURL(std::string url, ExperienceLoadFromURLCallback callback, bool forceDownload) {
    if (!EndsWith(url, ".lumo")) url += ".lumo";

    Cache::AssetSource* assets = Cache::AssetSource::instance();
    if (assets && !assets->loadFromStreamingAssetsHasFailedOnce) {
        const std::string endpoint = Cache::CacheUtils::OnlineURLToEndpointPath(url);
        assets->loadFileDataFromStreamingAssets(
            endpoint, [url, callback, forceDownload](std::optional<std::vector<std::uint8_t>> bytes) {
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
                        callback(experience, {});
                        return;
                    }
                }
                if (StatusTextView* status = StatusTextView::instance()) {
                    status->WriteText("Failed to read experience from streamingAssets", 1, LogType::Warning);
                }
                if (source) source->loadFromStreamingAssetsHasFailedOnce = true;
                LoadExperienceFromURL(url, callback, forceDownload);
            });
        return;
    }

    const bool internet = Cache::InternetWatcher::InternetAvailable();
    if (!Cache::CacheUtils::IsFileFromUrlCached(url) || (forceDownload && internet)) {
        if (internet && Cache::Downloader::instance()) {
            Log::Info("Downloading experience");
            Download(url, callback);
            return;
        }
        Cache::InternetWatcher* watcher = Cache::InternetWatcher::instance();
        if (watcher && Cache::Downloader::instance()) {
            // Deliver once when the content store answers again; the watcher raises its
            // notification after every probe, and a second delivery would reload the experience.
            auto token = std::make_shared<ListenerToken>(0);
            *token = watcher->didConnectToInternet.Add([url, callback, token] {
                if (Cache::InternetWatcher* w = Cache::InternetWatcher::instance()) {
                    w->didConnectToInternet.Remove(*token);
                }
                Download(url, callback);
            });
        }
        Log::Error("No internet to download experience and no cache :(");
        StatusTextView::TryWriteText("No internet and no cache :(", 5, LogType::Error);
        callback(nullptr, url + ": there is no internet and no cached copy");
        return;
    }

    Log::Info("Loading experience from cache");
    ReadOrReport(Cache::CacheUtils::OnlineUrlToCachePath(url, false), callback);
}

void Experience::DidDownLoadExperienceFromURL(int result, const std::string& localPath,
                                              ExperienceLoadFromURLCallback callback, const std::string& url) {
    const auto outcome = static_cast<Cache::DownloadResult>(result);
    if (outcome == Cache::DownloadResult::Success) {
        ReadOrReport(localPath, callback);
    } else {
        callback(nullptr, (url.empty() ? localPath : url) + ": " + DescribeDownloadResult(outcome));
    }
}

}  // namespace Lumo
