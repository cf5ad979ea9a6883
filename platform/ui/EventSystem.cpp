/*
 * Chooses one input module per frame and runs it, gathers and orders the raycast hits that modules
 * ask for, and keeps the selected object. Update drives the module, which calls back into
 * RaycastAll while it processes its pointers.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/Raycasters.h"

namespace Lumo::UI {

namespace {

// Each rule decides only when the ones before it tie. Depth counts only between hits of the same
// raycaster, and the collection index settles what is left, so equal hits keep a fixed order.
bool TopMostFirst(const RaycastResult& a, const RaycastResult& b) {
    const BaseRaycaster* ma = a.module.Get();
    const BaseRaycaster* mb = b.module.Get();
    if (ma != mb && ma && mb && ma->sortOrderPriority() != mb->sortOrderPriority())
        return ma->sortOrderPriority() > mb->sortOrderPriority();
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder > b.sortingOrder;
    if (ma == mb && a.depth != b.depth)
        return a.depth > b.depth;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.index < b.index;
}

}  // namespace

void EventSystem::Awake() {
    ClaimInstance();
}

void EventSystem::SetSelectedGameObject(SceneObject* selected) {
    if (alreadySelecting) {
        Log::Error("Attempting to select " + (selected ? selected->name() : std::string("nothing")) +
                   " while already selecting an object.");
        return;
    }
    SceneObject* previous = currentSelectedGameObject.Get();
    if (previous == selected)
        return;
    alreadySelecting = true;
    // Stored before the event, so listeners that read the selection see the new object, while the
    // flag turns away any attempt to select from inside a listener.
    currentSelectedGameObject = Ref<SceneObject>(selected);
    selectionChanged.Raise(previous, selected);
    alreadySelecting = false;
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    for (BaseRaycaster* raycaster : BaseRaycaster::EnabledIn(engine())) {
        // Checked right before the cast, as an earlier raycaster's cast may have switched this one
        // off.
        if (!raycaster->IsActiveAndEnabled())
            continue;
        raycaster->Raycast(eventData, results);
    }
    // Must come before the sort, which uses the index as its last tie-breaker.
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
    std::stable_sort(results.begin(), results.end(), TopMostFirst);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const BaseInputModule* module = current_.Get();
    return module && module->IsPointerOverGameObject(pointerId);
}

void EventSystem::Update() {
    BaseInputModule* chosen = nullptr;
    for (const auto& component : gameObject().components()) {
        auto* module = dynamic_cast<BaseInputModule*>(component.get());
        if (module && module->IsActiveAndEnabled() && module->ShouldActivateModule()) {
            chosen = module;
            break;
        }
    }
    BaseInputModule* previous = current_.Get();
    // The old module is deactivated before the new one is activated; a module already destroyed
    // reads as null and is skipped. Separate guards let Process run even if either call throws.
    if (chosen != previous) {
        if (previous)
            GuardedCall([&] { previous->DeactivateModule(); });
        current_ = Ref<BaseInputModule>(chosen);
        if (chosen)
            GuardedCall([&] { chosen->ActivateModule(); });
    }
    if (chosen)
        GuardedCall([&] { chosen->Process(); });
}

}  // namespace Lumo::UI
