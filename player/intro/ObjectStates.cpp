/*
 * Saves and restores active flags by position: states[i] belongs to objects[i], so the list must
 * keep its order between the calls.
 */
#include "player/intro/ObjectStates.h"

namespace Lumo::Player {

std::vector<bool> RecordAndHide(const std::vector<Ref<SceneObject>>& objects) {
    std::vector<bool> states;
    states.reserve(objects.size());
    for (const Ref<SceneObject>& object : objects) {
        // List each object once: a second entry is read after the first hid it and records false.
        states.push_back(object && object->activeSelf());
        if (object)
            object->SetActive(false);
    }
    return states;
}

bool RestoreActiveStates(const std::vector<Ref<SceneObject>>& objects, const std::vector<bool>& states) {
    if (objects.size() != states.size())
        return false;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i])
            objects[i]->SetActive(states[i]);
    }
    return true;
}

}  // namespace Lumo::Player
