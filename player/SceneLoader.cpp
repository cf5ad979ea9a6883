/*
 * Turns menu, button and keyboard requests into engine scene loads by name, with the main and menu
 * names taken from the component's fields.
 */
#include "player/SceneLoader.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

void SceneLoader::Awake() {
    ClaimInstance();
    if (loadMenuOnAwake) LoadScene(MenuLevelName);
}

void SceneLoader::Update() {
    // Key::None switches the shortcut off.
    if (targetKey == Key::None) return;
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    // Shift may be held for any time, but the target key counts only in the frame it goes down, so
    // holding both does not reload every frame.
    if (shift && Input::GetKeyDown(targetKey)) LoadScene(MenuLevelName);
}

void SceneLoader::LoadScene(const std::string& levelname) {
    engine().LoadScene(levelname);
}

void SceneLoader::LoadMain(const std::string&) {
    LoadScene(MainLevelName);
}

void SceneLoader::LoadMainNormally() {
    LoadScene(MainLevelName);
}

void SceneLoader::LoadMainFromButton(const std::string& experienceName) {
    Log::Info(experienceName);
    LoadScene(MainLevelName);
}

void SceneLoader::RestartScene() {
    engine().LoadScene(engine().ActiveSceneName());
    // Listeners are told after the load has been requested.
    OnSceneRestart.RaiseGuarded([](const std::exception& e) { StatusTextView::LogException(e); });
}

void SceneLoader::CloseApp() {
    engine().Quit();
}

}  // namespace Lumo::Player
