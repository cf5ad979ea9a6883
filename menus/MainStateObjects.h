// MainStateObjects: one named state of a menu, with the scene objects it shows and hides and
// the events fired as the state is entered and left. A menu (MenuStateManager) holds them in
// order; that order is what next and previous move through.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::Menus {

struct MainStateObjects {
    std::string state;
    Event<> StateActivated;
    Event<> StateDeactivated;
    // Shown while the state is active. Objects that are gone are skipped.
    std::vector<Ref<SceneObject>> stateObjects;
    // Hidden while the state is active.
    std::vector<Ref<SceneObject>> nonStateObjects;

    void Activate();
    void Deactivate();
};

}  // namespace Lumo::Menus
