#include "platform/ui/EventSystem.h"

#include <string>

#include "platform/core/Log.h"

namespace Lumo::UI {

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
    currentSelectedGameObject = Ref<SceneObject>(selected);
    selectionChanged.Raise(previous, selected);
    alreadySelecting = false;
}

}  // namespace Lumo::UI
