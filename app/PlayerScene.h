// The player scene: which objects and components it holds and how they are wired, built from
// the player's settings. Tests and the program build the same scene.
#pragma once

#include "app/HomeMenu.h"
#include "app/ExperienceDocks.h"
#include "app/PlayerBehaviours.h"
#include "app/PlayerControlBar.h"
#include "app/PlayerLanguages.h"
#include "app/PlayerInterests.h"
#include "app/PlayerHeadset.h"
#include "app/PlayerMap.h"
#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo {
class MultiMediaController;
class NetworkWatcher;
class PinKeyboardFocus;
class PinsController;
class StatusTextView;
}  // namespace Lumo
namespace Lumo::Media {
class VideoPlayer;
}
namespace Lumo::Cache {
class InternetWatcher;
}
namespace Lumo::UI {
class CanvasGroup;
}
namespace Lumo::Player {
class AccompanimentManager;
class MainController;
}  // namespace Lumo::Player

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
    // The current set's pins live under this object, at the viewer's place.
    SceneObject* pinsParent = nullptr;
    PinsController* pins = nullptr;
    PinKeyboardFocus* pinFocus = nullptr;
    Player::AccompanimentManager* accompaniment = nullptr;
    // The narration's play and pause buttons on the player UI; one is shown at a time.
    SceneObject* narrationPlayButton = nullptr;
    SceneObject* narrationPauseButton = nullptr;
    PlayerMap map;
    // The control bar, the desktop keys, the interface switches, the start screen and the timer.
    PlayerControls controls;
    // The language switch of tours in two languages (empty without such tours).
    PlayerLanguages languages;
    // The per-experience behaviours and custom events.
    PlayerBehaviours behaviours;
    // The internet watcher, when the settings name a probe file. It registers as the
    // InternetWatcher only when it starts (the first frame), so the scene connects to it here.
    NetworkWatcher* networkWatcher = nullptr;
    // What the interests mode built; empty with the mode "off".
    PlayerInterests interests;
    // The device loader, the headset behaviour, its countdown and the scene loader.
    PlayerHeadset headset;
    // The home menu with its lists, opened from the player canvas and the H key.
    HomeMenu homeMenu;
    // The row of experience buttons, when the settings ask for one.
    ExperienceDocks docks;
};

inline constexpr const char* kPlayerSceneName = "Player";
// What the loading indicator says.
inline constexpr const char* kLoadingText = "Loading\u2026";
// The status canvas is drawn above every other canvas of the scene.
inline constexpr int kStatusCanvasSortingOrder = 100;
// Where format 1.0 pins are placed, in world units from the viewer.
inline constexpr float kPinV1PlayerDistance = 70;
// Seconds between two background loads of info pin pictures, and of info pin clips.
inline constexpr float kInfoImagesLoadingInterval = 0.5f;
inline constexpr float kInfoAudiosLoadingInterval = 1;

// The internet watcher the scene's parts listen to: the running one, else the scene's own,
// which registers only when it starts; null without either.
Cache::InternetWatcher* SceneInternetWatcher(const PlayerScene& scene);

// Builds the scene into the engine's active scene.
PlayerScene BuildPlayerScene(Engine& engine, const PlayerSettings& settings);

}  // namespace Lumo::App
