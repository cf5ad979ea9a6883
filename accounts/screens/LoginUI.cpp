#include "accounts/screens/LoginUI.h"

#include <string>

#include "accounts/AlertView.h"
#include "accounts/UserManager.h"
#include "accounts/screens/ScreenActions.h"

namespace Lumo::Menus {

std::optional<std::string> LoginUI::FailureMessage(const API::LoginResponse& authResult) {
    const std::int32_t code = authResult.responseCode;
    if (code >= 200 && code <= 299 && authResult.responseObject)
        return std::nullopt;
    switch (code) {
    case 401:
        return "Incorrect username/password";
    case 438:
        return "That's not a valid email address";
    case 439:
        return "Password field is empty";
    default:
        return "Connection error. Code: " + std::to_string(code);
    }
}

void LoginUI::OnClickLoginLocal() {
    UserManager* users = UserManager::instance();
    if (!users)
        return;
    SetButtonsInteractable(false);
    const std::string email = emailInput ? emailInput->text() : std::string();
    const std::string password = passInput ? passInput->text() : std::string();
    users->Login(AuthenticationType::Local, WhileAlive(this, &LoginUI::LoginResult), {email, password});
}

void LoginUI::OnClickLoginFB() {
    UserManager* users = UserManager::instance();
    if (!users)
        return;
    SetButtonsInteractable(false);
    // The provider is not available: the user holder ends this sign-in at once without a user,
    // which the result below reports and which gives the buttons back.
    users->Login(AuthenticationType::Facebook, WhileAlive(this, &LoginUI::LoginResult));
}

void LoginUI::OnClickContinueAsGuest() {
    UserManager* users = UserManager::instance();
    if (!users)
        return;
    SetButtonsInteractable(false);
    users->Login(AuthenticationType::Guest, WhileAlive(this, &LoginUI::GuestResult));
}

void LoginUI::GuestResult(const API::LoginResponse&) {
    AdvanceMenu(kMainMenu);
    SetButtonsInteractable(true);
}

void LoginUI::LoginResult(const API::LoginResponse& authResult) {
    if (const auto failure = FailureMessage(authResult)) {
        AlertView::Show(kFailedTitle, *failure);
    } else {
        // The password is not left in the field for whoever comes to this screen next (after a
        // sign-out, on a shared kiosk).
        if (UI::InputField* password = passInput.Get())
            password->SetText("");
        AdvanceMenu(kMainMenu);
    }
    SetButtonsInteractable(true);
}

void LoginUI::SetButtonsInteractable(bool interactable) {
    for (const Ref<UI::Button>& button : buttonsToDisableWhileLogin) SetInteractable(button, interactable);
}

}  // namespace Lumo::Menus
