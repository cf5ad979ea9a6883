// The menu scene: the operator's screens, states of the "Main" menu. The playlist selector
// comes first (pick the experiences the player offers, across the cached playlists), then
// the caching screen (one line per picked experience, to download or stop downloading its
// content), from which the player scene starts on the first picked experience.
//
// The screens sit on a world-space canvas in front of the viewer, so the mouse, the software
// cursor and the head gaze (dwell on a button) all reach them. Tests and `lumo-player menu`
// build the same scene.
#pragma once

#include <string>

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo {
class StatusTextView;
}
namespace Lumo::Menus {
class CachingUI;
class MenuStateManager;
class PlaylistSelectorUI;
}  // namespace Lumo::Menus

namespace Lumo::App {

struct MenuSceneOptions {
    // Drive the UI with the software cursor instead of the free mouse and the gaze.
    bool softwareCursor = false;
};

struct MenuScene {
    Menus::MenuStateManager* main = nullptr;
    Menus::PlaylistSelectorUI* selector = nullptr;
    Menus::CachingUI* caching = nullptr;
    StatusTextView* status = nullptr;
    SceneObject* camera = nullptr;
};

inline constexpr const char* kMenuSceneName = "Menu";
// The states of the "Main" menu, in order.
inline constexpr const char* kPlaylistsState = "Playlists";
inline constexpr const char* kCachingState = "Caching";

// The content store's base URL and the path segment of experience files, taken apart from the
// settings' experiences folder ("http://host/experiences/" → "http://host", "experiences").
struct StoreLocation {
    std::string serverUrl;
    std::string experiencesEndpoint;
};
StoreLocation SplitExperiencesFolder(const std::string& experiencesOnlineFolder);

// Builds the scene into the engine's active scene. With `playerSceneName` set, the caching
// screen's start button hands the first picked experience to the player scene and loads it.
MenuScene BuildMenuScene(Engine& engine, const PlayerSettings& settings, const MenuSceneOptions& options = {},
                         const std::string& playerSceneName = {});

// `lumo-player menu`: opens the window on the menu scene, with the player scene behind its start
// button. Returns the exit code, or -1 when no window could be opened (`error` says why).
int RunMenuWindowed(const PlayerSettings& settings, const MenuSceneOptions& options, std::string& error);

}  // namespace Lumo::App
