/*
 * Switches groups of objects on or off in list order.
 */
#include "content/LumoHelpers.h"

namespace Lumo {

void LumoHelpers::SetActiveStateForArray(const std::vector<SceneObject*>& array, bool newState) {
    for (SceneObject* o : array) {
        if (o) o->SetActive(newState);
    }
}

void LumoHelpers::SetActiveStateForArray(const std::vector<Transform*>& array, bool newState) {
    for (Transform* t : array) {
        // A transform without an owner has no object to switch, so it is skipped.
        if (t && t->owner) t->owner->SetActive(newState);
    }
}

}  // namespace Lumo
