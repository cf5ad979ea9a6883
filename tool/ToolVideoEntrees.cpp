/*
 * Shows the video sets of the current experience as rows, writes the author's edits back to them
 * and makes one of them the set being edited. A row holds only its videoID and looks up its set at
 * each use. The field handlers share one path: change the set, note the edit, then redraw the row
 * from the set. Loading a row goes through the controller, which switches the set and then
 * refreshes the rows, the pins and the running-video label. During a drag only the rows move on
 * screen; the sets change order when it ends.
 */
#include "tool/ToolVideoEntrees.h"

#include "content/Experience.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/io/FileUrl.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"
#include "player/pins/PinPlacement.h"
#include "player/pins/PinsController.h"
#include "tool/FileBrowser.h"
#include "tool/ToolController.h"
#include "tool/ToolGazableViews.h"
#include "tool/ToolKeys.h"
#include "tool/ToolMenus.h"
#include "tool/ToolPinsController.h"

namespace Lumo::Tool {

namespace {

// Returns a shared pointer of its own, so the experience stays alive while the caller uses it,
// even if the player moves to another one.
std::shared_ptr<Experience> Current() {
    MultiMediaController* media = MultiMediaController::instance();
    return media ? media->currentExperience : nullptr;
}

// A set's name is shown beyond its row: on the teleportation pins leading to it, in the open
// pin menu's list of targets and, for the set being shown, on the running-video label.
void ShowSetNames() {
    if (ToolPinsController* pins = ToolPinsController::instance()) {
        for (ToolGazableBase* view : pins->Views()) {
            if (auto* teleport = dynamic_cast<ToolPinController*>(view))
                teleport->UpdateView();
        }
    }
    if (ToolLeftClickPinMenuController* menu = ToolLeftClickPinMenuController::instance())
        menu->UpdateDropdown();
    ToolVideoEntreesController::ShowRunningVideo();
}

// The choice lists show 0 for a local file and 1 for any kind of address.
int ShownPathType(int type) {
    // Only the shown choice is folded: a stored type of 2 shows as 1, and the set keeps its 2.
    return type == 0 ? 0 : 1;
}

}  // namespace

void ToolVideoEntreesController::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

std::vector<ToolVideoEntreeView*> ToolVideoEntreesController::Rows() const {
    std::vector<ToolVideoEntreeView*> out;
    for (const auto& row : rows_) {
        // Skips rows that have destroyed themselves in OnClickRemove but are still held in rows_.
        if (row && !row->gameObject().IsMarkedForDestruction())
            out.push_back(row.Get());
    }
    return out;
}

void ToolVideoEntreesController::UpdateVideoEntrees() {
    // Destroys the old rows before spawning, so that no set is shown twice; without an experience
    // the list ends up empty.
    for (auto& row : rows_) {
        if (row)
            row->gameObject().Destroy();
    }
    rows_.clear();
    if (auto experience = Current()) {
        for (const VideoSet& set : experience->videoSets) SpawnVideoEntree(set);
    }
}

ToolVideoEntreeView* ToolVideoEntreesController::SpawnVideoEntree(const VideoSet& set) {
    if (!rowTemplate || !videoEntreesParent)
        return nullptr;
    ToolVideoEntreeView* row = rowTemplate(*videoEntreesParent);
    if (!row)
        return nullptr;
    // The row looks its set up by this ID, so it must be set before UpdateView.
    row->SetVideoID(set.videoID);
    row->gameObject().SetActive(true);
    row->UpdateView();
    rows_.emplace_back(row);
    return row;
}

void ToolVideoEntreesController::OnClickAddVideoSet() {
    auto experience = Current();
    if (!experience)
        return;
    // Adding can move the sets in memory, so a VideoSet pointer taken earlier must not be used
    // after this line.
    experience->videoSets.emplace_back("video", "");
    ToolVideoEntreeView* row = SpawnVideoEntree(experience->videoSets.back());
    if (row) {
        // A set added now takes the path types the author chose last.
        const IO::Preferences& preferences = IO::Preferences::Current();
        // Goes through the row's own handlers, which store the type in the set and redraw the row.
        // With nothing chosen yet, the video starts as an address (1) and the screenshot as a
        // local file (0).
        row->OnChangeVideoPathType(preferences.GetInt(kVideoPathTypeKey, 1));
        row->OnChangeScreenshotPathType(preferences.GetInt(kScreenshotPathTypeKey, 0));
    }
    ToolController::NoteEdit();
}

void ToolVideoEntreesController::EditVideoEntree(ToolVideoEntreeView& row) {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media)
        return;
    // The menus point at pin views of the set being left, so they close before the switch.
    HideAllPinMenus();
    media->LoadSet(row.VideoID(), false);
    // Must follow LoadSet: the rows compare themselves with the current set, so the old one loses
    // its highlight and the new one gains it.
    for (ToolVideoEntreeView* each : Rows()) each->UpdateView();
    if (PinsController* pins = PinsController::instance())
        pins->UpdatePins();
    ShowRunningVideo();
}

