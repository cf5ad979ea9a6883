/*
 * Loads one experience and its files through routines that poll flags set by callbacks.
 * isCurrentlyDownloading is the handshake: a routine raises it before it starts a load, the
 * callback stores its result and lowers it, and the routine sees that at its next poll.
 * didClickStopDownload travels the other way, from the button or OnDisable to the routine.
 * ContentRoutine always runs MetaRoutine first, so its URL list comes from a fresh load. Callbacks
 * hold a Ref to the line rather than a bare pointer, since they may arrive after it is gone.
 */
#include "menus/CachingEntreeUI.h"

#include <fmt/format.h>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownload.h"
#include "delivery/FileDownloadManager.h"
#include "menus/ExperienceContent.h"
#include "platform/core/Log.h"
#include "platform/io/Image.h"
#include "platform/io/Url.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "player/StatusTextView.h"

namespace Lumo::Menus {

using Cache::DownloadResult;

namespace {

// How often a waiting routine refreshes the line and reports progress.
constexpr double kViewInterval = 0.5;

bool IsAbsoluteUri(const std::string& url) { return IO::Url::Parse(url).has_value(); }

}  // namespace

void CachingEntreeUI::OnEnable() { UpdateView(); }

void CachingEntreeUI::Start() {
    if (Cache::InternetWatcher::InternetAvailable()) {
        StartRoutine(MetaRoutine());
        return;
    }
    // The cache is asked for the URL with its extension, and the path to read is derived from that
    // same string, so both name one file.
    const std::string fileUrl = WithExperienceExtension(experienceURL);
    if (IsUrlCached(fileUrl)) {
        try {
            experience = std::make_shared<Experience>(
                Experience::LoadExperienceFromLocalFile(Cache::CacheUtils::OnlineUrlToCachePath(fileUrl)));
            numOfCachedVideos = CountCachedVideos(*experience);
        } catch (const std::exception& e) {
            StatusTextView::LogException(e);
            // Counting can throw after the experience was assigned. Dropping it here leaves no
            // half-prepared line and lets the check below start listening.
            experience.reset();
        }
        UpdateView();
    }
    // Reached with no experience both when nothing was cached and when the cached file could not
    // be read.
    if (!experience) ListenForReconnect();
}

void CachingEntreeUI::OnDisable() {
    isCurrentlyDownloading = false;
    didClickStopDownload = true;
    // The pause has to happen here: with isCurrentlyDownloading already false, ContentRoutine
    // leaves its wait loop without reaching its own Pause.
    if (fileDownload && fileDownload->IsRunning()) fileDownload->Pause();
}

void CachingEntreeUI::OnDestroy() {
    // The content routine uses this line's members but may run on another component, so it is
    // stopped through its handle and not left to end with its runner.
    contentRoutine_.Stop();
    StopListeningForReconnect();
}

void CachingEntreeUI::ListenForReconnect() {
    auto* watcher = Cache::InternetWatcher::instance();
    // Token 0 means not listening; the test keeps a line from subscribing twice.
    if (!watcher || reconnectToken_ != 0) return;
    reconnectWatcher_ = watcher;
    Ref<CachingEntreeUI> self(this);
    reconnectToken_ = watcher->didConnectToInternet.Add([self] {
        CachingEntreeUI* line = self.Get();
        // Returning here keeps the subscription, so a later connection can still start the load if
        // the line is inactive or busy now.
        if (!line || !line->IsActiveAndEnabled() || line->isCurrentlyDownloading) return;
        line->StopListeningForReconnect();
        line->StartRoutine(line->MetaRoutine());
    });
}

void CachingEntreeUI::StopListeningForReconnect() {
    // The stored pointer is only compared until it proves to be the current watcher. A watcher
    // that has been replaced is not dereferenced; its token is simply forgotten.
    if (reconnectToken_ != 0 && reconnectWatcher_ == Cache::InternetWatcher::instance() && reconnectWatcher_)
        reconnectWatcher_->didConnectToInternet.Remove(reconnectToken_);
    reconnectToken_ = 0;
    reconnectWatcher_ = nullptr;
}

const std::string& CachingEntreeUI::ExperienceName() const {
    static const std::string none;
    return experience ? experience->name : none;
}

void CachingEntreeUI::UpdateView() {
    if (downloadOrStopImage) downloadOrStopImage->sprite = isCurrentlyDownloading ? stopIcon : downloadIcon;
    if (experience) {
        if (nameText) nameText->text = experience->name;
        if (totalVideosText) totalVideosText->text = std::to_string(experience->videoSets.size()) + " Files";
        if (cachedVideosText) cachedVideosText->text = std::to_string(numOfCachedVideos) + " Cached";
        // The icon appears at the first refresh that finds it in the cache, which can be in the
        // middle of a content download; isIconLoaded stops further decoding.
        if (!isIconLoaded && IsUrlCached(experience->iconURL)) LoadIcon();
    } else if (nameText) {
        nameText->text = "fetching name...";
    }
    if (progressImage) {
        // Both conditions are needed: MetaRoutine also raises isCurrentlyDownloading, when there
        // may be no transfer to ask for progress.
        const bool transferring = isCurrentlyDownloading && fileDownload;
        progressImage->SetFillAmount(transferring ? fileDownload->GetDownloadProgress() : 0.0f);
    }
}

void CachingEntreeUI::LoadIcon() {
    if (!experience || !IsUrlCached(experience->iconURL)) return;
    IO::DecodedImage decoded = IO::LoadImageFile(Cache::CacheUtils::OnlineUrlToCachePath(experience->iconURL));
    // A failed decode leaves isIconLoaded false, so a later UpdateView tries the file again.
    if (!decoded.ok()) {
        Log::Warning(decoded.error);
        return;
    }
    if (IconImage) {
        auto sprite = UI::Sprite::Create(std::make_shared<Media::Texture>(std::move(decoded.texture)));
        IconImage->sprite = std::move(sprite);
    }
    isIconLoaded = true;
}

void CachingEntreeUI::OnClickDownloadOrStop() {
    if (isCurrentlyDownloading) {
        // Only the flag is raised here. The running routine does the stopping at its next poll, up
        // to half a second later.
        didClickStopDownload = true;
    } else {
        DownloadExperienceContent(nullptr);
    }
}

void CachingEntreeUI::DownloadExperienceMeta() { StartRoutine(MetaRoutine()); }

void CachingEntreeUI::DownloadExperienceContent(Component* origin) {
    // One content routine per line: a second request while one runs would start transfers that
    // no routine follows.
    if (contentRoutine_.IsRunning()) return;
    Component* runner = origin ? origin : this;
    // The handle is kept on the line whichever component runs the routine; the guard above and
    // OnDestroy depend on it.
    contentRoutine_ = runner->StartRoutine(ContentRoutine());
}

void CachingEntreeUI::DidDownloadExperienceFile(std::shared_ptr<Experience> loaded) {
    experience = std::move(loaded);
    // Null stands for a failed load, and MetaRoutine tests experience after its wait to tell the
    // two outcomes apart.
    downloadResult = experience ? DownloadResult::Success : DownloadResult::Error;
    isCurrentlyDownloading = false;
}

void CachingEntreeUI::DidDownloadContentFile(DownloadResult result, const std::string&) {
    // The result is kept for ContentRoutine, which reads it once the lowered flag has ended its
    // wait.
    downloadResult = result;
    isCurrentlyDownloading = false;
    // The count is of videos: an icon, a narration or a pin's picture that arrives changes it
    // not. Counting again from the cache also keeps a video shared by two sets counted as the
    // meta routine counts it.
    if (result == DownloadResult::Success && experience) numOfCachedVideos = CountCachedVideos(*experience);
}

Routine CachingEntreeUI::MetaRoutine() {
    StopListeningForReconnect();
    downloadResult = DownloadResult::InProgress;
    // The flags are set before the load starts. Were the callback to run before the call returns,
    // raising the flag afterwards would leave the loop below waiting for an answer already given.
    isCurrentlyDownloading = true;
    didClickStopDownload = false;
    Ref<CachingEntreeUI> self(this);
    Experience::LoadExperienceFromURL(
        experienceURL,
        [self](std::shared_ptr<Experience> loaded, const std::string&) {
            if (CachingEntreeUI* line = self.Get()) line->DidDownloadExperienceFile(std::move(loaded));
        },
        false);
    while (isCurrentlyDownloading && !didClickStopDownload) {
        UpdateView();
        co_await WaitForSeconds(kViewInterval);
    }
    if (!experience) {
        // A stop by the user also ends up here without an experience, but is not logged as an
        // error.
        if (!didClickStopDownload) Log::Error("Something went wrong with the downlaod :(");
        UpdateView();
        co_return;
    }
    numOfCachedVideos = CountCachedVideos(*experience);
    UpdateView();
}

Routine CachingEntreeUI::ContentRoutine() {
    // The awaited routine finishes completely first, so the experience and the cached count are up
    // to date before any transfer starts.
    co_await MetaRoutine();
    if (!experience) co_return;
    // The experience may be replaced while transfers run (a meta routine started meanwhile):
    // the routine keeps the one it started with.
    const std::shared_ptr<Experience> current = experience;
    const std::string name = current->name;
    downloadResult = DownloadResult::InProgress;
    didClickStopDownload = false;
    hadFailure_ = false;
    bool offline = false;
    Ref<CachingEntreeUI> self(this);

    for (const std::string& url : ExperienceContentUrls(*current)) {
        // Asked again before each file, so a connection lost midway ends the run instead of
        // failing every remaining file in turn.
        if (!Cache::InternetWatcher::InternetAvailable()) {
            offline = true;
            break;
        }
        if (didClickStopDownload) break;
        // An empty URL is skipped and does not count as a failure.
        if (url.empty()) continue;
        if (!IsAbsoluteUri(url)) {
            // A malformed URL marks the run as failed but does not end it; the pause holds back
            // the next progress text for a second.
            hadFailure_ = true;
            StatusTextView::TryWriteText("Bad Video URL: " + url, 1, LogType::Error);
            co_await WaitForSeconds(1);
            continue;
        }
        auto* manager = Cache::FileDownloadManager::instance();
        if (!manager) {
            hadFailure_ = true;
            Log::Error("No download manager to download " + UrlFileName(url));
            break;
        }
        // Raised before the transfer starts, for the same reason as in MetaRoutine: the callback
        // lowers it.
        isCurrentlyDownloading = true;
        fileDownload = manager->StartFileDownload(
            url,
            [self](DownloadResult result, const std::string& path) {
                if (CachingEntreeUI* line = self.Get()) line->DidDownloadContentFile(result, path);
            },
            false, true);
        const std::string fileName = UrlFileName(url);
        // Two ways out: the callback lowers the flag, or a stop is seen here, which pauses the
        // transfer and lowers the flag itself.
        while (isCurrentlyDownloading) {
            if (didClickStopDownload) {
                if (fileDownload) fileDownload->Pause();
                isCurrentlyDownloading = false;
                break;
            }
            UpdateView();
            const float progress = fileDownload ? fileDownload->GetDownloadProgress() : 0.0f;
            // Progress is a fraction, so 0.425 is shown as 42.5%.
            StatusTextView::TryWriteText(
                fmt::format("Downloading : {} : {} : {:.1f}%", name, fileName, progress * 100.0f), 1, LogType::Log);
            co_await WaitForSeconds(kViewInterval);
        }
        if (didClickStopDownload) break;
        // A transfer shared with another screen can also be paused from there: the file is not
        // here, which is a failure of this line as much as an error is.
        if (downloadResult == DownloadResult::Error || downloadResult == DownloadResult::UserAborted)
            hadFailure_ = true;
    }
    // Letting go of the last transfer empties the progress bar and leaves OnDisable nothing old to
    // pause.
    fileDownload.reset();

    // The order ranks the outcomes: a stop hides failures, and a failure hides a lost connection.
    // If the second of five files fails and the connection drops before the fourth, the error
    // message is shown.
    if (didClickStopDownload) {
        StatusTextView::TryWriteText("Stopped downloading " + name, 1, LogType::Warning);
    } else if (hadFailure_) {
        StatusTextView::TryWriteText("There was an error downloading some videos " + name, 1, LogType::Error);
    } else if (offline) {
        StatusTextView::TryWriteText("No Internet Available, Can't Download " + name, 1, LogType::Error);
    } else {
        StatusTextView::TryWriteText("Did download all videos for " + name, 1, LogType::Warning);
    }
    UpdateView();
    // The routine still counts as running during this second, so a new content request is ignored
    // until it is over.
    co_await WaitForSeconds(1);
}

}  // namespace Lumo::Menus
