// The per-experience behaviours of the player scene: the settings' [[behaviours]] entries on a
// CustomBehaviours::CustomBehaviourController told of every loaded experience, the custom
// events' emitter listening to the main and the video controller, and the callbacks that make
// a video's end go back to the home set.
#pragma once

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo {
class MultiMediaController;
}
namespace Lumo::Media {
class VideoPlayer;
}
namespace Lumo::CustomBehaviours {
class CustomBehaviourController;
}
namespace Lumo::Player {
class CustomEventCallbacks;
class CustomEventForExperienceVideoSetEmissionController;
class MainController;
}  // namespace Lumo::Player

namespace Lumo::App {

struct PlayerBehaviours {
    CustomBehaviours::CustomBehaviourController* behaviours = nullptr;
    Player::CustomEventForExperienceVideoSetEmissionController* events = nullptr;
    Player::CustomEventCallbacks* callbacks = nullptr;
};

// Builds the three components once the video player, the video controller and the main
// controller exist; the behaviours hear of each experience the main controller loads.
PlayerBehaviours BuildPlayerBehaviours(Engine& engine, const PlayerSettings& settings, Media::VideoPlayer& video,
                                       MultiMediaController& media, Player::MainController& main);

}  // namespace Lumo::App
