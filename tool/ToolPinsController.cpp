/*
 * Turns the pin records of the current video set into editable views, and the author's clicks and
 * menu choices into changes of those records. An edit finds its record by pinID, changes it, notes
 * the edit and calls UpdatePins, so that the views are built anew from the records; a position
 * change stops at the record. Clearing and spawning are the steps overridden here for the
 * inherited update cycle. Views are found by walking the scene below pinsParent, so no list of
 * them has to be kept in step.
 */
#include "tool/ToolPinsController.h"

#include <cmath>
#include <stdexcept>

#include "content/Experience.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Ray.h"
#include "player/MultiMediaController.h"
#include "player/pins/PinPlacement.h"
#include "tool/ToolController.h"
#include "tool/ToolGazableViews.h"
#include "tool/ToolMenus.h"
#include "tool/ToolPinTemplates.h"

namespace Lumo::Tool {

namespace {

// Null without a media controller, a loaded experience or a current set.
VideoSet* CurrentSet() {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media || !media->currentExperience)
        return nullptr;
    return media->currentExperience->CurrentSet();
}

// Turns a point about the vertical axis; positive degrees turn +z towards +x.
Vector3 Yaw(Vector3 p, float degrees) {
    return Quaternion::Euler(0, degrees, 0).Rotate(p);
}

// Depth first. The walk stops at a view, so a view nested in another is not listed, and it skips
// whole branches marked for destruction, so views on their way out are not found.
void CollectViews(SceneObject& parent, std::vector<ToolGazableBase*>& out) {
    for (SceneObject* child : parent.children()) {
        if (child->IsMarkedForDestruction())
            continue;
        if (auto* view = child->GetComponent<ToolGazableBase>())
            out.push_back(view);
        else
            CollectViews(*child, out);
    }
}

}  // namespace

ToolPinsController* ToolPinsController::instance() {
    return dynamic_cast<ToolPinsController*>(PinsController::instance());
}

void HideAllPinMenus() {
    if (auto* menu = ToolLeftClickPinMenuController::instance())
        menu->HideMenu();
    if (auto* menu = ToolLeftClickInfoMenuController::instance())
        menu->HideMenu();
    if (auto* menu = ToolLeftClickExperienceMenuController::instance())
        menu->HideMenu();
}

Vector3 ScreenToWorldPointAtDepth(Vector2 screenPoint, float depth) {
    const UI::Camera* camera = UI::Camera::main();
    if (!camera)
        return {0, 0, depth};
    const UI::Ray ray = camera->ScreenPointToRay(screenPoint);
    const Vector3 forward = camera->transform().Forward();
    // Depth counts along the view axis, not along the ray. For a ray 60 degrees off the axis the
    // product is 0.5, so depth 100 needs 200 units of ray. A ray almost square to the axis would
    // divide by nearly zero, so it goes just depth units.
    const float along = ray.direction.x * forward.x + ray.direction.y * forward.y + ray.direction.z * forward.z;
    return ray.origin + ray.direction * (std::fabs(along) > 1e-6f ? depth / along : depth);
}

Vector3 ToolPinsController::ScreenToAdjustedWorldPoint(Vector2 screenPoint) const {
    // With pinPlayerRotation at 90, a clicked point (100, 0, 0) becomes (0, 0, 100); turning that
    // by 90 brings it back under the pointer.
    return Yaw(ScreenToWorldPointAtDepth(screenPoint, pinToolDistance), -pinPlayerRotation);
}

void ToolPinsController::OnClickAddNewPin(Vector3 mousePosition) {
    MultiMediaController* media = MultiMediaController::instance();
    VideoSet* set = CurrentSet();
    if (!media || !set) {
        Log::Warning("An experience without video sets cannot take pins");
        return;
    }
    const Vector3 p = ScreenToAdjustedWorldPoint({mousePosition.x, mousePosition.y});
    const ToolRightClickMenuController* menu = ToolRightClickMenuController::instance();
    GazableModel model;
    model.SetupGazable(p, media->currentExperience->videoSets.front().videoID, menu ? menu->selectPinType : 0,
                       menu ? menu->selectPinTypeIndex : 0, toolVersion);
    set->gazableModels.push_back(model);
    ToolController::NoteEdit();
    UpdatePins();
}

