// EventSystem: the one per scene that routes pointer and gaze input to the UI and remembers
// which UI element is selected.
//
// current() is the most recently created one. The selection is a weak handle, so it reads as
// nothing once the selected object is destroyed. While a selection change is being announced
// alreadySelecting is true, and a nested SetSelectedGameObject is refused.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::UI {

class EventSystem : public Component, public Singleton<EventSystem, SingletonPolicy::LatestWins> {
public:
    static EventSystem* current() { return instance(); }

    // Read these; change the selection through SetSelectedGameObject.
    Ref<SceneObject> currentSelectedGameObject;
    bool alreadySelecting = false;

    void SetSelectedGameObject(SceneObject* selected);

    // Raised with the previous and the new selection while alreadySelecting is true.
    Event<SceneObject*, SceneObject*> selectionChanged;

    void Awake() override;
};

}  // namespace Lumo::UI