// Static, so a rename can refresh the label without holding the controller. With no current set
// the label is emptied; with no experience it is left alone.
void ToolVideoEntreesController::ShowRunningVideo() {
    ToolVideoEntreesController* controller = instance();
    auto experience = Current();
    if (!controller || !controller->runningVideoText || !experience)
        return;
    const VideoSet* set = experience->CurrentSet();
    controller->runningVideoText->text = set ? set->videoName : std::string();
}

// Null once the set is removed or no experience is loaded, so each user tests it.
VideoSet* ToolVideoEntreeView::Set() const {
    auto experience = Current();
    return experience ? experience->GetVideoWithID(_videoID) : nullptr;
}

int ToolVideoEntreeView::VideoIndex() const {
    auto experience = Current();
    return experience ? experience->GetVideoIndexWithID(_videoID) : -1;
}

// Compares IDs, since positions change when rows are reordered.
bool ToolVideoEntreeView::ImLoaded() const {
    auto experience = Current();
    const VideoSet* current = experience ? experience->CurrentSet() : nullptr;
    return current && current->videoID == _videoID;
}

void ToolVideoEntreeView::Start() {
    UpdateView();
}

void ToolVideoEntreeView::UpdateView() {
    const VideoSet* set = Set();
    if (!set)
        return;
    // This is the place in the list, counted from 1, while indexText shows the lasting ID: a set
    // with ID 7 at the top shows "1" and "7".
    if (Nubmer)
        Nubmer->text = std::to_string(VideoIndex() + 1);
    // OnClickLoad refuses a set without a video path, so the button is dead in the same case.
    if (editButton)
        editButton->interactable = !set->toolVideoPath.empty();
    if (indexText)
        indexText->text = std::to_string(set->videoID);
    // These fields are set without notifying, because their handlers note an edit and call
    // UpdateView again.
    if (nameInput)
        nameInput->SetTextWithoutNotify(set->videoName);
    if (videoUrlInput)
        videoUrlInput->SetTextWithoutNotify(set->toolVideoPath);
    if (altVideoUrlInput)
        altVideoUrlInput->SetTextWithoutNotify(set->onlineAltVideoURL);
    if (screenshotUrlInput)
        screenshotUrlInput->SetTextWithoutNotify(set->toolScreenshotPath);
    if (accompanimentUrlInput)
        accompanimentUrlInput->SetTextWithoutNotify(set->onlineAccompanimentURL);
    if (videoPathTypeDropdown)
        videoPathTypeDropdown->SetValueWithoutNotify(ShownPathType(set->toolVideoPathType));
    // Type 0 offers the browse button and hides the address field; other types do the reverse.
    if (browseVideoButton)
        browseVideoButton->SetActive(set->toolVideoPathType == 0);
    if (videoUrlInput)
        videoUrlInput->gameObject().SetActive(set->toolVideoPathType != 0);
    if (screenshotPathTypeDropdown)
        screenshotPathTypeDropdown->SetValueWithoutNotify(ShownPathType(set->toolScreenshotPathType));
    if (browseScreenshotButton)
        browseScreenshotButton->SetActive(set->toolScreenshotPathType == 0);
    if (screenshotUrlInput)
        screenshotUrlInput->gameObject().SetActive(set->toolScreenshotPathType != 0);
    if (camRotationSaver)
        camRotationSaver->transform.localRotation = set->cameraRotation;
    // A row being dragged keeps its reorder colour, which a redraw would otherwise wipe out.
    if (background && !reorderRoutine_.IsRunning())
        background->color = ImLoaded() ? loadBGColor : Color{0.16f, 0.17f, 0.2f, 1};
}

