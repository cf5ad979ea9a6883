// Hiding scene objects for a while and giving them back the active states they had, as the
// tutorial and the trailer do with the objects that must not show while they play.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::Player {

// Records whether each object is active and hides it; a gone object is recorded as inactive.
std::vector<bool> RecordAndHide(const std::vector<Ref<SceneObject>>& objects);

// Gives each object its recorded state; false (and nothing changed) when the records do not
// match the objects in number.
bool RestoreActiveStates(const std::vector<Ref<SceneObject>>& objects, const std::vector<bool>& states);

}  // namespace Lumo::Player
