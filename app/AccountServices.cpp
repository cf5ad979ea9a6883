/*
 * Creates the account client and the user holder in the scene when no instance of them lives, so a
 * repeated call changes nothing.
 */
#include "app/AccountServices.h"

#include "accounts/API.h"
#include "accounts/APISwitcher.h"
#include "accounts/UserManager.h"
#include "content/ToolRuntime.h"
#include "tool/ToolKeys.h"

namespace Lumo::App {

bool InsideAuthoringTool(const Engine& engine) {
    return ToolRuntime::isRunning || engine.ActiveSceneName() == Tool::kToolPreviewSceneName;
}

void EnsureAccountServices(Engine& engine, const PlayerSettings& settings) {
    if (!API::API::instance()) {
        SceneObject& object = engine.CreateObject("API");
        // Inactive until the switcher has its client and addresses, so neither component wakes
        // half set up.
        object.SetActive(false);
        auto& api = object.AddComponent<API::API>();
        auto& switcher = object.AddComponent<API::APISwitcher>();
        switcher.api = &api;
        switcher.productionBaseUrl = settings.accountServerUrl;
        // Without an editor address the tool uses the player's server.
        switcher.editorBaseUrl = settings.accountEditorServerUrl.empty() ? settings.accountServerUrl
                                                                         : settings.accountEditorServerUrl;
        switcher.insideEditor = InsideAuthoringTool(engine);
        object.SetActive(true);
    }
    if (!UserManager::instance()) {
        SceneObject& object = engine.CreateObject("UserManager");
        object.AddComponent<UserManager>().Init();
    }
}

}  // namespace Lumo::App
