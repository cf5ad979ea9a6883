// SceneLoader: moves the app between its scenes (the menus, the player) and restarts the one
// on show. Buttons and state events of the scenes call it; Shift with `targetKey` goes back to
// the menus from anywhere. Every load replaces the current scene.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "platform/input/Key.h"
#include "platform/scene/Component.h"

namespace Lumo::Player {

class SceneLoader : public Component, public Singleton<SceneLoader, SingletonPolicy::LatestWins> {
public:
    std::string MainLevelName;
    std::string MenuLevelName;
    bool loadMenuOnAwake = false;
    Key targetKey = Key::None;
    Event<> OnSceneRestart;

    void Awake() override;
    void Update() override;

    void LoadScene(const std::string& levelname);
    // The experience name is not handed on: the player scene starts from its own settings.
    void LoadMain(const std::string& ExperienceName);
    void LoadMainNormally();
    // Any experience button (it has an `experienceName`).
    template <class Button>
    void LoadMainWithScript(const Button& inp) {
        LoadMainFromButton(inp.experienceName);
    }
    void RestartScene();
    void CloseApp();

private:
    void LoadMainFromButton(const std::string& experienceName);
};

}  // namespace Lumo::Player
