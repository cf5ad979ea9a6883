/*
 * Hands the preview name kept in the preferences to the player's main controller on Awake, and
 * loads the tool scene when the author goes back.
 */
#include "tool/ToolPreviewController.h"

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "player/MainController.h"
#include "tool/ToolKeys.h"

namespace Lumo::Tool {

void ToolPreviewController::Awake() {
    const std::string name = IO::Preferences::Current().GetString(kLoadToolPreviewFileNameKey, "autosave");
    Log::Info("Prevewing: " + name);
    // Without a main controller the name is only logged.
    if (Player::MainController* main = Player::MainController::instance())
        main->experiencePath = name;
}

void ToolPreviewController::OnClickGoBack() {
    engine().LoadScene(kToolSceneName);
}

}  // namespace Lumo::Tool
