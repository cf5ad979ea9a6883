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
    // Faded out while a set loads.
    UI::CanvasGroup* playerUi = nullptr;
    // On the status canvas, never faded: shown while a set loads.
    SceneObject* loadingIndicator = nullptr;
    SceneObject* cameraRig = nullptr;
    SceneObject* camera = nullptr;
};

inline constexpr const char* kPlayerSceneName = "Player";
// What the loading indicator says.
inline constexpr const char* kLoadingText = "Loading\u2026";
// The status canvas is drawn above every other canvas of the scene.
inline constexpr int kStatusCanvasSortingOrder = 100;

// Builds the scene into the engine's active scene.
PlayerScene BuildPlayerScene(Engine& engine, const PlayerSettings& settings);

}  // namespace Lumo::App