void ToolVideoEntreeView::OnNameChanged(const std::string& text) {
    if (VideoSet* set = Set()) {
        set->videoName = text;
        ToolController::NoteEdit();
        // Runs after the name is stored, so that what it refreshes shows the new name.
        ShowSetNames();
    }
    UpdateView();
}

// Serves both typed addresses and browsed files; the same text goes into the tool's path and the
// online address.
void ToolVideoEntreeView::OnVideoUrlChanged(const std::string& text) {
    if (VideoSet* set = Set()) {
        set->toolVideoPath = text;
        set->onlineVideoURL = text;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolVideoEntreeView::OnAltVideoUrlChanged(const std::string& text) {
    if (VideoSet* set = Set()) {
        set->onlineAltVideoURL = text;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolVideoEntreeView::OnScreenshotUrlChanged(const std::string& text) {
    if (VideoSet* set = Set()) {
        set->toolScreenshotPath = text;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolVideoEntreeView::OnAccompanimentUrlChanged(const std::string& text) {
    if (VideoSet* set = Set()) {
        set->onlineAccompanimentURL = text;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolVideoEntreeView::OnChangeVideoPathType(int t) {
    if (VideoSet* set = Set()) {
        set->toolVideoPathType = t;
        ToolController::NoteEdit();
    }
    // Remembered even when the row has no set, as the start value for sets added later.
    IO::Preferences::Current().SetInt(kVideoPathTypeKey, t);
    UpdateView();
}

void ToolVideoEntreeView::OnChangeScreenshotPathType(int t) {
    if (VideoSet* set = Set()) {
        set->toolScreenshotPathType = t;
        ToolController::NoteEdit();
    }
    IO::Preferences::Current().SetInt(kScreenshotPathTypeKey, t);
    UpdateView();
}

void ToolVideoEntreeView::OnClickSetCameraRotation() {
    VideoSet* set = Set();
    const UI::Camera* camera = UI::Camera::main();
    if (!set || !camera)
        return;
    set->cameraRotation = camera->transform().Rotation();
    // The angles are only for the log; the set keeps the quaternion.
    const Vector3 e = set->cameraRotation.EulerAngles();
    Log::Info("Camera rotation of " + set->videoName + ": " + std::to_string(e.x) + ", " + std::to_string(e.y) +
              ", " + std::to_string(e.z));
    ToolController::NoteEdit();
    UpdateView();
}

void ToolVideoEntreeView::OnClickBrowseVideo() {
    // The row may be destroyed while the browser is open, for instance by a rebuild of the list,
    // so the callback holds a Ref and tests it.
    Ref<ToolVideoEntreeView> self(this);
    FileBrowser::OpenFileBrowser([self](const std::string& path) {
        if (self)
            self->OnVideoUrlChanged(IO::PathToFileUrl(path));
    });
}

void ToolVideoEntreeView::OnClickBrowseScreenshot() {
    Ref<ToolVideoEntreeView> self(this);
    FileBrowser::OpenFileBrowser([self](const std::string& path) {
        if (self)
            self->OnScreenshotUrlChanged(IO::PathToFileUrl(path));
    });
}

void ToolVideoEntreeView::OnClickLoad() {
    const VideoSet* set = Set();
    if (!set || set->toolVideoPath.empty())
        return;
    // Shown at once; the redraw in EditVideoEntree then sets the colour by whether this set really
    // became the current one.
    if (background)
        background->color = loadBGColor;
    auto experience = Current();
    // The saved rotation is used from tool version 4 on; with version 3 or lower the camera stays
    // as it is. A set whose rotation still equals a default Quaternion gets the identity instead.
    if (experience && experience->toolVersion > 3) {
        if (UI::Camera* camera = UI::Camera::main())
            camera->transform().localRotation = set->cameraRotation == Quaternion{} ? Quaternion::Identity()
                                                                                     : set->cameraRotation;
    }
    if (ToolVideoEntreesController* controller = ToolVideoEntreesController::instance())
        controller->EditVideoEntree(*this);
}

void ToolVideoEntreeView::OnClickRemove() {
    auto experience = Current();
    const int index = VideoIndex();
    // VideoIndex gives -1 when the set is already gone, and erasing with that would be undefined.
    if (!experience || index < 0)
        return;
    experience->videoSets.erase(experience->videoSets.begin() + index);
    ToolController::NoteEdit();
    gameObject().Destroy();
    // The pins shown may have belonged to the removed set.
    if (PinsController* pins = PinsController::instance())
        pins->UpdatePins();
}

void ToolVideoEntreeView::OnViewToggle(bool open) {
    if (inputsParent)
        inputsParent->SetActive(open);
    if (auto* element = GetComponent<UI::LayoutElement>())
        element->minHeight = element->preferredHeight = open ? expandedViewHeight : shrinkedViewHeight;
}

void ToolVideoEntreeView::BeginReordering() {
    if (background) {
        // Saved before the reorder colour overwrites it, so that EndReordering can put it back.
        savedBGColor_ = background->color;
        background->color = reorderBGColor;
    }
    reorder_.Begin(Input::mousePosition(), VideoIndex());
    // A routine left from an earlier drag is stopped, so two never move the same row.
    reorderRoutine_.Stop();
    reorderRoutine_ = StartRoutine(Reorder());
}

Routine ToolVideoEntreeView::Reorder() {
    while (true) {
        co_await WaitForSeconds(0.1);
        auto experience = Current();
        const int count = experience ? static_cast<int>(experience->videoSets.size()) : 0;
        // Fetching the count at each step keeps the drag in step with a list that changes
        // meanwhile.
        reorder_.Follow(Input::mousePosition(), count);
        // The list holds one fixed row before the entries.
        if (SceneObject* parent = gameObject().parent()) {
            // Works on a copy, since moving siblings changes the parent's own list.
            std::vector<SceneObject*> order = parent->children();
            std::erase(order, &gameObject());
            // Taking this row out first makes the place count among the others. It is capped at
            // the end: with 4 others and curIndex 6 the row goes to place 4.
            const size_t place = std::min(order.size(), static_cast<size_t>(reorder_.curIndex));
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(place), &gameObject());
            // Sending each child to the end in turn leaves them in the order of the copy: A, B, C
            // are moved one by one and end as A, B, C.
            for (SceneObject* child : order) MoveToLastSibling(*child);
        }
    }
}

void ToolVideoEntreeView::EndReordering() {
    // Stopped first, so the routine cannot move the row again while the drag is being settled.
    reorderRoutine_.Stop();
    if (background)
        background->color = savedBGColor_;
    auto experience = Current();
    if (experience) {
        // Reads the pointer at release, as the routine's last reading can be 0.1 s old; an edit is
        // noted only if Apply reports a change.
        reorder_.Follow(Input::mousePosition(), static_cast<int>(experience->videoSets.size()));
        if (reorder_.Apply(experience->videoSets))
            ToolController::NoteEdit();
    }
    // Rebuilding puts the rows in the order of the sets and renumbers them. It destroys this row
    // as well, so nothing may follow it.
    if (ToolVideoEntreesController* controller = ToolVideoEntreesController::instance())
        controller->UpdateVideoEntrees();
}

}  // namespace Lumo::Tool
