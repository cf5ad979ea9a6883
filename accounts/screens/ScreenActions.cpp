/*
 * Looks a menu up by name on each call and moves it, doing nothing when none is found, so callers
 * need no check.
 */
#include "accounts/screens/ScreenActions.h"

#include "menus/MenuStateManager.h"

namespace Lumo::Menus {

void AdvanceMenu(const std::string& menuName) {
    if (MenuStateManager* menu = MenuStateManager::Find(menuName))
        menu->GoToNextState();
}

void MenuToState(const std::string& menuName, const std::string& state) {
    if (MenuStateManager* menu = MenuStateManager::Find(menuName))
        menu->GoToState(state);
}

}  // namespace Lumo::Menus
