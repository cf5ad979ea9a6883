/*
 * Carries one document through its life in the editor: Start picks it, StartNewExperience makes it
 * current, the save methods write it and OnDestroy may auto-save it. Most methods branch on
 * isPlaylistTool, which selects the playlist with its own history or the video controller's
 * experience with the other. currentFileName, loadedPath_ and freshNew_ describe where the
 * document belongs and change together after a load or a save has succeeded. The unsaved marker
 * reads the history, so the history is updated before the marker. Work that waits for a dialog or
 * the file browser holds a Ref to the controller and tests it when it finally runs.
 */
#include "tool/ToolController.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "content/ToolRuntime.h"
#include "delivery/CacheUtils.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/MultiMediaController.h"
#include "player/StatusTextView.h"
#include "tool/FileBrowser.h"
#include "tool/ToolConfirmDialog.h"
#include "tool/ToolExperienceSettingsView.h"
#include "tool/ToolKeys.h"
#include "tool/ToolPinsController.h"
#include "tool/ToolPlayListEntrees.h"
#include "tool/ToolVideoEntrees.h"

namespace Lumo::Tool {

namespace {

namespace fs = std::filesystem;

// What the editor was working on when it left for the preview; the editor scene that comes
// back takes it up again instead of reading the file, whose saved state may be older.
struct PreviewStash {
    // Must equal the name stored in the preferences, or Start ignores the stash and reads the
    // file.
    std::string fileName;
    std::string loadedPath;
    bool freshNew = true;
    Experience experience;
    EditHistory<Experience> history;
    std::int32_t currentSet = 0;
};

// A function-local static outlives the scene and its controller, which is what carries the
// document across the preview.
std::optional<PreviewStash>& Stash() {
    static std::optional<PreviewStash> stash;
    return stash;
}

// The length is compared first because the sizes are unsigned: with a shorter text the subtraction
// would wrap to a huge position.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The name without the editor's extension, so "tour" and "tour.lumo" name the same file.
std::string Stem(const std::string& name, const std::string& extension) {
    return EndsWith(name, extension) ? name.substr(0, name.size() - extension.size()) : name;
}

}  // namespace

bool ToolController::AutoSaveActive() {
    // Auto-save counts as on until the user turns it off, since a missing key reads as 1.
    return IO::Preferences::Current().GetInt(kAutoSaveActiveKey, 1) == 1;
}

void ToolController::SetAutoSaveActive(bool active) {
    IO::Preferences::Current().SetInt(kAutoSaveActiveKey, active ? 1 : 0);
}

void ToolController::Awake() {
    // The duplicate's Start and OnDestroy also test IsInstance, so it neither loads a document nor
    // writes an auto-save nor clears isRunning.
    if (!ClaimInstance()) {
        gameObject().Destroy();
        return;
    }
    ToolRuntime::isRunning = true;
    if (autosaveFileName.empty())
        autosaveFileName = kDefaultAutosaveFileName;
}

void ToolController::Start() {
    if (!IsInstance())
        return;
    IO::Preferences& preferences = IO::Preferences::Current();
    const std::string previewName = preferences.GetString(kLoadToolPreviewFileNameKey);
    // The stash is emptied whether or not it is used, so an old document cannot turn up again in a
    // later editor scene.
    std::optional<PreviewStash> stash = std::exchange(Stash(), std::nullopt);
    if (!previewName.empty()) {
        // Deleted before anything is loaded, so the return from the preview is handled once and
        // the next start is an ordinary one.
        preferences.DeleteKey(kLoadToolPreviewFileNameKey);
        MultiMediaController* media = MultiMediaController::instance();
        if (stash && stash->fileName == previewName && media && !isPlaylistTool) {
            media->StopVideo();
            media->currentExperience = std::make_shared<Experience>(std::move(stash->experience));
            media->currentExperience->LoadSet(stash->currentSet);
            // The history is moved in instead of going through ResetHistory, which would drop the
            // undo steps and take the unsaved state as the starting point.
            experienceHistory_ = std::move(stash->history);
            currentFileName = stash->fileName;
            loadedPath_ = stash->loadedPath;
            freshNew_ = stash->freshNew;
            ShowFileName();
            RebuildEditor();
            // Without a matching stash the name alone is left, so the file of that name is read,
            // and a new document is made if that fails.
            if (VideoSet* set = media->currentExperience->CurrentSet())
                media->LoadSet(set->videoID, false);
        } else if (!StartNewExperience(previewName)) {
            StartNewExperience({});
        }
    } else if (startFile.empty() || !StartNewExperience(startFile)) {
        StartNewExperience({});
    }
    if (autoSaveToggle) {
        autoSaveToggle->SetIsOnWithoutNotify(AutoSaveActive());
    }
    UpdateUnsavedMarker();
}

void ToolController::OnDestroy() {
    if (!IsInstance())
        return;
    // Must run while the document and its history are still reachable, since WriteAutosave asks
    // both of them.
    if (AutoSaveActive())
        WriteAutosave();
    ToolRuntime::isRunning = false;
}

std::shared_ptr<Experience> ToolController::CurrentExperience() const {
    MultiMediaController* media = MultiMediaController::instance();
    return media ? media->currentExperience : nullptr;
}

// An absolute name passes through unchanged; "tour.lumo" with the working folder "/data" becomes
// "/data/tour.lumo".
std::string ToolController::InWorkingFolder(const std::string& name) const {
    const fs::path path(name);
    if (path.is_absolute())
        return name;
    const fs::path base = workingFolder.empty() ? fs::current_path() : fs::path(workingFolder);
    return (base / path).string();
}

// The new document is loaded completely before it replaces the current one. When loading throws,
// the method returns before the name, the history and the views are touched, so they still belong
// to the old document.
bool ToolController::StartNewExperience(const std::string& fromFile) {
    MultiMediaController* media = MultiMediaController::instance();
    if (!isPlaylistTool && media)
        media->StopVideo();
    if (!fromFile.empty()) {
        const std::string path = InWorkingFolder(fromFile);
        try {
            if (isPlaylistTool) {
                const std::string file = Player::WithPlaylistExtension(path);
                currentLumoPlayList =
                    std::make_shared<Player::LumoPlayList>(Player::LumoPlayList::LoadLumoPlayListFromLocalFile(file));
                // The rows find their entries by ID.
                currentLumoPlayList->MakeExperienceIdsDistinct();
                loadedPath_ = fs::absolute(file).string();
            } else {
                const std::string file = WithExperienceExtension(path);
                // Held in a local first: if the load throws, the video controller keeps the
                // experience it had.
                auto experience = std::make_shared<Experience>(Experience::LoadExperienceFromLocalFile(file));
                if (media)
                    media->currentExperience = experience;
                loadedPath_ = fs::absolute(file).string();
                if (ToolVideoEntreesController* entries = ToolVideoEntreesController::instance()) {
                    if (const VideoSet* set = experience->CurrentSet(); set && entries->runningVideoText)
                        entries->runningVideoText->text = set->videoName;
                }
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("Failed to load ") + path + ": " + e.what());
            ShowError(std::string("Failed to load:\n") + e.what());
            return false;
        }
        // Only the name as it was given, without its folder. Opening "tour" shows "tour" although
        // the loaded file carries the extension, which is why SaveTargetPath compares stems.
        currentFileName = fs::path(fromFile).filename().string();
        freshNew_ = false;
    } else {
        if (isPlaylistTool)
            currentLumoPlayList = std::make_shared<Player::LumoPlayList>();
        else if (media)
            media->currentExperience = std::make_shared<Experience>();
        // A new document borrows the auto-save's name. With loadedPath_ empty, SaveTargetPath
        // resolves that name in the working folder.
        currentFileName = autosaveFileName;
        loadedPath_.clear();
        freshNew_ = true;
    }
    // The history must start from the document just made current; otherwise undo could bring back
    // content of the previous file, and the marker below would judge the wrong document.
    ResetHistory();
    ShowFileName();
    RebuildEditor();
    UpdateUnsavedMarker();
    // The author sees the loaded file's first set at once, held on its first frame.
    if (!isPlaylistTool && !freshNew_ && media && media->currentExperience) {
        // A set without a video address is not loaded, as there would be nothing to show.
        if (const VideoSet* set = media->currentExperience->CurrentSet(); set && !set->onlineVideoURL.empty())
            media->LoadSet(set->videoID, false);
    }
    return true;
}

void ToolController::ResetHistory() {
    if (isPlaylistTool) {
        if (currentLumoPlayList)
            playlistHistory_.Reset(*currentLumoPlayList);
    } else if (auto experience = CurrentExperience()) {
        experienceHistory_.Reset(*experience);
    }
}

void ToolController::RebuildEditor() {
    HideAllPinMenus();
    if (isPlaylistTool) {
        if (ToolPlayListEntreesController* entries = ToolPlayListEntreesController::instance())
            entries->UpdatePlayListEntrees();
    } else {
        if (ToolVideoEntreesController* entries = ToolVideoEntreesController::instance())
            entries->UpdateVideoEntrees();
        if (PinsController* pins = PinsController::instance())
            pins->UpdatePins();
        ToolVideoEntreesController::ShowRunningVideo();
    }
    // The views are searched by type since the controller holds no references to them; UpdateView
    // returns at once on those that are not active.
    for (ToolExperienceSettingsView* view : engine().FindObjectsOfType<ToolExperienceSettingsView>())
        view->UpdateView();
}

void ToolController::ShowFileName() {
    if (fileNameInputField)
        fileNameInputField->SetTextWithoutNotify(currentFileName);
}

void ToolController::GuardUnsaved(const std::string& what, std::function<void()> action) {
    if (IsDirty() && confirmDialog) {
        // The text is built from `what`, which must read as the start of a sentence: "Quit" gives
        // "Quit anyway and lose them?". The action is moved into the dialog, so the method has to
        // return here and not run it.
        confirmDialog->Ask("You have unsaved changes in \"" + currentFileName + "\".\n" + what +
                               " anyway and lose them?",
                           "Discard", std::move(action));
        return;
    }
    action();
}

void ToolController::OnClickNewExpirience() {
    // The dialog may answer after this controller is gone, so the action captures a Ref and tests
    // it, not a bare pointer.
    Ref<ToolController> self(this);
    GuardUnsaved("Start a new one", [self] {
        if (self)
            self->StartNewExperience({});
    });
}

void ToolController::OnClickLoadExperience() {
    Ref<ToolController> self(this);
    GuardUnsaved("Open another file", [self] {
        // The question about unsaved edits comes before the browser opens, so the path chosen
        // there is loaded without asking again.
        FileBrowser::OpenFileBrowser([self](const std::string& path) {
            if (self)
                self->FileBrowserCallback(path, true);
        });
    });
}

void ToolController::OnClickLoadExperienceFromAutosave() {
    Ref<ToolController> self(this);
    GuardUnsaved("Open the auto-save", [self] {
        if (self)
            self->StartNewExperience(self->autosaveFileName);
    });
}

void ToolController::FileBrowserCallback(const std::string& resultPath, bool loadingFile) {
    if (loadingFile)
        StartNewExperience(resultPath);
    else
        SaveAs(resultPath);
}

// With "/videos/tour.lumo" loaded, the names "tour" and "tour.lumo" both have the stem "tour" and
// give the loaded path. The name "tour2" gives "/videos/tour2", and the extension is added later
// by the save method. An absolute name is tested before the folder of the loaded file is used.
std::string ToolController::SaveTargetPath() const {
    const std::string extension = isPlaylistTool ? ".lumopl" : ".lumo";
    if (!loadedPath_.empty() &&
        Stem(currentFileName, extension) == Stem(fs::path(loadedPath_).filename().string(), extension))
        return loadedPath_;
    const fs::path name(currentFileName);
    if (name.is_absolute())
        return currentFileName;
    if (!loadedPath_.empty())
        return (fs::path(loadedPath_).parent_path() / name).string();
    return InWorkingFolder(currentFileName);
}

void ToolController::OnClickSaveExperience() {
    if (currentFileName.empty()) {
        ShowError("Give the file a name before saving");
        return;
    }
    SaveExperienceTo(SaveTargetPath());
}

void ToolController::OnClickSavePlayList() {
    if (currentFileName.empty()) {
        ShowError("Give the file a name before saving");
        return;
    }
    SavePlayListTo(SaveTargetPath());
}

void ToolController::OnClickSave() {
    if (isPlaylistTool)
        OnClickSavePlayList();
    else
        OnClickSaveExperience();
}

bool ToolController::SaveExperienceTo(const std::string& path) {
    auto experience = CurrentExperience();
    if (!experience)
        return false;
    const ToolPinsController* pins = ToolPinsController::instance();
    // The scene's pins controller decides the format version; without one, the value last put in
    // ToolRuntime is kept.
    const float version = pins ? pins->toolVersion : ToolRuntime::pinsToolVersion;
    if (version <= 1) {
        // Pins of format 1 and below are read back as directions: positions saved with that
        // version would all land at the player's fixed distance.
        ShowError("Not saved: the pins' format version must be above 1");
        return false;
    }
    // Set before SaveExperience runs, so anything the save takes from ToolRuntime agrees with the
    // scene's pins controller. A rejected version has already returned and leaves these values
    // alone.
    ToolRuntime::pinsToolVersion = version;
    if (pins)
        ToolRuntime::pinToolDistance = pins->pinToolDistance;
    const std::string target = WithExperienceExtension(path);
    try {
        experience->SaveExperience(target);
    } catch (const std::exception& e) {
        Log::Error(std::string("Failed to save ") + target + ": " + e.what());
        ShowError(std::string("Failed to save:\n") + e.what());
        return false;
    }
    // Reached only after the file was written. A failed save therefore keeps the old path and
    // name, and the document still counts as unsaved.
    loadedPath_ = fs::absolute(target).string();
    currentFileName = fs::path(target).filename().string();
    freshNew_ = false;
    ShowFileName();
    // Marked before the marker is refreshed, because UpdateUnsavedMarker asks this history whether
    // the document is dirty.
    experienceHistory_.MarkSaved(*experience);
    UpdateUnsavedMarker();
    return true;
}

bool ToolController::SavePlayListTo(const std::string& path) {
    if (!currentLumoPlayList)
        return false;
    const std::string target = Player::WithPlaylistExtension(path);
    // A failure is reported by the return value, not only by an exception, and leaves path, name
    // and saved mark as they were.
    if (!currentLumoPlayList->SaveLumoPlayList(target))
        return false;
    loadedPath_ = fs::absolute(target).string();
    currentFileName = fs::path(target).filename().string();
    freshNew_ = false;
    ShowFileName();
    playlistHistory_.MarkSaved(*currentLumoPlayList);
    UpdateUnsavedMarker();
    return true;
}

void ToolController::SaveAs(const std::string& path) {
    // The extension is added before the check for an existing file, so the question concerns the
    // file that will really be written: choosing "tour" checks "tour.lumo".
    const std::string target =
        isPlaylistTool ? Player::WithPlaylistExtension(path) : WithExperienceExtension(path);
    Ref<ToolController> self(this);
    auto save = [self, target] {
        if (!self)
            return;
        if (self->isPlaylistTool)
            self->SavePlayListTo(target);
        else
            self->SaveExperienceTo(target);
    };
    // Saving over the document's own file needs no question. loadedPath_ was made with
    // fs::absolute too, so the two strings can be compared.
    const bool replacesOther = IO::Files::Exists(target) && fs::absolute(target).string() != loadedPath_;
    if (replacesOther && confirmDialog) {
        confirmDialog->Ask("\"" + fs::path(target).filename().string() + "\" already exists.\nReplace it?",
                           "Replace", save);
        return;
    }
    save();
}

void ToolController::OnClickSaveExperienceAs() {
    Ref<ToolController> self(this);
    FileBrowser::OpenFileBrowserForSave(
        [self](const std::string& path) {
            if (self)
                self->FileBrowserCallback(path, false);
        },
        currentFileName);
}

void ToolController::OnClickPreview() {
    auto experience = CurrentExperience();
    if (isPlaylistTool || !experience)
        return;
    if (currentFileName.empty()) {
        ShowError("Give the file a name before the preview");
        return;
    }
    // Start in the returning editor scene reads this key to recognise the return. If the copy
    // cannot be written, the catch below removes it again, or the next start would be taken for
    // one.
    IO::Preferences::Current().SetString(kLoadToolPreviewFileNameKey, currentFileName);
    // The parts are joined without a separator, so previewFolderUrl has to end in "/". The copy
    // goes to the cache path that belongs to this address, not to the document's own file.
    const std::string url = previewFolderUrl + "Experiences/" + currentFileName;
    const std::string cachePath = WithExperienceExtension(Cache::CacheUtils::OnlineUrlToCachePath(url, false));
    // The preview reads a copy with the pins as a save would write them; the document itself
    // stays as it is, unsaved edits included.
    Experience copy = *experience;
    copy.UpdatePinDistances();
    try {
        IO::Files::CreateDirectories(fs::path(cachePath).parent_path());
        IO::Files::WriteAllText(cachePath, IO::Json::Write(copy, IO::JsonStyle::Pretty));
    } catch (const std::exception& e) {
        IO::Preferences::Current().DeleteKey(kLoadToolPreviewFileNameKey);
        ShowError(std::string("The preview could not be prepared:\n") + e.what());
        return;
    }
    // Brings the history up to the document's present state before both are stashed, so they agree
    // when the editor returns.
    experienceHistory_.Commit(*experience);
    // Filled only after the copy was written, so a failed preparation leaves no stash behind. The
    // document and the history are copied, and the shown set travels separately because Start
    // selects it again with LoadSet.
    Stash() = PreviewStash{currentFileName, loadedPath_,        freshNew_, *experience,
                           experienceHistory_, experience->CurrentVideoSetID()};
    engine().LoadScene(kToolPreviewSceneName);
}

void ToolController::WriteAutosave() {
    const std::string extension = isPlaylistTool ? ".lumopl" : ".lumo";
    // The extension is stripped and added again, so "autosave" and "autosave.lumo" both lead to
    // "autosave.lumo".
    const std::string target = InWorkingFolder(Stem(autosaveFileName, extension)) + extension;
    if (isPlaylistTool) {
        // Only a new document without edits is skipped; one that was loaded or saved is auto-saved
        // even when it has no unsaved changes.
        if (!currentLumoPlayList || (freshNew_ && !IsDirty()))
            return;
        RotateAutosaveBackups(extension);
        currentLumoPlayList->SaveLumoPlayList(target);
        return;
    }
    auto experience = CurrentExperience();
    // An untouched new experience would only replace the last real auto-save with nothing.
    if (!experience || (freshNew_ && !IsDirty()))
        return;
    // Rotation comes first because it moves the existing auto-save out of the way; after the write
    // it would move the new one.
    RotateAutosaveBackups(extension);
    try {
        experience->SaveExperience(target);
    } catch (const std::exception& e) {
        // Caught and logged here, since the caller is OnDestroy and an exception must not break
        // the teardown.
        Log::Error(std::string("Failed to auto-save ") + target + ": " + e.what());
    }
}

// With autosaveBackups at 3, number 3 is deleted, 2 becomes 3, 1 becomes 2 and the current
// auto-save becomes 1. With 0 or less nothing is moved, and the next write replaces the auto-save
// directly.
void ToolController::RotateAutosaveBackups(const std::string& extension) {
    const std::string base = InWorkingFolder(Stem(autosaveFileName, extension));
    auto numbered = [&](int n) { return base + "." + std::to_string(n) + extension; };
    try {
        if (autosaveBackups <= 0 || !IO::Files::FileExists(base + extension))
            return;
        IO::Files::DeleteFile(numbered(autosaveBackups));
        // Runs from the highest number down, so each target has already been vacated; upwards, 1
        // would land on 2 before 2 had moved. Gaps in the numbering are skipped.
        for (int n = autosaveBackups - 1; n >= 1; --n) {
            if (IO::Files::FileExists(numbered(n)))
                IO::Files::Move(numbered(n), numbered(n + 1));
        }
        IO::Files::Move(base + extension, numbered(1));
    } catch (const std::exception& e) {
        // Only a warning: WriteAutosave goes on and writes the new auto-save even when the older
        // ones could not be moved.
        Log::Warning(std::string("The auto-save backups could not be rotated: ") + e.what());
    }
}

// Call it after the document has been changed, because Commit is given the document as it stands
// now. Being static, it needs no reference to the controller and does nothing when none is alive.
void ToolController::NoteEdit(const std::string& mergeKey) {
    ToolController* tool = instance();
    if (!tool)
        return;
    if (tool->isPlaylistTool) {
        if (tool->currentLumoPlayList)
            tool->playlistHistory_.Commit(*tool->currentLumoPlayList, mergeKey);
    } else if (auto experience = tool->CurrentExperience()) {
        tool->experienceHistory_.Commit(*experience, mergeKey);
    }
    tool->UpdateUnsavedMarker();
}

bool ToolController::IsDirty() const {
    return isPlaylistTool ? playlistHistory_.IsDirty() : experienceHistory_.IsDirty();
}

bool ToolController::CanUndo() const {
    return isPlaylistTool ? playlistHistory_.CanUndo() : experienceHistory_.CanUndo();
}

bool ToolController::CanRedo() const {
    return isPlaylistTool ? playlistHistory_.CanRedo() : experienceHistory_.CanRedo();
}

void ToolController::OnClickUndo() {
    StepHistory(false);
}

void ToolController::OnClickRedo() {
    StepHistory(true);
}

void ToolController::StepHistory(bool redo) {
    bool changed = false;
    if (isPlaylistTool) {
        if (currentLumoPlayList)
            changed = redo ? playlistHistory_.Redo(*currentLumoPlayList) : playlistHistory_.Undo(*currentLumoPlayList);
    } else if (auto experience = CurrentExperience()) {
        // What the file does not keep is the editor's view of the document, not an edit: the
        // set being shown and the icon's path type stay as they are.
        const std::int32_t shown = experience->CurrentVideoSetID();
        const std::int32_t iconPathType = experience->iconPathType;
        // The history writes into the existing object, so the video controller and others sharing
        // the experience keep the same one. Set and path type were read beforehand and are put
        // back afterwards.
        changed = redo ? experienceHistory_.Redo(*experience) : experienceHistory_.Undo(*experience);
        experience->LoadSet(shown);
        experience->iconPathType = iconPathType;
    }
    // The views are rebuilt only if a step was really taken, so undo with nothing to undo leaves
    // them untouched.
    if (changed)
        RebuildEditor();
    UpdateUnsavedMarker();
}

void ToolController::OnClickQuit() {
    Ref<ToolController> self(this);
    GuardUnsaved("Quit", [self] {
        if (self)
            self->engine().Quit();
    });
}

void ToolController::UpdateUnsavedMarker() {
    // U+25CF is a filled circle; an empty text hides the marker without deactivating its object.
    if (unsavedMarker)
        unsavedMarker->text = IsDirty() ? "\u25CF unsaved changes" : "";
}

void ToolController::ShowError(const std::string& text) const {
    StatusTextView::TryWriteText(text, 5, LogType::Error);
}

}  // namespace Lumo::Tool
