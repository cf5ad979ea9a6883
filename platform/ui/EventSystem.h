// EventSystem: the one per scene that routes pointer and gaze input to the UI and remembers
// which UI element is selected.
//
// How an input module uses it. Each frame, in its Update, the event system picks the first
// active, enabled BaseInputModule on its own object whose ShouldActivateModule() holds
// (calling DeactivateModule/ActivateModule when the choice changes) and calls its Process().
// A module keeps one PointerEventData per pointer (BaseInputModule::GetPointerData), sets its
// position, delta and, for gaze or controller pointers, its world ray, and then calls the
// protected helpers of BaseInputModule in this order:
//
//     RaycastPointer(data);                 // EventSystem::RaycastAll; the first hit becomes
//                                           // data.pointerCurrentRaycast
//     ProcessPress(data, pressed, released); // down / up / click, selection
//     ProcessMove(data);                    // enter / exit along the parent chains
//     ProcessDrag(data);                    // begin drag past pixelDragThreshold, drag
//     ProcessScroll(data);                  // data.scrollDelta to the scroll handler
//
// StandaloneInputModule::GetMousePointerEventData() is the step that builds the mouse's
// pointer data; a derived module (a software cursor) overrides only that.
//
// current() is the most recently created event system. The selection is a weak handle, so it
// reads as nothing once the selected object is destroyed. While a selection change is being
// announced alreadySelecting is true, and a nested SetSelectedGameObject is refused.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::UI {

class BaseInputModule;

class EventSystem : public Component, public Singleton<EventSystem, SingletonPolicy::LatestWins> {
public:
    static EventSystem* current() { return instance(); }

    // Read these; change the selection through SetSelectedGameObject.
    Ref<SceneObject> currentSelectedGameObject;
    bool alreadySelecting = false;

    // Pixels a pressed pointer must move before a drag begins.
    int pixelDragThreshold = 10;

    void SetSelectedGameObject(SceneObject* selected);

    // Raised with the previous and the new selection while alreadySelecting is true.
    Event<SceneObject*, SceneObject*> selectionChanged;

    // Every hit of every active, enabled raycaster, top-most first: overlay canvases by
    // sorting order before anything in the world; then by sorting order; within one canvas
    // by drawing order (later on top); then nearest first.
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results);

    BaseInputModule* currentInputModule() const { return current_.Get(); }
    // Whether the pointer with this id is over a UI element or collider (any id when -1 finds
    // no such pointer: the mouse, then any other).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void Awake() override;
    void Update() override;

private:
    Ref<BaseInputModule> current_;
};

}  // namespace Lumo::UI
