/*
 * Shows a list of experience files with their cache state, and downloads or deletes the ticked
 * ones together with their media. URLs and lines are paired by index. A download batch is one
 * routine in two passes: it loads the ticked experience files, then transfers the videos and
 * accompaniments of those that loaded. Loads and transfers answer through callbacks, which clear
 * isCurrentlyDownloading while the routine polls it; counters tell a current answer from a late
 * one. The stop flag is looked at between steps, and the controls stay locked until the batch ends
 * or the component is disabled.
 */
#include "delivery/DownloadLumoFilesAndVideosController.h"

#include <cstdio>
#include <set>

#include "delivery/CacheUtils.h"
#include "delivery/DeliveryServices.h"
#include "delivery/ExperienceFiles.h"
#include "delivery/FileDownload.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadPartial.h"
#include "delivery/LoggedUrl.h"
#include "platform/core/Log.h"
#include "platform/io/Url.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/StatusTextView.h"

namespace Lumo {

namespace {

void Status(const std::string& text, float duration, LogType type) {
    StatusTextView::TryWriteText(text, duration, type);
}

std::string Percent(float progress) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(progress) * 100.0);
    return text;
}

// The last path segment as the URL writes it, escapes included.
std::string LastSegment(const std::string& url) {
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the URL's cache file is there; a malformed URL has none, said once as a warning.
bool IsCachedOrWarn(const std::string& url) {
    try {
        return Cache::CacheUtils::IsFileFromUrlCached(url);
    } catch (const std::exception&) {
        Log::Warning("Skipping malformed URL: " + Cache::UrlForLog(url));
        return false;
    }
}

}  // namespace

void DownloadLumoFilesAndVideosController::Start() {
    StartRoutine(ShowAfterFirstFrame());
}

Routine DownloadLumoFilesAndVideosController::ShowAfterFirstFrame() {
    co_await EndOfFrame();
    UpdateView();
}

void DownloadLumoFilesAndVideosController::OnDisable() {
    // The routines are gone already; the transfer would otherwise run on with nobody to end it.
    PauseTransfer();
    // A batch cut off here no longer reaches its own unlocking, so the controls are given back
    // now. Without a lock the list is empty and nothing changes.
    SetControlsLocked(false);
}

// Null when there is no parent, no line at that index or no toggle in the line; IsLineTicked takes
// each of these as not ticked.
UI::Toggle* DownloadLumoFilesAndVideosController::LineToggle(size_t index) const {
    if (!entreesParent || index >= entreesParent->children().size())
        return nullptr;
    return entreesParent->children()[index]->GetComponentInChildren<UI::Toggle>();
}

bool DownloadLumoFilesAndVideosController::IsLineTicked(size_t index) const {
    const UI::Toggle* toggle = LineToggle(index);
    return toggle && toggle->isOn();
}

void DownloadLumoFilesAndVideosController::SetLineText(size_t index, const std::string& childName,
                                                       const std::string& text) const {
    if (!entreesParent || index >= entreesParent->children().size())
        return;
    for (SceneObject* child : entreesParent->children()[index]->children()) {
        if (child->name() != childName)
            continue;
        if (auto* label = child->GetComponent<UI::Text>())
            label->text = text;
        // The search ends at the first child of that name, whether or not it carries a text
        // component.
        return;
    }
}

