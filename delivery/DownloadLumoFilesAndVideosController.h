// DownloadLumoFilesAndVideosController: the maintenance screen that fills or empties the cache
// for a fixed list of experiences.
//
// Each URL of lumoFileURLs has a line under entreesParent (its i-th child): a toggle, and the
// texts of its children "Status" ("Cached", or "Download " and the number of videos missing) and
// "Url" (the URL's last path segment). Downloading fetches the experience files of the ticked
// lines afresh, then every video and narration file of those experiences, resuming partial
// files; the stop button ends the batch after the transfer in progress is paused (its partial
// stays for the next batch). Deleting removes the ticked experiences' files from the cache.
// Progress and outcomes go to the status text.
//
// Beyond the plain reading of the screen's rules, which would report falsely or lose files:
// - a batch with any failed line never ends with "Did download all lumo files", and an
//   experience with any failed file never with "Did download all videos for " (the error flag is
//   kept per experience and no later success clears it);
// - a stop is reported as "User stopped download", not as a bad narration URL;
// - an experience whose load fails, or that names no files, does not take the result of the one
//   before it;
// - deleting keeps every file that another cached experience still names;
// - malformed URLs are skipped with a warning wherever they turn up, never ending a routine
//   halfway; a malformed narration URL counts as a failure, an empty one does not.
// While a batch runs, only the stop button is usable; afterwards exactly the controls it turned
// off are usable again. A controller that is disabled or destroyed pauses its transfer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/Experience.h"
#include "delivery/DownloadResult.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace Lumo {

namespace UI {
class Button;
class Selectable;
class Toggle;
}  // namespace UI

namespace Cache {
class FileDownload;
}

class DownloadLumoFilesAndVideosController : public Component {
public:
    std::vector<std::string> lumoFileURLs;
    Ref<SceneObject> entreesParent;
    Ref<UI::Button> stopButton;
    float errorWaitTime = 2;
    float msgShortWaitTime = 0.5f;
    float msgLongWaitTime = 1;

    void Start() override;
    void OnDisable() override;

    void OnClickDownloadSelected();
    void OnClickStopDownload() { didClickStopDownload = true; }
    void OnClickDeleteSelected();
    void UpdateView();
    void DidDownloadExperienceFile(std::shared_ptr<Experience> experience);
    void DidDownloadVideoFile(Cache::DownloadResult result, const std::string& path);

    // Whether a batch is running.
    bool IsDownloading() const { return batch_.IsRunning(); }

private:
    Routine ShowAfterFirstFrame();
    Routine DownloadSelected();
    Routine DownloadExperienceFile(std::string url);
    Routine DownloadMedia(Experience experience);
    // Transfers one video or narration file (resuming its partial), writing its progress until
    // it ends or the stop is pressed.
    Routine TransferFile(std::string url, std::string progressPrefix, std::string experienceName,
                         std::string setName);
    void SetControlsLocked(bool locked);
    void PauseTransfer();

    UI::Toggle* LineToggle(size_t index) const;
    void SetLineText(size_t index, const std::string& childName, const std::string& text) const;
    bool IsLineTicked(size_t index) const;

    std::vector<Experience> downloadedExperiences;
    std::shared_ptr<Experience> currentlyDownloadedExperience;
    bool isCurrentlyDownloading = false;
    bool errorDownloadingFiles = false;
    bool didClickStopDownload = false;

    // Whether a line of this batch failed (a bad URL, a failed experience load).
    bool batchHadFailure_ = false;
    // Numbers of the latest experience load and file transfer: answers to older ones are stale.
    int experienceLoad_ = 0;
    int transferSerial_ = 0;
    RoutineHandle batch_;
    std::shared_ptr<Cache::FileDownload> transfer_;
    std::vector<Ref<UI::Selectable>> lockedControls_;

    // The video URLs of each cached experience file as last read, with the file's size and
    // time: the view is refreshed after every ticked line, and reading every cached experience
    // each time made a batch quadratic in the number of lines.
    struct CachedExperienceVideos {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        std::vector<std::string> videoUrls;
    };
    std::vector<std::string> VideoUrlsOfCachedExperience(const std::string& path);
    std::map<std::string, CachedExperienceVideos> cachedExperienceVideos_;
};

}  // namespace Lumo
