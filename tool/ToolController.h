// ToolController: the shell of the authoring tool. It holds the file being edited (an
// experience, or with isPlaylistTool a playlist), opens, creates, saves and auto-saves it, runs
// the preview cycle through the scene "ToolPreview", keeps the undo history and the unsaved
// marker, and rebuilds the editor's views after every structural change.
//
// The experience is the video controller's current experience; the playlist lives here. Every
// editing path changes the document and then calls NoteEdit, which records an undo step and
// refreshes the unsaved marker. Commands that would drop unsaved edits (New, Load, quit) ask
// through the confirmation dialog first. One controller lives per scene (a later one destroys
// its own object).
//
// Where the plain rules would lose work, the controller keeps it: a name typed without a folder
// is saved beside the file that was loaded (never silently into another folder); a failed load
// in a fresh scene leaves a new empty document; the auto-save keeps the earlier auto-saves as
// numbered backups and is not written for an untouched new document; the preview returns to
// exactly the document, file, undo history and set that were being edited.
#pragma once

#include <memory>
#include <string>

#include "content/Experience.h"
#include "content/Playlist.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "tool/EditHistory.h"

namespace Lumo::UI {
class InputField;
class Text;
class Toggle;
}  // namespace Lumo::UI

namespace Lumo::Tool {

class ToolConfirmDialog;

class ToolController : public Component, public Singleton<ToolController, SingletonPolicy::FirstLives> {
public:
    Ref<UI::Toggle> autoSaveToggle;
    Ref<UI::InputField> fileNameInputField;
    Ref<UI::InputField> experienceNameInputField;
    std::string autosaveFileName;
    std::string currentFileName;
    bool isPlaylistTool = false;

    // Deployment values: the content store's base URL the preview reads from (its
    // "Experiences/" folder), and the folder bare file names resolve against (the process's
    // working folder when empty).
    std::string previewFolderUrl;
    std::string workingFolder;
    // The file the editor opens when it starts without a return from the preview (the
    // program's command line); a new document when empty or when it cannot be loaded.
    std::string startFile;
    // How many earlier auto-saves are kept ("autosave.1.lumo" is the newest of them).
    int autosaveBackups = 3;
    Ref<ToolConfirmDialog> confirmDialog;
    // Shows "unsaved changes" while the document differs from its file.
    Ref<UI::Text> unsavedMarker;

    // The playlist of the playlist editor.
    std::shared_ptr<Player::LumoPlayList> currentLumoPlayList;

    static bool AutoSaveActive();
    static void SetAutoSaveActive(bool active);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Makes the file (or, with an empty name, a new document) current; false when the file
    // could not be read, which keeps the document that was current.
    bool StartNewExperience(const std::string& fromFile);
    void OnClickNewExpirience();
    void OnClickLoadExperience();
    void OnClickLoadExperienceFromAutosave();
    void OnClickSaveExperience();
    void OnClickSavePlayList();
    // The save of the document this editor edits: the playlist in the playlist editor.
    void OnClickSave();
    void OnClickSaveExperienceAs();
    void OnClickUploadExperienceToCloud() {}
    void OnClickPreview();
    void OnFileNameChanged(const std::string& fileName) { currentFileName = fileName; }
    // The file browser's answer: load the file, or save the document to it.
    void FileBrowserCallback(const std::string& resultPath, bool loadingFile);
    void OnClickUndo();
    void OnClickRedo();
    // Quits the application, after asking when edits would be lost.
    void OnClickQuit();
    // Asks before `action` when the document has unsaved edits; runs it at once otherwise.
    void GuardUnsaved(const std::string& what, std::function<void()> action);

    // Records the edit just made as an undo step and refreshes the unsaved marker.
    static void NoteEdit(const std::string& mergeKey = {});
    bool IsDirty() const;
    bool CanUndo() const;
    bool CanRedo() const;
    // Where OnClickSave writes: the loaded file when currentFileName still names it, an
    // absolute name as it is, else the name in the loaded file's folder (the working folder
    // for a new document).
    std::string SaveTargetPath() const;
    // Rebuilds the views from the document: the entries, the pins, the settings.
    void RebuildEditor();

private:
    std::shared_ptr<Experience> CurrentExperience() const;
    bool SaveExperienceTo(const std::string& path);
    bool SavePlayListTo(const std::string& path);
    void SaveAs(const std::string& path);
    void ResetHistory();
    // One undo (or redo) step of the document's history, then the views rebuilt.
    void StepHistory(bool redo);
    void WriteAutosave();
    void RotateAutosaveBackups(const std::string& extension);
    std::string InWorkingFolder(const std::string& name) const;
    void ShowFileName();
    void UpdateUnsavedMarker();
    void ShowError(const std::string& text) const;

    EditHistory<Experience> experienceHistory_;
    EditHistory<Player::LumoPlayList> playlistHistory_;
    // The absolute path of the file that was loaded or last saved; empty for a new document.
    std::string loadedPath_;
    // The document is new and nothing was loaded into it.
    bool freshNew_ = true;
};

}  // namespace Lumo::Tool