void DownloadLumoFilesAndVideosController::UpdateView() {
    if (!entreesParent)
        return;
    const auto& lines = entreesParent->children();
    // All lines are hidden first, so those beyond the end of the URL list stay hidden.
    for (SceneObject* line : lines) line->SetActive(false);
    for (size_t i = 0; i < lumoFileURLs.size(); ++i) {
        const std::string& url = lumoFileURLs[i];
        // There is no line left for this URL. The loop goes on rather than ending, so that each
        // further URL without a line is named in the log.
        if (i >= lines.size()) {
            Log::Warning("No line to show " + Cache::UrlForLog(url));
            continue;
        }
        lines[i]->SetActive(true);
        // An experience counts as complete when its file is cached, could be read and none of its
        // videos is missing; accompaniments are not looked at. With two of five videos absent the
        // line says "Download 2". Without a cached experience file the videos are unknown and the
        // number stays 0.
        bool complete = false;
        int missing = 0;
        if (IsCachedOrWarn(url)) {
            try {
                for (const std::string& video :
                     VideoUrlsOfCachedExperience(Cache::CacheUtils::OnlineUrlToCachePath(url))) {
                    if (!IsCachedOrWarn(video))
                        ++missing;
                }
                complete = missing == 0;
            } catch (const std::exception& e) {
                Log::Warning("Could not read the cached experience " + Cache::UrlForLog(url) + ": " + e.what());
            }
        }
        SetLineText(i, "Status", complete ? std::string("Cached") : "Download " + std::to_string(missing));
        SetLineText(i, "Url", LastSegment(url));
    }
}

// Remembers the video URLs of each experience file by path, so that refreshing the view does not
// parse unchanged files again. An entry holds as long as both the size and the write time of the
// file are the same. When either cannot be read, the file is parsed and nothing is remembered.
std::vector<std::string> DownloadLumoFilesAndVideosController::VideoUrlsOfCachedExperience(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const auto time = error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, error);
    const auto known = cachedExperienceVideos_.find(path);
    if (!error && known != cachedExperienceVideos_.end() && known->second.size == size && known->second.time == time)
        return known->second.videoUrls;
    // The outdated entry goes before the parse, so a parse that raises leaves no old list behind.
    cachedExperienceVideos_.erase(path);
    // A file that can't be read raises here and is read again next time.
    const Experience experience = Experience::LoadExperienceFromLocalFile(path);
    std::vector<std::string> videoUrls;
    for (const VideoSet& set : experience.videoSets) videoUrls.push_back(set.onlineVideoURL);
    if (!error)
        cachedExperienceVideos_[path] = {.size = size, .time = time, .videoUrls = videoUrls};
    return videoUrls;
}

// Locking notes just the controls that were usable at that moment, and unlocking gives back
// exactly those. A control that was already disabled for another reason is therefore not switched
// on by the end of a batch. The stop button is locked with the others and then released, so it
// stays usable throughout.
void DownloadLumoFilesAndVideosController::SetControlsLocked(bool locked) {
    if (!locked) {
        for (const Ref<UI::Selectable>& control : lockedControls_) {
            // A control may have gone away during the batch, so each reference is tested before
            // use.
            if (control)
                control->interactable = true;
        }
        lockedControls_.clear();
        return;
    }
    auto lock = [this](UI::Selectable* control) {
        if (control->interactable) {
            control->interactable = false;
            lockedControls_.emplace_back(control);
        }
    };
    for (UI::Button* button : engine().FindObjectsOfType<UI::Button>()) lock(button);
    for (UI::Toggle* toggle : engine().FindObjectsOfType<UI::Toggle>()) lock(toggle);
    if (stopButton)
        stopButton->interactable = true;
}

void DownloadLumoFilesAndVideosController::PauseTransfer() {
    // Pausing calls the completion handler at once; the local keeps the download alive meanwhile.
    if (auto transfer = std::exchange(transfer_, nullptr); transfer && transfer->IsRunning())
        transfer->Pause();
}

void DownloadLumoFilesAndVideosController::OnClickDownloadSelected() {
    // A second click must not start another batch: two would share the flags, the counters and the
    // list of loaded experiences.
    if (batch_.IsRunning())
        return;
    batch_ = StartRoutine(DownloadSelected());
}

