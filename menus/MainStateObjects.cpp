/*
 * Switches a menu state's two object lists in opposite directions and then raises the matching
 * event, so listeners run after the switching.
 */
#include "menus/MainStateObjects.h"

namespace Lumo::Menus {
namespace {

void SetActiveForAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const Ref<SceneObject>& object : objects) {
        if (object) object->SetActive(active);
    }
}

}  // namespace

void MainStateObjects::Activate() {
    SetActiveForAll(stateObjects, true);
    // This pass runs second, so an object in both lists ends up hidden.
    SetActiveForAll(nonStateObjects, false);
    StateActivated.Raise();
}

void MainStateObjects::Deactivate() {
    SetActiveForAll(stateObjects, false);
    SetActiveForAll(nonStateObjects, true);
    StateDeactivated.Raise();
}

}  // namespace Lumo::Menus
