// The player's own controls in its scene: the control bar under the video, the desktop keys
// with their overlay and the paused mark, the switch of interface groups at the start of the
// content, the kiosk start screen and, when the settings ask for one, the session timer.
//
// BuildPlayerControls makes them while the player scene is built, once the video, the camera
// and the loading indicator exist; ConnectPlayerControls wires them to the main controller
// at the end. The session starts when the start screen says so (at once outside the kiosk's
// demo-video mode): onSessionStarted on the start screen is where a session's recorders and
// the timer begin.
#pragma once

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

class GazeUIPanel;

namespace Lumo::Player {
class BottomCanvasController;
class CanvasMonoController;
class MainController;
class UIElementsController;
}  // namespace Lumo::Player
namespace Lumo::Player::SessionTimer {
class SessionTimerController;
class SessionTimerViewV2;
}  // namespace Lumo::Player::SessionTimer
namespace Lumo::Media {
class VideoPlayer;
}

namespace Lumo::App {

class DesktopControls;

struct PlayerControls {
    Player::BottomCanvasController* bar = nullptr;
    // The bar's panel, shown while the mouse moves.
    SceneObject* barPanel = nullptr;
    DesktopControls* desktop = nullptr;
    SceneObject* keyOverlay = nullptr;
    SceneObject* pausedMark = nullptr;
    Player::UIElementsController* uiElements = nullptr;
    // Shown once the content started (the bar lives on it), and the canvas above the player's.
    SceneObject* postStartUi = nullptr;
    SceneObject* canvas = nullptr;
    Player::CanvasMonoController* startScreen = nullptr;
    // Null without a session timer.
    Player::SessionTimer::SessionTimerController* sessionTimer = nullptr;
    Player::SessionTimer::SessionTimerViewV2* sessionTimerView = nullptr;
};

// The controls' canvas is drawn above the player's canvas and below the status line.
inline constexpr int kControlsCanvasSortingOrder = 50;
// The labels of the session timer's notices.
inline constexpr const char* kSessionStartedText = "Your session lasts";
inline constexpr const char* kSessionEndsSoonText = "Your session ends soon";
inline constexpr const char* kSessionOverText = "Your session is over. Please take off the headset.";

struct PlayerControlsParts {
    // The canvas that fades with the set changes; the bar sits on it.
    SceneObject* playerCanvas = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* loadingIndicator = nullptr;
    Media::VideoPlayer* video = nullptr;
    // The tour map's panel, which Escape closes; none without a map.
    GazeUIPanel* mapPanel = nullptr;
};

PlayerControls BuildPlayerControls(Engine& engine, const PlayerSettings& settings, const PlayerControlsParts& parts);
void ConnectPlayerControls(PlayerControls& controls, Player::MainController& main);

}  // namespace Lumo::App