// The first pass collects the loaded experiences in downloadedExperiences, the second takes their
// media. A bad URL or a failed load is reported and the pass goes on with the next line. A stop
// ends the pass it falls in and skips what follows, but the routine still runs to its last lines,
// where the view is refreshed and the controls are unlocked.
Routine DownloadLumoFilesAndVideosController::DownloadSelected() {
    SetControlsLocked(true);
    didClickStopDownload = false;
    downloadedExperiences.clear();
    errorDownloadingFiles = false;
    // Covers the whole first pass, whereas errorDownloadingFiles is reset for each experience in
    // the second.
    batchHadFailure_ = false;

    for (size_t i = 0; i < lumoFileURLs.size(); ++i) {
        if (!IsLineTicked(i))
            continue;
        // A copy, because the routine is suspended while the file loads and the list could change
        // in the meantime.
        const std::string url = lumoFileURLs[i];
        if (!Cache::IsWellFormedAbsoluteUrl(url)) {
            Status("BAD URL: " + Cache::UrlForLog(url), 1, LogType::Error);
            batchHadFailure_ = true;
            co_await WaitForSeconds(errorWaitTime);
        } else {
            co_await DownloadExperienceFile(url);
        }
        UpdateView();
        if (didClickStopDownload)
            break;
    }
    if (!didClickStopDownload) {
        if (batchHadFailure_)
            Status("There was an error downloading some lumo files", 1, LogType::Error);
        else
            Status("Did download all lumo files", 1, LogType::Warning);
    }
    co_await WaitForSeconds(msgLongWaitTime);

    // The second pass walks over its own copy, so changes to the member during the waits cannot
    // invalidate the loop.
    const std::vector<Experience> experiences = downloadedExperiences;
    for (const Experience& experience : experiences) {
        if (didClickStopDownload)
            break;
        co_await DownloadMedia(experience);
    }
    UpdateView();
    SetControlsLocked(false);
}

Routine DownloadLumoFilesAndVideosController::DownloadExperienceFile(std::string url) {
    // A failed load must not take the experience of the line before it.
    currentlyDownloadedExperience.reset();
    const std::string shown = Cache::UrlForLog(url);
    if (IsCachedOrWarn(url))
        Status("Downloading Cached file again: " + shown, 1, LogType::Log);
    else
        Status("Downloading : " + shown, 100, LogType::Log);

    // Set before the load is started, because an answer that arrives during the call clears it.
    // Set afterwards, it would undo that answer and the loop below would go on waiting.
    isCurrentlyDownloading = true;
    // An answer to an earlier load (one a stop left behind) is not this line's.
    const int load = ++experienceLoad_;
    Ref<DownloadLumoFilesAndVideosController> self(this);
    Experience::LoadExperienceFromURL(
        url,
        [self, load](std::shared_ptr<Experience> experience, const std::string&) {
            // The answer may come after a stop has ended the wait, or after the component is gone.
            // With load 3 running, an answer to load 2 fails the comparison and is dropped.
            if (self && self->experienceLoad_ == load)
                self->DidDownloadExperienceFile(std::move(experience));
        },
        true);
    while (isCurrentlyDownloading && !didClickStopDownload) co_await WaitForSeconds(0.1);

    // The stop is asked about first: a stopped line is neither collected nor counted as a failure,
    // whatever else has happened. Otherwise an experience that is still empty means that the load
    // failed.
    if (didClickStopDownload) {
        Status("User stopped download", 3, LogType::Warning);
        co_await WaitForSeconds(errorWaitTime);
    } else if (currentlyDownloadedExperience) {
        downloadedExperiences.push_back(*currentlyDownloadedExperience);
        co_await WaitForSeconds(msgShortWaitTime);
    } else {
        Status("Somewthing whent wrong with: " + shown, 10, LogType::Error);
        batchHadFailure_ = true;
        co_await WaitForSeconds(errorWaitTime);
        co_await WaitForSeconds(msgShortWaitTime);
    }
}

