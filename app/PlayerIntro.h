// The player scene's introductions, switched on in the settings' [intro] table: the trailer that
// plays before the content (the tour starts when it finishes) and the tutorial that guides the
// viewer through the first set's pins.
#pragma once

#include "app/PlayerScene.h"
#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo::App {

// What the tutorial's steps say, in order.
inline constexpr const char* kTutorialWelcomeText = "Look around: the pins lead on. Tap to skip the tutorial.";
inline constexpr const char* kTutorialGazeText = "Rest your gaze on a pin until its ring fills.";
inline constexpr const char* kTutorialDoneText = "Well done! Enjoy the tour.";

// Adds the trailer and the tutorial the settings ask for to a built player scene.
void BuildPlayerIntro(Engine& engine, const PlayerSettings& settings, const PlayerScene& scene);

}  // namespace Lumo::App
