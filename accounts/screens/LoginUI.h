// LoginUI: the login screen: an e-mail and a password field, the sign-in button and whatever
// other buttons the scene lists in buttonsToDisableWhileLogin, which rest while a sign-in runs.
//
// A successful sign-in empties the password field and moves the "Main" menu to its next screen;
// a failed one opens the alert panel with "Login Failed" and the reason. A 2xx answer without a
// readable user counts as a failed sign-in. A viewer may also go on as a guest: the user holder
// takes the guest sign-in (which asks nothing of the server) and the "Main" menu moves on
// without a signed-in user. The external provider's sign-in is not available: it ends at once
// with a failed sign-in and the buttons come back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "accounts/APIResponses.h"
#include "accounts/screens/AuthUI.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace Lumo::Menus {

class LoginUI : public Component {
public:
    static constexpr const char* kFailedTitle = "Login Failed";

    Ref<AuthUI> authUI;
    Ref<UI::InputField> emailInput;
    Ref<UI::InputField> passInput;
    std::vector<Ref<UI::Button>> buttonsToDisableWhileLogin;

    void OnClickLoginLocal();
    void OnClickLoginFB();
    void OnClickContinueAsGuest();
    void LoginResult(const API::LoginResponse& authResult);

    // What the alert says for a sign-in's answer; none when the viewer is signed in.
    static std::optional<std::string> FailureMessage(const API::LoginResponse& authResult);

private:
    void GuestResult(const API::LoginResponse& authResult);
    void SetButtonsInteractable(bool interactable);
};

}  // namespace Lumo::Menus