void DownloadLumoFilesAndVideosController::DidDownloadExperienceFile(std::shared_ptr<Experience> experience) {
    // After a stop the result is dropped, but the flag below is cleared all the same.
    if (!didClickStopDownload)
        currentlyDownloadedExperience = std::move(experience);
    isCurrentlyDownloading = false;
}

// Takes the files one after another, the video and then the accompaniment of each set, and looks
// at the stop flag after each. A file that fails marks the experience and does not keep the others
// from being tried. The experience is passed by value, so the routine owns it across its waits.
Routine DownloadLumoFilesAndVideosController::DownloadMedia(Experience experience) {
    // The flag speaks for this experience alone.
    errorDownloadingFiles = false;
    for (const VideoSet& set : experience.videoSets) {
        if (!Cache::IsWellFormedAbsoluteUrl(set.onlineVideoURL)) {
            Status("Bad Video URL: " + set.videoName, 1, LogType::Error);
            errorDownloadingFiles = true;
            co_await WaitForSeconds(errorWaitTime);
        } else {
            co_await TransferFile(set.onlineVideoURL, "Downloading : ", experience.name, set.videoName);
        }
        if (didClickStopDownload)
            break;

        if (!Cache::IsWellFormedAbsoluteUrl(set.onlineAccompanimentURL)) {
            // A set without narration is normal; a narration URL that names nothing is a fault.
            const bool malformed = !set.onlineAccompanimentURL.empty();
            Status("Bad Accompaniment URL: " + set.videoName, 1, malformed ? LogType::Warning : LogType::Log);
            if (malformed)
                errorDownloadingFiles = true;
            co_await WaitForSeconds(errorWaitTime);
        } else {
            co_await TransferFile(set.onlineAccompanimentURL, "Downloading Accompaniment : ", experience.name,
                                  set.videoName);
        }
        if (didClickStopDownload)
            break;
    }
    if (didClickStopDownload) {
        Status("User stopped download", 3, LogType::Warning);
        co_await WaitForSeconds(errorWaitTime);
        co_return;
    }
    if (errorDownloadingFiles)
        Status("There was an error downloading some videos " + experience.name, 1, LogType::Error);
    else
        Status("Did download all videos for " + experience.name, 1, LogType::Warning);
    co_await WaitForSeconds(msgLongWaitTime);
}

Routine DownloadLumoFilesAndVideosController::TransferFile(std::string url, std::string progressPrefix,
                                                           std::string experienceName, std::string setName) {
    // Asked for anew with each file, since the registered downloader can be absent or replaced
    // between transfers.
    Cache::Downloader* downloader = Cache::Downloader::instance();
    if (!downloader) {
        Log::Error("Nothing can download " + Cache::UrlForLog(url));
        errorDownloadingFiles = true;
        co_return;
    }
    // Both the flag and the serial are set before the download starts, so that a completion
    // arriving during the call is recognised and ends the loop before its first round.
    isCurrentlyDownloading = true;
    const int serial = ++transferSerial_;
    Ref<DownloadLumoFilesAndVideosController> self(this);
    auto transfer = downloader->DownloadFile(
        url,
        [self, serial](Cache::DownloadResult result, const std::string& path) {
            if (self && self->transferSerial_ == serial)
                self->DidDownloadVideoFile(result, path);
        },
        false, true);
    // A transfer that has already finished is not stored, so PauseTransfer finds just a running
    // one.
    if (isCurrentlyDownloading)
        transfer_ = transfer;
    while (isCurrentlyDownloading) {
        if (didClickStopDownload) {
            // The partial stays; the next batch continues it.
            PauseTransfer();
            break;
        }
        // A progress of 0.256 is shown as "25.6%"; without a transfer object it stays at 0.0%.
        const float progress = transfer ? transfer->GetDownloadProgress() : 0.0f;
        Status(progressPrefix + experienceName + " : " + setName + " : " + Percent(progress) + "%", 1, LogType::Log);
        co_await WaitForSeconds(msgShortWaitTime);
    }
    transfer_.reset();
}

