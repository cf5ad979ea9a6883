// The menu scene: the operator's screens, states of the "Main" menu. With an account server in
// the settings the sign-in screens come first, and after them, when the settings list tour
// providers, the provider choice (the chosen provider's logo then stays in a corner of the
// operator's screens); then the playlist selector (pick the experiences
// the player offers, across the cached playlists), then the caching screen (one line per picked
// experience, to download or stop downloading its content), from which the player scene starts
// on the first picked experience, and the bulk downloads screen (the whole pick in one batch, or
// its content deleted).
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
// The states of the "Main" menu, in order. The sign-in screens come first when the settings name
// an account server, and the provider choice after them when the settings list providers.
inline constexpr const char* kSignInState = "SignIn";
inline constexpr const char* kProviderState = "Provider";
inline constexpr const char* kPlaylistsState = "Playlists";
inline constexpr const char* kCachingState = "Caching";
// Every picked experience downloaded in one batch (reached from the caching screen).
inline constexpr const char* kBulkState = "BulkDownloads";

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
