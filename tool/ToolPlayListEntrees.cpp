/*
 * Shows the entries of the tool's current playlist as rows and applies what the author does in a
 * row to its entry. A row keeps only the entry's ID and looks up the entry and its index again at
 * each use, so it stays right when the list grows, shrinks or changes order. Removing an entry
 * destroys just its row, while the end of a drag rebuilds them all. Changes to the playlist are
 * reported through ToolController::NoteEdit.
 */
#include "tool/ToolPlayListEntrees.h"

#include <filesystem>

#include "content/Experience.h"
#include "content/Playlist.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "player/StatusTextView.h"
#include "tool/FileBrowser.h"
#include "tool/ToolController.h"
#include "tool/ToolPictureLoader.h"

namespace Lumo::Tool {

namespace {

// The tool owns the playlist; use the pointer within the call and fetch it again after a wait.
Player::LumoPlayList* Playlist() {
    ToolController* tool = ToolController::instance();
    return tool ? tool->currentLumoPlayList.get() : nullptr;
}

}  // namespace

void ToolPlayListEntreesController::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

std::vector<ToolPlayListEntreeView*> ToolPlayListEntreesController::Rows() const {
    std::vector<ToolPlayListEntreeView*> out;
    // A removed row destroys its own object without telling the controller, so rows_ can still
    // hold it; the test leaves such rows out.
    for (const auto& row : rows_) {
        if (row && !row->gameObject().IsMarkedForDestruction())
            out.push_back(row.Get());
    }
    return out;
}

// Rebuilds from nothing: the old rows go first, and without a playlist the list stays empty.
void ToolPlayListEntreesController::UpdatePlayListEntrees() {
    for (auto& row : rows_) {
        if (row)
            row->gameObject().Destroy();
    }
    rows_.clear();
    if (Player::LumoPlayList* playlist = Playlist()) {
        for (const ExperienceSet& entry : playlist->experienceSets) SpawnPlayListEntree(entry);
    }
}

ToolPlayListEntreeView* ToolPlayListEntreesController::SpawnPlayListEntree(const ExperienceSet& entry) {
    if (!rowTemplate || !playListEntreesParent)
        return nullptr;
    ToolPlayListEntreeView* row = rowTemplate(*playListEntreesParent);
    if (!row)
        return nullptr;
    // UpdateView finds the entry by this ID, so the ID has to be set first.
    row->SetExperienceID(entry.experienceID);
    row->gameObject().SetActive(true);
    row->UpdateView();
    rows_.emplace_back(row);
    return row;
}

void ToolPlayListEntreesController::OnClickAddPlayListSet() {
    // The choice arrives through a callback, by which time this controller may be gone; the Ref is
    // tested before use.
    Ref<ToolPlayListEntreesController> self(this);
    FileBrowser::OpenFileBrowser([self](const std::string& path) {
        if (self)
            self->AddPlayListSetFromFile(path);
    });
}

void ToolPlayListEntreesController::AddPlayListSetFromFile(const std::string& path) {
    Player::LumoPlayList* playlist = Playlist();
    if (!playlist)
        return;
    const std::filesystem::path file(path);
    // The match is exact, including case: "intro.lumo" is loaded and named "intro", while
    // "intro.LUMO" takes the other branch.
    if (file.extension() == ".lumo") {
        try {
            // Loading comes before the list is touched, so a file that fails to load leaves the
            // playlist as it was and notes no edit.
            const Experience experience = Experience::LoadExperienceFromLocalFile(path);
            playlist->experienceSets.emplace_back(file.stem().string(), experience.screenshotURL, experience.iconURL);
        } catch (const std::exception& e) {
            StatusTextView::TryWriteText(std::string("Failed to load:\n") + e.what(), 5, LogType::Error);
            return;
        }
        SpawnPlayListEntree(playlist->experienceSets.back());
    } else {
        // Not an experience file: a default entry, shown from the next rebuild on. Its row
        // finds it by ID, so it must not share the default ID with another entry.
        playlist->experienceSets.emplace_back();
        playlist->MakeExperienceIdsDistinct();
    }
    ToolController::NoteEdit();
}

ExperienceSet* ToolPlayListEntreeView::Entry() const {
    Player::LumoPlayList* playlist = Playlist();
    return playlist ? playlist->GetVideoWithID(_experienceID) : nullptr;
}

int ToolPlayListEntreeView::ExperienceIndex() const {
    Player::LumoPlayList* playlist = Playlist();
    return playlist ? playlist->GetExperienceIndexWithID(_experienceID) : -1;
}

void ToolPlayListEntreeView::UpdateView() {
    const ExperienceSet* entry = Entry();
    if (!entry)
        return;
    // Set without notifying, because OnNameChanged calls UpdateView itself and a refresh is not an
    // edit.
    if (experienceNameField)
        experienceNameField->SetTextWithoutNotify(entry->name);
    if (indexText)
        indexText->text = std::to_string(ExperienceIndex() + 1);
}

void ToolPlayListEntreeView::OnClickLoad() {
    const ExperienceSet* entry = Entry();
    if (!entry)
        return;
    StartRoutine(LoadToolPicture(entry->iconURL, false, iconViewer, noIconSprite));
    if (ToolPlayListEntreesController* controller = ToolPlayListEntreesController::instance())
        StartRoutine(LoadToolPicture(entry->screenshotURL, false, controller->screenshotViewer, noScreenShotIconSprite));
}

void ToolPlayListEntreeView::OnNameChanged(const std::string& text) {
    if (ExperienceSet* entry = Entry()) {
        entry->name = text;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolPlayListEntreeView::OnClickRemove() {
    Player::LumoPlayList* playlist = Playlist();
    const int index = ExperienceIndex();
    // An index of -1 means the entry is no longer there; erasing at begin() - 1 would be
    // undefined.
    if (!playlist || index < 0)
        return;
    playlist->experienceSets.erase(playlist->experienceSets.begin() + index);
    ToolController::NoteEdit();
    gameObject().Destroy();
}

void ToolPlayListEntreeView::OnClickMakeHomeExp() {
    Player::LumoPlayList* playlist = Playlist();
    const ExperienceSet* entry = Entry();
    if (!playlist || !entry)
        return;
    playlist->mainExperience = entry->name;
    ToolController::NoteEdit();
}

void ToolPlayListEntreeView::OnViewToggle(bool open) {
    if (inputsParent)
        inputsParent->SetActive(open);
    if (auto* element = GetComponent<UI::LayoutElement>())
        element->minHeight = element->preferredHeight = open ? expandedViewHeight : shrinkedViewHeight;
}

void ToolPlayListEntreeView::BeginReordering() {
    if (background) {
        savedBGColor_ = background->color;
        background->color = reorderBGColor;
    }
    // The drag starts from the pointer's place and the entry's index now; Reorder and
    // EndReordering both continue from this state.
    reorder_.Begin(Input::mousePosition(), ExperienceIndex());
    reorderRoutine_.Stop();
    reorderRoutine_ = StartRoutine(Reorder());
}

// Has no end of its own: it follows the pointer every 0.1 s until EndReordering stops it. The
// playlist is fetched each time, with a count of 0 when there is none, and its order is not
// changed here.
Routine ToolPlayListEntreeView::Reorder() {
    while (true) {
        co_await WaitForSeconds(0.1);
        const Player::LumoPlayList* playlist = Playlist();
        reorder_.Follow(Input::mousePosition(), playlist ? static_cast<int>(playlist->experienceSets.size()) : 0);
    }
}

void ToolPlayListEntreeView::EndReordering() {
    reorderRoutine_.Stop();
    if (background)
        background->color = savedBGColor_;
    Player::LumoPlayList* playlist = Playlist();
    if (playlist) {
        // The last step of the routine can be 0.1 s old, so the pointer is read once more before
        // the new order is applied.
        reorder_.Follow(Input::mousePosition(), static_cast<int>(playlist->experienceSets.size()));
        if (reorder_.Apply(playlist->experienceSets))
            ToolController::NoteEdit();
    }
    // The rebuild destroys this row too, so it comes last and nothing may use the row after it.
    if (auto* controller = ToolPlayListEntreesController::instance())
        controller->UpdatePlayListEntrees();
}

}  // namespace Lumo::Tool