// Ends the wait in TransferFile and decides whether the experience is marked as failed. An error
// marks it, and so does an abort without a click on stop; an abort after that click does not.
// Other results leave the mark as it was.
void DownloadLumoFilesAndVideosController::DidDownloadVideoFile(Cache::DownloadResult result, const std::string&) {
    isCurrentlyDownloading = false;
    // A transfer that something else paused did not bring the file either. No success clears a
    // failure of an earlier file of the same experience.
    const bool stoppedHere = result == Cache::DownloadResult::UserAborted && didClickStopDownload;
    if (result == Cache::DownloadResult::Error || (result == Cache::DownloadResult::UserAborted && !stoppedHere))
        errorDownloadingFiles = true;
}

// Works in three steps: collect the ticked experiences that can be read, find out which files
// other cached experiences still need, then delete. An experience that cannot be read is skipped
// with a warning, since its media are not known.
void DownloadLumoFilesAndVideosController::OnClickDeleteSelected() {
    struct Target {
        std::string path;
        Experience experience;
    };
    std::vector<Target> targets;
    std::set<std::string> deleting;
    for (size_t i = 0; i < lumoFileURLs.size(); ++i) {
        if (!IsLineTicked(i) || !IsCachedOrWarn(lumoFileURLs[i]))
            continue;
        try {
            Target target;
            target.path = Cache::CacheUtils::OnlineUrlToCachePath(lumoFileURLs[i]);
            target.experience = Experience::LoadExperienceFromLocalFile(target.path);
            // Noted after the load succeeded, so the set holds just the experiences that will
            // really be deleted.
            deleting.insert(target.path);
            targets.push_back(std::move(target));
        } catch (const std::exception& e) {
            Log::Warning("Could not read the cached experience " + Cache::UrlForLog(lumoFileURLs[i]) + ": " +
                         e.what());
        }
    }
    if (targets.empty()) {
        UpdateView();
        return;
    }
    // Worked out before the first deletion and without counting the experiences about to go. If A
    // and B share a video, deleting A alone keeps it, while deleting both removes it.
    const std::set<std::string> kept = Cache::CachePathsUsedByCachedExperiences(deleting);
    // Can be called twice for the same file, as when two targets share a video; the second call
    // finds no file to delete and goes on.
    auto remove = [&kept](const std::string& url) {
        std::string path;
        try {
            path = Cache::CacheUtils::OnlineUrlToCachePath(url);
        } catch (const std::exception&) {
            Log::Warning("Skipping malformed URL: " + Cache::UrlForLog(url));
            return;
        }
        if (path.empty())
            return;
        if (kept.count(path) != 0) {
            Log::Info("Keeping " + path + ", another cached experience uses it");
            return;
        }
        Cache::CacheUtils::ClearFileFromCache(path);
        const Cache::FileDownloadManager* manager = Cache::FileDownloadManager::instance();
        // A partial that a running transfer is still writing is left to that transfer; otherwise
        // it is discarded along with the file.
        if (!manager || !manager->RunningTransferOf(path))
            Cache::FileDownloadPartial(path).Discard();
    };
    for (const Target& target : targets) {
        for (const VideoSet& set : target.experience.videoSets) {
            Log::Info("Deleting video: " + set.videoName);
            remove(set.onlineVideoURL);
        }
        for (const VideoSet& set : target.experience.videoSets) {
            Log::Info("Deleting accompaniment: " + set.videoName);
            if (!set.onlineAccompanimentURL.empty())
                remove(set.onlineAccompanimentURL);
        }
        Log::Info("Deleting experience: " + target.experience.name);
        // The experience file goes after its media because it is what names them. If the work is
        // cut off before this point, the list is still on disk and the deletion can be repeated.
        Cache::CacheUtils::ClearFileFromCache(target.path);
    }
    UpdateView();
}

}  // namespace Lumo
