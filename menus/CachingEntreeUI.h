// CachingEntreeUI: one experience line of the caching screen (and of the playlist selector):
// the experience's name, icon, number of sets and of cached videos, a progress bar, and the
// button that downloads everything the experience needs or stops that download.
//
// The meta routine loads the experience (cache or network) and counts its cached videos; the
// content routine runs it and then downloads the icon, the screenshot, every video, alternative
// video and narration and every pin's custom file, one transfer at a time through the download
// manager, resuming partial files. A stop is one flag the running routine reads at its next
// step. A content routine may run on another component (the playlist selector runs a whole
// playlist's downloads on its entry); it still ends when the line is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/Experience.h"
#include "delivery/DownloadResult.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::Cache {
class FileDownload;
class InternetWatcher;
}  // namespace Lumo::Cache

namespace Lumo::UI {
class Text;
class Image;
class Button;
struct Sprite;
}  // namespace Lumo::UI

namespace Lumo::Menus {

class CachingEntreeUI : public Component {
public:
    std::string experienceURL;
    std::shared_ptr<Experience> experience;
    Ref<UI::Text> nameText;
    Ref<UI::Text> totalVideosText;
    Ref<UI::Text> cachedVideosText;
    Ref<UI::Image> IconImage;
    Ref<UI::Button> downloadOrStopButton;
    Ref<UI::Button> deleteButton;
    Ref<UI::Image> progressImage;
    Ref<UI::Image> downloadOrStopImage;
    std::shared_ptr<UI::Sprite> downloadIcon;
    std::shared_ptr<UI::Sprite> stopIcon;

    void OnClickDownloadOrStop();
    // Deleting content is not offered from this line.
    void OnClickRemove() {}
    // Loads the experience, then downloads its content. The routine runs on `origin`, or on the
    // line itself when there is none.
    void DownloadExperienceContent(Component* origin);
    // Loads the experience and counts its cached videos, on the line itself.
    void DownloadExperienceMeta();
    bool IsDownloading() const { return isCurrentlyDownloading; }
    void UpdateView();
    void LoadIcon();

    void DidDownloadExperienceFile(std::shared_ptr<Experience> loaded);
    void DidDownloadContentFile(Cache::DownloadResult result, const std::string& path);

    // What the line shows and knows, for the screens that hold it.
    int NumOfCachedVideos() const { return numOfCachedVideos; }
    Cache::DownloadResult LastDownloadResult() const { return downloadResult; }
    bool IsIconLoaded() const { return isIconLoaded; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine MetaRoutine();
    Routine ContentRoutine();
    // A line that started offline with nothing cached loads its experience once the internet
    // watcher reports a connection; it listens once, however often it is enabled.
    void ListenForReconnect();
    void StopListeningForReconnect();
    const std::string& ExperienceName() const;

    int numOfCachedVideos = 0;
    bool isIconLoaded = false;
    bool isCurrentlyDownloading = false;
    bool didClickStopDownload = false;
    std::shared_ptr<Cache::FileDownload> fileDownload;
    Cache::DownloadResult downloadResult = Cache::DownloadResult::InProgress;

    // Whether a transfer of the running content routine failed; the end message tells of it
    // whatever the later transfers did.
    bool hadFailure_ = false;
    RoutineHandle contentRoutine_;
    Cache::InternetWatcher* reconnectWatcher_ = nullptr;
    ListenerToken reconnectToken_ = 0;
};

}  // namespace Lumo::Menus
