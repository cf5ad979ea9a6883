/*
 * Takes a content file from the cache or the network and hands its local path to the reader of its
 * kind. LoadFromCacheOrNetwork chooses the source: a cached file goes straight to readAndAnswer,
 * while a network load goes through Download and comes back in AnswerDownload. Failures end in
 * kind.fail, with the location in front of the reason. The url and the kind are copied into the
 * callbacks, so the caller's own objects need not outlive the call.
 */
#include "content/ContentFileLoad.h"

#include "delivery/CacheUtils.h"
#include "delivery/DeliveryServices.h"
#include "player/StatusTextView.h"

namespace Lumo::Content {

namespace {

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
    // Error lands here, and so does a number outside the enumerators, which a caller that casts a
    // plain int can pass.
    return "the download failed";
}

// Without notification and without resuming: a content file is small and read whole.
void Download(const std::string& url, const FileKind& kind) {
    Cache::Downloader* downloader = Cache::Downloader::instance();
    // Tested again here because the reconnect listener calls this later than the test made when it
    // was registered.
    if (!downloader) {
        kind.fail(url + ": nothing can download it");
        return;
    }
    downloader->DownloadFile(
        url, [kind, url](Cache::DownloadResult result, const std::string& localPath) {
            AnswerDownload(result, localPath, url, kind);
        },
        false, false);
}

}  // namespace

std::string WithFileExtension(std::string path, std::string_view extension) {
    // The match is case-sensitive and a second pass changes nothing: for ".lumo", "a.lumo" stays
    // and "a.LUMO" becomes "a.LUMO.lumo".
    if (!path.ends_with(extension))
        path += extension;
    return path;
}

void LoadFromCacheOrNetwork(const std::string& url, bool forceDownload, const FileKind& kind) {
    // Read once so that both tests below agree. A forced load of a cached file without internet
    // gives false || (true && false), so the cached copy is read.
    const bool internet = Cache::InternetWatcher::InternetAvailable();
    if (!Cache::CacheUtils::IsFileFromUrlCached(url) || (forceDownload && internet)) {
        if (internet && Cache::Downloader::instance()) {
            Log::Info("Downloading " + kind.word);
            Download(url, kind);
            return;
        }
        Cache::InternetWatcher* watcher = Cache::InternetWatcher::instance();
        if (watcher && Cache::Downloader::instance()) {
            // Deliver once when the content store answers again; the watcher raises its
            // notification after every probe, and a second delivery would load the file again.
            auto token = std::make_shared<ListenerToken>(0);
            *token = watcher->didConnectToInternet.Add([url, kind, token] {
                if (Cache::InternetWatcher* w = Cache::InternetWatcher::instance()) {
                    w->didConnectToInternet.Remove(*token);
                }
                Download(url, kind);
            });
        }
        Log::Error("No internet to download " + kind.word + " and no cache :(");
        StatusTextView::TryWriteText("No internet and no cache :(", 5, LogType::Error);
        kind.fail(url + ": there is no internet and no cached copy");
        return;
    }

    Log::Info("Loading " + kind.word + " from cache");
    kind.readAndAnswer(Cache::CacheUtils::OnlineUrlToCachePath(url, false));
}

void AnswerDownload(Cache::DownloadResult result, const std::string& localPath, const std::string& url,
                    const FileKind& kind) {
    if (result == Cache::DownloadResult::Success) {
        kind.readAndAnswer(localPath);
    } else {
        // With an empty url the local path names the file, for example "a.lumo: the download was
        // cancelled".
        kind.fail((url.empty() ? localPath : url) + ": " + DescribeDownloadResult(result));
    }
}

}  // namespace Lumo::Content
