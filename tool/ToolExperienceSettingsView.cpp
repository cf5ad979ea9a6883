/*
 * Shows the settings of the document being edited and writes the user's changes back to it.
 * UpdateView copies the fields into the widgets, taking the playlist when the playlist tool is
 * active and the video controller's experience otherwise. The text edit handlers change the
 * document first, then call ToolController::NoteEdit so the undo history receives the changed
 * state, and finish with UpdateView. Pictures are loaded by routines, started when the address
 * differs from the one last shown.
 */
#include "tool/ToolExperienceSettingsView.h"

#include "content/Experience.h"
#include "content/Playlist.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"
#include "tool/FileBrowser.h"
#include "tool/ToolController.h"
#include "tool/ToolKeys.h"
#include "tool/ToolPictureLoader.h"

namespace Lumo::Tool {

namespace {

std::shared_ptr<Experience> Current() {
    MultiMediaController* media = MultiMediaController::instance();
    return media ? media->currentExperience : nullptr;
}

// Null outside the playlist tool, which is how UpdateView and OnIconUrlEdited choose between
// playlist and experience.
Player::LumoPlayList* Playlist() {
    ToolController* tool = ToolController::instance();
    return tool && tool->isPlaylistTool ? tool->currentLumoPlayList.get() : nullptr;
}

}  // namespace

// An object awake at level time 0, as the scene starts, hides itself; one activated later stays
// open.
void ToolExperienceSettingsView::Awake() {
    if (engine().time().timeSinceLevelLoad() == 0)
        gameObject().SetActive(false);
}

void ToolExperienceSettingsView::UpdateView() {
    // ToolController::RebuildEditor calls this on every view it finds, so hidden ones leave early.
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
            // Remembered before the routine starts, so further UpdateView calls with the same
            // address do not load the picture again.
            shownIcon_ = playlist->iconURL;
            StartRoutine(LoadToolPicture(playlist->iconURL, false, iconViewer, noIconSprite));
        }
        return;
    }
    auto experience = Current();
    if (!experience)
        return;
    if (nameInput)
        nameInput->SetTextWithoutNotify(experience->name);
    // Path type 0 is a local file and selects entry 0; every other value selects entry 1, the
    // typed address.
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
        StartRoutine(LoadToolPicture(experience->iconURL, local, iconViewer, noIconSprite));
    }
    if (shownScreenshot_ != experience->screenshotURL) {
        shownScreenshot_ = experience->screenshotURL;
        StartRoutine(LoadToolPicture(experience->screenshotURL, false, screenshotViewer, noIconSprite));
    }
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
    // Not noted as an edit: ToolController::StepHistory likewise keeps the path type out of undo
    // and redo. The preference stores the choice even when there is no experience.
    if (auto experience = Current())
        experience->iconPathType = pathType;
    IO::Preferences::Current().SetInt(kExperienceIconPathTypeKey, pathType);
    UpdateView();
}

void ToolExperienceSettingsView::OnClickBrowseIcon() {
    Ref<ToolExperienceSettingsView> self(this);
    FileBrowser::OpenFileBrowser([self](const std::string& path) {
        // A picked file takes the same path as a typed address, undo step included.
        if (self)
            self->OnIconUrlEdited(path);
    });
}

}  // namespace Lumo::Tool
