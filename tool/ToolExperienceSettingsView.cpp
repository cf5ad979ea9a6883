#include "tool/ToolExperienceSettingsView.h"

#include "content/Experience.h"
#include "content/Playlist.h"
#include "delivery/FileDownloadManager.h"
#include "platform/core/Log.h"
#include "platform/io/FileUrl.h"
#include "platform/io/Preferences.h"
#include "platform/media/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"
#include "player/pins/PinImageLoader.h"
#include "tool/FileBrowser.h"
#include "tool/ToolController.h"
#include "tool/ToolKeys.h"

namespace Lumo::Tool {

namespace {

std::shared_ptr<Experience> Current() {
    MultiMediaController* media = MultiMediaController::instance();
    return media ? media->currentExperience : nullptr;
}

Player::LumoPlayList* Playlist() {
    ToolController* tool = ToolController::instance();
    return tool && tool->isPlaylistTool ? tool->currentLumoPlayList.get() : nullptr;
}

}  // namespace

void ToolExperienceSettingsView::Awake() {
    if (engine().time().timeSinceLevelLoad() == 0)
        gameObject().SetActive(false);
}

void ToolExperienceSettingsView::UpdateView() {
    if (!IsActiveAndEnabled())
        return;
    if (Player::LumoPlayList* playlist = Playlist()) {
        if (nameInput)
            nameInput->SetTextWithoutNotify(playlist->name);
        if (mainExpName)
            mainExpName->text = playlist->mainExperience;
        if (browseIconButton)
            browseIconButton->SetActive(false);
        if (iconPathInput) {
            iconPathInput->gameObject().SetActive(true);
            iconPathInput->SetTextWithoutNotify(playlist->iconURL);
        }
        if (shownIcon_ != playlist->iconURL) {
            shownIcon_ = playlist->iconURL;
            StartRoutine(LoadPicture(playlist->iconURL, false, iconViewer));
        }
        return;
    }
    auto experience = Current();
    if (!experience)
        return;
    if (nameInput)
        nameInput->SetTextWithoutNotify(experience->name);
    if (iconPathTypeDropdown)
        iconPathTypeDropdown->SetValueWithoutNotify(experience->iconPathType == 0 ? 0 : 1);
    const bool local = experience->iconPathType == 0;
    if (browseIconButton)
        browseIconButton->SetActive(local);
    if (iconPathInput) {
        iconPathInput->gameObject().SetActive(!local);
        iconPathInput->SetTextWithoutNotify(experience->iconURL);
    }
    if (screenshotInput)
        screenshotInput->SetTextWithoutNotify(experience->screenshotURL);
    if (shownIcon_ != experience->iconURL) {
        shownIcon_ = experience->iconURL;
        StartRoutine(LoadPicture(experience->iconURL, local, iconViewer));
    }
    if (shownScreenshot_ != experience->screenshotURL) {
        shownScreenshot_ = experience->screenshotURL;
        StartRoutine(LoadPicture(experience->screenshotURL, false, screenshotViewer));
    }
}

Routine ToolExperienceSettingsView::LoadPicture(std::string address, bool localFile, Ref<UI::Image> viewer) {
    if (address.empty()) {
        if (viewer)
            viewer->sprite = noIconSprite;
        co_return;
    }
    std::string path;
    std::string error;
    if (localFile || IO::IsFileUrl(address)) {
        path = IO::IsFileUrl(address) ? IO::FileUrlToPath(address).path : address;
    } else if (auto* downloads = Cache::FileDownloadManager::instance()) {
        bool arrived = false;
        downloads->LoadFromCacheOrDownload(address, [&arrived, &path, &error](Cache::DownloadResult result,
                                                                              const std::string& local) {
            arrived = true;
            if (result == Cache::DownloadResult::Success || result == Cache::DownloadResult::AlreadyCached)
                path = local;
            else
                error = "download failed";
        });
        // The callback writes into this frame's locals only while the routine waits here.
        while (!arrived) co_await NextFrame();
    } else {
        error = "no downloader";
    }
    co_await WaitForSeconds(0.1);
    if (!error.empty() || path.empty()) {
        Log::Warning("Error loading www: " + (error.empty() ? std::string("no file") : error));
        co_return;
    }
    const PinImageAnswer answer = DecodePinImage(path);
    if (!answer.texture) {
        Log::Warning("Error: this file is not an image");
        co_return;
    }
    if (viewer)
        viewer->sprite = UI::Sprite::Create(answer.texture);
}

void ToolExperienceSettingsView::OnExperienceNameEdited(const std::string& value) {
    if (auto experience = Current()) {
        experience->name = value;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolExperienceSettingsView::OnPlayListNameEdited(const std::string& value) {
    if (Player::LumoPlayList* playlist = Playlist()) {
        playlist->name = value;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolExperienceSettingsView::OnScreenshotUrlEdited(const std::string& value) {
    if (auto experience = Current()) {
        experience->screenshotURL = value;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolExperienceSettingsView::OnIconUrlEdited(const std::string& value) {
    if (Player::LumoPlayList* playlist = Playlist()) {
        playlist->iconURL = value;
        Log::Warning("Playlist icon: " + value);
        ToolController::NoteEdit();
    } else if (auto experience = Current()) {
        experience->iconURL = value;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolExperienceSettingsView::OnChangeScreenshotPathType(int pathType) {
    if (auto experience = Current())
        experience->iconPathType = pathType;
    IO::Preferences::Current().SetInt(kExperienceIconPathTypeKey, pathType);
    UpdateView();
}

void ToolExperienceSettingsView::OnClickBrowseIcon() {
    Ref<ToolExperienceSettingsView> self(this);
    FileBrowser::OpenFileBrowser([self](const std::string& path) {
        if (self)
            self->OnIconUrlEdited(path);
    });
}

}  // namespace Lumo::Tool
