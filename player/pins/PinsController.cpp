#include "player/pins/PinsController.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/Experience.h"
#include "content/ExperienceVersion.h"
#include "platform/scene/Engine.h"
#include "player/MultiMediaController.h"
#include "player/pins/GazableBase.h"

namespace Lumo {

void DestroyPinsUnder(SceneObject& parent) {
    // A copy: marking does not change the list, but a pin's hooks might reparent.
    const std::vector<SceneObject*> children = parent.children();
    for (SceneObject* child : children) {
        if (child->IsMarkedForDestruction())
            continue;
        if (child->GetComponent<GazableBase>())
            child->Destroy();
        else
            DestroyPinsUnder(*child);
    }
}

void PinsController::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

RoutineHandle PinsController::UpdatePins() {
    if (!IsActiveAndEnabled())
        return {};
    spawn_.Stop();
    spawn_ = StartRoutine(SpawnPinsRoutine());
    return spawn_;
}

RoutineHandle PinsController::ClearPins() {
    if (!IsActiveAndEnabled())
        return {};
    spawn_.Stop();
    return StartRoutine(ClearPinsRoutine());
}

Routine PinsController::ClearPinsRoutine() {
    if (SceneObject* parent = pinsParent.Get())
        DestroyPinsUnder(*parent);
    // The marked pins are freed at the end of this frame.
    co_await NextFrame();
}

Routine PinsController::SpawnPinsRoutine() {
    co_await ClearPinsRoutine();
    MultiMediaController* media = MultiMediaController::instance();
    // Held for the whole spawn, so a new experience cannot free the set under it.
    const std::shared_ptr<Experience> experience = media ? media->currentExperience : nullptr;
    if (!experience)
        co_return;
    CheckAndUpdateExperienceToolVersion(*experience, toolVersion, pinV1PlayerDistance);
    VideoSet* set = experience->CurrentSet();
    if (!set)
        co_return;
    std::stable_sort(set->gazableModels.begin(), set->gazableModels.end(),
                     [](const GazableModel& a, const GazableModel& b) { return a.gazableType < b.gazableType; });
    // Pins get copies, and the loop walks its own copy, so nothing a pin does at setup can
    // move the list under it.
    const std::vector<GazableModel> models = set->gazableModels;
    for (const GazableModel& model : models)
        SpawnPin(model);
}

void PinsController::SpawnPin(const GazableModel& model) {
    const auto count = static_cast<std::int32_t>(pinTemplates.size());
    if (model.gazableType < 0 || model.gazableType >= count) {
        throw std::out_of_range("gazableType " + std::to_string(model.gazableType) +
                                " has no pin template (there are " + std::to_string(count) + ")");
    }
    CreatePin(pinTemplates[static_cast<size_t>(model.gazableType)], model);
}

SceneObject* PinsController::CreatePin(const PinTemplate& pinTemplate, const GazableModel& model) {
    SceneObject* parent = pinsParent.Get();
    if (!parent || !pinTemplate)
        return nullptr;
    SceneObject* pin = pinTemplate.build(*parent);
    if (!pin)
        return nullptr;
    pin->transform.localRotation = Quaternion::Identity();
    tmpGazable = pin;
    GazableBase* gazable = pin->GetComponentInChildren<GazableBase>();
    tmpGazableController = gazable;
    if (gazable) {
        gazable->placement = {pinPlayerRotation, pinV1PlayerDistance};
        gazable->SetupGazable(model);
    }
    return pin;
}

}  // namespace Lumo
