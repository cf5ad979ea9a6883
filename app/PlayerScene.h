// The player scene: which objects and components it holds and how they are wired, built from
// the player's settings. Tests and the program build the same scene.
#pragma once

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo {
class MultiMediaController;
class StatusTextView;
}  // namespace Lumo
namespace Lumo::Media {
class VideoPlayer;
}
namespace Lumo::UI {
class CanvasGroup;
}
namespace Lumo::Player {
class MainController;
}

namespace Lumo::App {

struct PlayerScene {
    Player::MainController* main = nullptr;
    MultiMediaController* media = nullptr;
    Media::VideoPlayer* video = nullptr;
    StatusTextView* status = nullptr;
    UI::CanvasGroup* playerUi = nullptr;
    SceneObject* cameraRig = nullptr;
    SceneObject* camera = nullptr;
};

inline constexpr const char* kPlayerSceneName = "Player";

// Builds the scene into the engine's active scene.
PlayerScene BuildPlayerScene(Engine& engine, const PlayerSettings& settings);

}  // namespace Lumo::App
