// The tour map of the player scene: a board on which every set of the tour is a pin, the set
// now playing ringed and in its own colour, with arrows for the ways the sets' pins lead. The
// "Map" button in the upper left corner and Ctrl+M open it in the middle of the view, in front
// of the tour's pins, so that the reticle reaches its pins as well as the mouse; like every gaze
// panel it fades a while after the pointer or the gaze has left it. Choosing a pin goes to its
// set.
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

// Opens the map where the viewer looks and closes it again; Ctrl+M does the same.
class MapToggle : public Component {
public:
    Ref<GazeUIPanel> panel;
    // Seen from the camera, the board is this far away (the tour's pins float at 70).
    float distance = 55;

    void Toggle();
    void Update() override;
};

struct PlayerMap {
    Player::ExperienceMapController* controller = nullptr;
    Player::ExperienceMapLayout* layout = nullptr;
    GazeUIPanel* panel = nullptr;
    MapToggle* toggle = nullptr;
    // The map pins live under this object.
    SceneObject* pinsParent = nullptr;
    // On the player's canvas.
    SceneObject* toggleButton = nullptr;
};

// Builds the map, and its button on the player's canvas; the map follows the video
// controller's set changes.
PlayerMap BuildPlayerMap(Engine& engine, SceneObject& canvas);

}  // namespace Lumo::App
