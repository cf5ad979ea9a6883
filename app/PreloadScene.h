// The start-up screen: the first scene of a player whose content comes packed with it. It waits
// until the packed assets can be read (saying so while they cannot), counts down "3", "2", "1",
// "0" and loads the player scene. `[startup] preloadScreen` turns it on.
#pragma once

#include <string>

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo::Player {
class PreloadScreenController;
}

namespace Lumo::App {

inline constexpr const char* kPreloadSceneName = "Preload";
// Shown while the packed assets cannot be read yet.
inline constexpr const char* kPreloadWaitingText = "Preparing the content\u2026";

// Builds the screen into the engine's active scene; it moves on to `nextScene`.
Player::PreloadScreenController& BuildPreloadScene(Engine& engine, const PlayerSettings& settings,
                                                   const std::string& nextScene);

}  // namespace Lumo::App
