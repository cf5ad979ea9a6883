/*
 * Runs the editor's menus: the one opened by a right click on nothing, and one for each kind of
 * pin, opened by clicking the pin. A pin menu holds the view and the id of its pin from ToggleMenu
 * until HideMenu, and its handlers find the record again through that id. Handlers change the
 * record, note the edit or leave that to the pins controller, and then have the view refreshed.
 * Since HideMenu clears the id, a handler that hides the menu must use or copy the id first.
 */
#include "tool/ToolMenus.h"

#include <algorithm>

#include "content/Experience.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Ray.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"
#include "player/pins/PinPlacement.h"
#include "tool/ToolController.h"
#include "tool/ToolGazableViews.h"
#include "tool/ToolPinsController.h"
#include "tool/ToolVideoEntrees.h"

namespace Lumo::Tool {

namespace {

// Parts of a menu that are not connected are skipped, so callers need no test of their own.
void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// Gives a reference instead of a pointer that may be null: a scene without the controller ends in
// an exception here and not in a null access later.
ToolPinsController& Pins() {
    ToolPinsController* pins = ToolPinsController::instance();
    // The menus only work with the tool's own pins controller in the scene.
    if (!pins)
        throw std::logic_error("the scene's pins controller is not the tool's pins controller");
    return *pins;
}

std::shared_ptr<Experience> Current() {
    MultiMediaController* media = MultiMediaController::instance();
    return media ? media->currentExperience : nullptr;
}

}  // namespace

// The world point is stored as a local position, so the menu's parent must not shift, turn or
// scale it.
void PlaceFacingCamera(SceneObject& menu, Vector3 worldPoint) {
    menu.transform.localPosition = worldPoint;
    FaceViewer(menu);
}

// An object that cannot claim the instance destroys itself.
void ToolRightClickMenuController::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

bool ToolRightClickMenuController::IsShown() const {
    return menu && menu->activeSelf();
}

void ToolRightClickMenuController::ShowMenu(Vector3 menuScreenPosition) {
    if (!menu)
        return;
    // A second call while the menu is shown closes it, whatever point is passed.
    if (IsShown()) {
        HideMenu();
        return;
    }
    // A screen point has no depth of its own; the menu opens at the distance the tool uses for
    // pins.
    const Vector3 q =
        ScreenToWorldPointAtDepth({menuScreenPosition.x, menuScreenPosition.y}, Pins().pinToolDistance);
    // Done before the menu appears, so it opens on its first page whichever grid was left open.
    Reset();
    menu->SetActive(true);
    PlaceFacingCamera(*menu, q);
}

void ToolRightClickMenuController::Reset() {
    ShowHideMenuReverser(true);
    SetShown(pinButton, true);
    SetShown(infoButton, true);
    SetShown(experienceButton, true);
    SetShown(teleportationPinsGridLayout, false);
    SetShown(infoPinsGridLayout, false);
    SetShown(experiencePinsGridLayout, false);
}

void ToolRightClickMenuController::HideMenu() {
    SetShown(menu, false);
}

void ToolRightClickMenuController::ShowHideMenuReverser(bool option) {
    SetShown(menuReverser, option);
}

void ToolRightClickMenuController::OnClickPinsButton() {
    Reset();
    if (menu)
        FaceViewer(*menu);
    HideMenu();
}

// Kind 0 is the teleportation grid, 1 the info grid, and any other value the experience grid. The
// other grids are not hidden here; OnClickBackToPinsGrid closes a grid by the same numbers.
void ToolRightClickMenuController::ShowGrid(int kind) {
    ShowHideMenuReverser(false);
    tempSelectedPinType = kind;
    SetShown(kind == 0 ? teleportationPinsGridLayout : kind == 1 ? infoPinsGridLayout : experiencePinsGridLayout,
             true);
}

void ToolRightClickMenuController::OnClickBackToPinsGrid(int checker) {
    if (checker == 2)
        SetShown(experiencePinsGridLayout, false);
    else if (checker == 1)
        SetShown(infoPinsGridLayout, false);
    else if (checker == 0)
        SetShown(teleportationPinsGridLayout, false);
    ShowHideMenuReverser(true);
}

// Id 0 stands for no pin, so a menu object that is active without a pin does not count as open.
bool ToolGazableMenuController::IsOpen() const {
    return gazableMenu && gazableMenu->activeSelf() && pinID_ != 0;
}

// A click on the pin whose menu is open closes it; a click on another pin moves the open menu
// there. The flag is ignored here and matters only to the info menu.
void ToolGazableMenuController::ToggleMenu(ToolGazableBase& gazableView, bool) {
    if (IsOpen() && curToolGazableView.Get() == &gazableView) {
        HideMenu();
        return;
    }
    curToolGazableView = &gazableView;
    pinID_ = gazableView.pinID;
    if (gazableMenu) {
        gazableMenu->SetActive(true);
        PlaceFacingCamera(*gazableMenu, gazableView.transform().Position());
    }
}

// After this call the id is 0 and the view is null, so lookups by pinID_ no longer lead to the
// pin.
void ToolGazableMenuController::HideMenu() {
    curToolGazableView = nullptr;
    pinID_ = 0;
    SetShown(gazableMenu, false);
}

void ToolGazableMenuController::OnClickRemoveGazable() {
    if (pinID_ != 0)
        Pins().RemovePin(pinID_);
}

void ToolLeftClickPinMenuController::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

// If the toggle has just closed the menu, UpdateDropdown finds it closed and does nothing.
void ToolLeftClickPinMenuController::ToggleMenu(ToolGazableBase& gazableView, bool isInfoAudioPin) {
    ToolGazableMenuController::ToggleMenu(gazableView, isInfoAudioPin);
    UpdateDropdown();
}

void ToolLeftClickPinMenuController::HideMenu() {
    ToolGazableMenuController::HideMenu();
    if (pinMenuDropdown)
        pinMenuDropdown->Hide();
    // Leaves the size page, so the menu opens on its main page next time.
    OnClickBackToTeleportationGrid();
}

void ToolLeftClickPinMenuController::UpdateDropdown() {
    if (!IsOpen())
        return;
    const GazableModel* model = ToolPinsController::FindModel(pinID_);
    auto experience = Current();
    if (!model || !experience)
        return;
    if (UI::Dropdown* dropdown = pinMenuDropdown.Get()) {
        dropdown->Hide();
        dropdown->ClearOptions();
        std::vector<std::string> names;
        // The options follow the order of videoSets, because OnTranistionToChanged uses the chosen
        // option as an index into that list.
        for (const VideoSet& set : experience->videoSets) names.push_back(set.videoName);
        dropdown->AddOptions(names);
        // A negative index is shown as the first option. Setting it without notification leaves
        // the record's target unchanged.
        dropdown->SetValueWithoutNotify(std::max(0, experience->GetVideoIndexWithID(model->transitionToID)));
        dropdown->RefreshShownValue();
    }
    if (customTextInputField)
        customTextInputField->SetTextWithoutNotify(model->customText);
    if (pinImageScaleSlider)
        pinImageScaleSlider->SetValueWithoutNotify(model->scale);
}

void ToolLeftClickPinMenuController::OnClickLoadPin() {
    const GazableModel* model = ToolPinsController::FindModel(pinID_);
    MultiMediaController* media = MultiMediaController::instance();
    if (!model || !media)
        return;
    // Copied before the set changes, because the record belongs to the current set and must not be
    // read after LoadSet.
    const std::int32_t target = model->transitionToID;
    HideMenu();
    media->LoadSet(target, false);
    ToolVideoEntreesController::ShowRunningVideo();
}

void ToolLeftClickPinMenuController::OnTranistionToChanged(int transitionToOption) {
    auto experience = Current();
    // HideMenu below sets pinID_ to 0, so the id is kept here for the update. An option outside
    // the list changes nothing and leaves the menu open.
    const std::int32_t pin = pinID_;
    if (!experience || transitionToOption < 0 ||
        transitionToOption >= static_cast<int>(experience->videoSets.size()))
        return;
    HideMenu();
    Pins().UpdatePinTransitionTo(pin, experience->videoSets[static_cast<size_t>(transitionToOption)].videoID);
}

void ToolLeftClickPinMenuController::OnEnteredCustomText(const std::string& customText) {
    if (pinID_ != 0)
        Pins().UpdatePinCustomText(pinID_, customText);
}

void ToolLeftClickPinMenuController::OnScaleSliderChange(float newScale) {
    GazableModel* model = ToolPinsController::FindModel(pinID_);
    if (!model)
        return;
    model->scale = newScale;
    // The key names the pin: for pin 7 it is "scale:7", the same at every step of the slider and
    // in the info menu.
    ToolController::NoteEdit("scale:" + std::to_string(pinID_));
    if (ToolGazableBase* view = curToolGazableView.Get())
        view->UpdateView();
}

void ToolLeftClickPinMenuController::OnClickChangePinSize() {
    SetShown(teleportationPinsSizeInventoryManu, true);
    SetShown(reverser, false);
}

void ToolLeftClickPinMenuController::OnClickBackToTeleportationGrid() {
    SetShown(teleportationPinsSizeInventoryManu, false);
    SetShown(reverser, true);
}

void ToolLeftClickPinMenuController::OnChangePinSize(int option) {
    GazableModel* model = ToolPinsController::FindModel(pinID_);
    if (!model)
        return;
    // The type and the tool version are written together before UpdatePins, so that it works on a
    // complete record.
    model->gazableTypeIndex = option;
    model->toolVersion = Pins().toolVersion;
    ToolController::NoteEdit();
    Pins().UpdatePins();
}

void ToolLeftClickInfoMenuController::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

// Null when no view is open or the view is of another kind; callers test for both at once.
ToolInfoController* ToolLeftClickInfoMenuController::InfoView() const {
    return dynamic_cast<ToolInfoController*>(curToolGazableView.Get());
}

void ToolLeftClickInfoMenuController::ToggleMenu(ToolGazableBase& gazableView, bool isInfoAudioPin) {
    ToolGazableMenuController::ToggleMenu(gazableView, isInfoAudioPin);
    // When the toggle has closed the menu, both groups stay as HideMenu left them.
    if (!IsOpen())
        return;
    if (const GazableModel* model = ToolPinsController::FindModel(pinID_); model && infoImageScaleSlider)
        infoImageScaleSlider->SetValueWithoutNotify(model->scale);
    // One of the two groups is shown, chosen by the kind of info pin.
    SetShown(infoAudioPinItems, isInfoAudioPin);
    SetShown(infoPinItems, !isInfoAudioPin);
}

void ToolLeftClickInfoMenuController::HideMenu() {
    ToolGazableMenuController::HideMenu();
    // Both groups are switched on again while the menu is hidden; the next ToggleMenu picks one.
    SetShown(infoAudioPinItems, true);
    SetShown(infoPinItems, true);
}

// The order matters: once HideMenu has cleared the id, the removal would find no pin.
void ToolLeftClickInfoMenuController::OnClickRemoveGazable() {
    ToolGazableMenuController::OnClickRemoveGazable();
    HideMenu();
}

void ToolLeftClickInfoMenuController::OnClickChangeExpandDirection(int dir) {
    GazableModel* model = ToolPinsController::FindModel(pinID_);
    if (!model)
        return;
    // Stored as given; UpdateMetaPosition turns the number into the place of the title block when
    // the view refreshes.
    model->expandDir = dir;
    ToolController::NoteEdit();
    if (ToolInfoController* view = InfoView())
        view->UpdateView();
}

// Changes the view and not the record, so no edit is noted.
void ToolLeftClickInfoMenuController::OnClickToggleTransparency() {
    if (ToolInfoController* view = InfoView()) {
        view->isSemitransparent = !view->isSemitransparent;
        view->UpdateView();
    }
}

void ToolLeftClickInfoMenuController::OnScaleSliderChange(float newScale) {
    GazableModel* model = ToolPinsController::FindModel(pinID_);
    if (!model)
        return;
    model->scale = newScale;
    ToolController::NoteEdit("scale:" + std::to_string(pinID_));
    if (ToolInfoController* view = InfoView())
        view->UpdateView();
}

// One button starts and stops the audio in turn: when option is true a click starts it and the
// label becomes "Stop", otherwise it stops and the label becomes "Load". The label changes at
// once, even if the clip is still on its way. Without an info view neither changes.
void ToolLeftClickInfoMenuController::OnClickLoadAudio() {
    ToolInfoController* view = InfoView();
    if (!view)
        return;
    if (option) {
        view->StartAudioSource();
        if (loadText)
            loadText->text = "Stop";
    } else {
        view->StopAudioSource();
        if (loadText)
            loadText->text = "Load";
    }
    option = !option;
}

void ToolLeftClickExperienceMenuController::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

void ToolLeftClickExperienceMenuController::HideMenu() {
    ToolGazableMenuController::HideMenu();
}

// Removes before hiding, as the removal needs the id that HideMenu clears.
void ToolLeftClickExperienceMenuController::OnClickRemoveGazable() {
    ToolGazableMenuController::OnClickRemoveGazable();
    HideMenu();
}

// With a tool controller, quitting goes through its own handler; the engine is told to quit
// directly only when there is none.
void ToolShowHideMenuController::ExitAPP() {
    if (ToolController* tool = ToolController::instance())
        tool->OnClickQuit();
    else
        engine().Quit();
}

}  // namespace Lumo::Tool
