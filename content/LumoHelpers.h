// Small helpers shared by scene components: showing or hiding groups of objects, and the two
// event types that scenes wire between components.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/SceneObject.h"

namespace Lumo {

using BoolEvent = Event<bool>;
using StringEvent = Event<std::string>;

struct LumoHelpers {
    // Shows or hides every non-null object; an empty list does nothing.
    static void SetActiveStateForArray(const std::vector<SceneObject*>& array, bool newState);
    static void SetActiveStateForArray(const std::vector<Transform*>& array, bool newState);
};

}  // namespace Lumo
