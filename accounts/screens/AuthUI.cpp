/*
 * Chooses the sign-in menu's state afresh on each reset from the live user holder; without a
 * holder, login is chosen.
 */
#include "accounts/screens/AuthUI.h"

#include "accounts/UserManager.h"
#include "accounts/screens/ScreenActions.h"

namespace Lumo::Menus {

bool ViewerIsSignedIn() {
    UserManager* users = UserManager::instance();
    return users != nullptr && users->User().IsAuthenticated();
}

void AuthUI::Reset() {
    MenuToState(kAuthMenu, ViewerIsSignedIn() ? kWelcomeBackState : kLoginState);
}

}  // namespace Lumo::Menus
