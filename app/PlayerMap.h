// The tour map of the player scene: a panel in the upper left corner on which every set of the
// tour is a pin, the set now playing ringed and in its own colour, with arrows for the ways the
// sets' pins lead. A "Map" button and Ctrl+M open and close it; like every gaze panel it fades
// a while after the pointer or the gaze has left it. Clicking or gazing at a pin goes to its set.
#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

class GazeUIPanel;

namespace Lumo {
class Engine;
class SceneObject;
}  // namespace Lumo

namespace Lumo::Player {
class ExperienceMapController;
class ExperienceMapLayout;
}  // namespace Lumo::Player

namespace Lumo::App {

struct PlayerMap {
    Player::ExperienceMapController* controller = nullptr;
    Player::ExperienceMapLayout* layout = nullptr;
    GazeUIPanel* panel = nullptr;
    // The map pins live under this object.
    SceneObject* pinsParent = nullptr;
    SceneObject* toggleButton = nullptr;
};

// Opens the map when it is closed and closes it when it is open.
void ToggleMap(GazeUIPanel& panel);

// Builds the map on the player's canvas; it follows the video controller's set changes.
PlayerMap BuildPlayerMap(Engine& engine, SceneObject& canvas);

// Ctrl+M opens and closes the map.
class MapToggleKey : public Component {
public:
    Ref<GazeUIPanel> panel;
    void Update() override;
};

}  // namespace Lumo::App
