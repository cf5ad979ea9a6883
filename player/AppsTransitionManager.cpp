/*
 * Records the transition flag; setting it to true also changes the main controller's state if one
 * exists, while clearing it leaves that state untouched.
 */
#include "player/AppsTransitionManager.h"

#include "platform/scene/Engine.h"
#include "player/MainController.h"

namespace Lumo::Player {

void AppsTransitionManager::Awake() {
    if (!ClaimLastingInstance()) return;
}

void AppsTransitionManager::SetHasTransitioned(bool value) {
    hasTransitioned = value;
    if (value) {
        if (MainController* main = MainController::instance()) {
            main->mainControllerState = MainControllerState::startVRStraight;
        }
    }
}

}  // namespace Lumo::Player