GazableModel* ToolPinsController::FindModel(std::int32_t pinID) {
    VideoSet* set = CurrentSet();
    return set ? set->GetGazableModelWithID(pinID) : nullptr;
}

void ToolPinsController::RemovePin(std::int32_t pinID) {
    VideoSet* set = CurrentSet();
    // An unknown id returns here, before the menu closes or an edit is noted.
    if (!set || !set->RemoveGazableModelWithID(pinID))
        return;
    if (auto* menu = ToolLeftClickPinMenuController::instance())
        menu->HideMenu();
    ToolController::NoteEdit();
    UpdatePins();
}

void ToolPinsController::UpdatePinTransitionTo(std::int32_t pinID, std::int32_t newTransitionTo) {
    GazableModel* model = FindModel(pinID);
    if (!model)
        return;
    model->transitionToID = newTransitionTo;
    model->toolVersion = toolVersion;
    ToolController::NoteEdit();
    UpdatePins();
}

void ToolPinsController::UpdatePinCustomText(std::int32_t pinID, const std::string& customText) {
    GazableModel* model = FindModel(pinID);
    if (!model)
        return;
    model->customText = customText;
    model->toolVersion = toolVersion;
    ToolController::NoteEdit();
    UpdatePins();
}

// Writes the record only. It notes no edit and rebuilds nothing, so the live view with this id
// survives the call.
void ToolPinsController::UpdatePinPosition(std::int32_t pinID, Vector3 newPosition) {
    GazableModel* model = FindModel(pinID);
    if (!model)
        return;
    model->initialPosition = newPosition;
    model->toolVersion = toolVersion;
}

ToolGazableBase* ToolPinsController::FindView(std::int32_t pinID) const {
    for (ToolGazableBase* view : Views()) {
        if (view->pinID == pinID)
            return view;
    }
    return nullptr;
}

std::vector<ToolGazableBase*> ToolPinsController::Views() const {
    std::vector<ToolGazableBase*> out;
    if (SceneObject* parent = pinsParent.Get())
        CollectViews(*parent, out);
    return out;
}

Routine ToolPinsController::ClearPinsRoutine() {
    // The menus point at views that go now.
    HideAllPinMenus();
    // Views returns a list of its own, so destroying objects does not disturb this loop.
    for (ToolGazableBase* view : Views()) view->gameObject().Destroy();
    co_await NextFrame();
}

void ToolPinsController::SpawnPin(const GazableModel& model) {
    const std::vector<ToolPinTemplate>* templates = ToolPinTemplatesOfKind(model.gazableType);
    if (!templates) {
        // Logged and left out: one bad record must not hide the pins after it.
        Log::Error("GazableType is out of range : " + std::to_string(model.gazableType));
        return;
    }
    const int index = model.gazableTypeIndex;
    // The test for a negative index comes first, since the cast to size_t would turn it into a
    // huge one. With 3 templates 0 to 2 pass, provided the entry has a builder.
    if (index < 0 || index >= static_cast<int>(templates->size()) ||
        !(*templates)[static_cast<size_t>(index)].pin) {
        Log::Error("index out of range =  " + std::to_string(index));
        return;
    }
    SceneObject* parent = pinsParent.Get();
    if (!parent)
        return;
    SceneObject* pin = (*templates)[static_cast<size_t>(index)].pin.build(*parent);
    if (!pin)
        return;
    pin->transform.localPosition = model.initialPosition;
    pin->transform.localRotation = Quaternion::Identity();
    // Each new pin goes in front of the earlier ones: spawning A, B, C leaves C, B, A.
    MoveToFirstSibling(*pin);
    tmpGazable = pin;
    ToolGazableBase* view = pin->GetComponent<ToolGazableBase>();
    if (!view)
        return;
    // The id must be in place before UpdateView, as a view knows its record only by pinID.
    view->pinID = model.pinID;
    pin->SetActive(true);
    view->UpdateView();
}

}  // namespace Lumo::Tool
