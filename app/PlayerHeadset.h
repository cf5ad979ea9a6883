// The player scene's headset objects: the device loader with one dependencies object per
// device kind (the Go one holds the headset behaviour controller and its countdown text on the
// status canvas), and the scene loader that restarts the scene when the countdown runs out.
#pragma once

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

class VRDeviceLoader;
namespace Lumo::UI {
class Text;
}
namespace Lumo::Player {
class MainController;
class OculusGoCustomBehaviourController;
class SceneLoader;
}  // namespace Lumo::Player

namespace Lumo::App {

struct PlayerHeadset {
    VRDeviceLoader* deviceLoader = nullptr;
    SceneObject* oculusGoDependencies = nullptr;
    SceneObject* defaultDependencies = nullptr;
    Player::OculusGoCustomBehaviourController* oculusGo = nullptr;
    UI::Text* countdownText = nullptr;
    Player::SceneLoader* sceneLoader = nullptr;
};

// `statusCanvas` carries the countdown text; `main` tells whether the app had started when the
// headset objects came on (then mount changes count as after the start).
PlayerHeadset BuildPlayerHeadset(Engine& engine, SceneObject& statusCanvas, Player::MainController& main);

}  // namespace Lumo::App
