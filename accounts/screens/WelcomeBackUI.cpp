/*
 * Greets the signed-in viewer, or resets the sign-in screens when the screen is shown with nobody
 * signed in. Logging out ends in the same reset, after the user manager's LogOut.
 */
#include "accounts/screens/WelcomeBackUI.h"

#include "accounts/UserManager.h"
#include "accounts/screens/ScreenActions.h"

namespace Lumo::Menus {

void WelcomeBackUI::OnEnable() {
    if (!ViewerIsSignedIn()) {
        if (AuthUI* auth = authUI.Get())
            auth->Reset();
        return;
    }
    // A user without a name gets an empty label.
    if (UI::Text* label = userNameText.Get())
        label->text = UserManager::instance()->User().Name().value_or("");
}

void WelcomeBackUI::OnClickContinue() {
    AdvanceMenu(kMainMenu);
}

void WelcomeBackUI::OnClickLogout() {
    if (UserManager* users = UserManager::instance())
        users->LogOut();
    if (AuthUI* auth = authUI.Get())
        auth->Reset();
}

}  // namespace Lumo::Menus
