// The interests part of the player scene: what lets a viewer like the experience that plays,
// give an e-mail address on the VR keyboard (by gaze, mouse or the desktop keyboard) and send
// the liked names to the interests server, as the settings' interests.mode chooses.
//
// "panel" builds the like and unlike buttons beside the control bar, the interests panel with
// its send button, and the e-mail entry with its windows (no address yet, badly formatted
// address) on a canvas in front of the viewer, all run by SingleUserInterestsController.
// "demo" builds the like buttons for SingleUserInterestsDemoController, which sends with the
// configured address. A legacy server URL adds the older per-interest uploader (AWSHandler) and
// the bar's "Interested" button. "off" adds nothing, so the plain player stays plain.
#pragma once

#include <map>
#include <string>

#include "app/PlayerSettings.h"
#include "app/VRKeyboard.h"
#include "platform/scene/Engine.h"

class GazeUIButton;

namespace Lumo::Interests {
class SingleUserInterestsController;
class SingleUserInterestsDemoController;
}  // namespace Lumo::Interests
namespace Lumo::Player {
class SimpleDynamicCanvasController;
}
namespace Lumo::Player::Obsole {
class AWSHandler;
}

namespace Lumo::App {

struct PlayerScene;

struct PlayerInterests {
    // One of the two is made by the mode; both null when it is "off".
    Interests::SingleUserInterestsController* controller = nullptr;
    Interests::SingleUserInterestsDemoController* demo = nullptr;
    // Only with a legacy server URL.
    Player::Obsole::AWSHandler* uploader = nullptr;
    SceneObject* likeButton = nullptr;
    SceneObject* dislikeButton = nullptr;
    SceneObject* panel = nullptr;
    // The e-mail entry with the keyboard, and the two windows, on the canvas that follows the view.
    SceneObject* emailEntry = nullptr;
    SceneObject* noEmailWindow = nullptr;
    SceneObject* badEmailWarning = nullptr;
    Player::SimpleDynamicCanvasController* follow = nullptr;
    VRKeyboard keyboard;
    // Every button made here by its object's name ("LikeButton", "SendButton", "ValidateEmailButton"),
    // each a gaze button that a dwell or a click fires.
    std::map<std::string, GazeUIButton*> buttons;
};

// The canvas with the e-mail entry is drawn above the map and below the controls' canvas.
inline constexpr int kInterestsCanvasSortingOrder = 45;
// The interests panel's texts.
inline constexpr const char* kNoEmailYetText = "No e-mail yet";
inline constexpr const char* kSendingText = "Sending\u2026";

// Builds what the mode asks for once the scene's controls and main controller exist, and
// connects it to the interface switches, the main controller, the session timer and the
// internet watcher.
PlayerInterests BuildPlayerInterests(Engine& engine, const PlayerSettings& settings, const PlayerScene& scene);

}  // namespace Lumo::App
