/*
 * Sends the gathered registration data and turns the answer into an event and a menu move. The
 * caches survive both outcomes, because the PIN step still needs the e-mail and a failed try can
 * be sent again.
 */
#include "accounts/screens/RegistrationInfoSender.h"

#include "accounts/AuthClient.h"
#include "accounts/screens/ScreenActions.h"

namespace Lumo::Menus {

void RegistrationInfoSender::SendInfo() {
    API::AuthClient::RegisterPost(emailCache_, nickNameCache_, passwordCache_,
                                  WhileAlive(this, &RegistrationInfoSender::RegistrationResult));
}

void RegistrationInfoSender::RegistrationResult(const API::RegisterResponse& response) {
    if (response.responseCode >= 200 && response.responseCode <= 299) {
        onReceivedRegistrationResponse.Raise("Success");
        AdvanceMenu(kRegistrationMenu);
        return;
    }
    // A call that got no answer has code 0, so listeners hear "Response Code: 0".
    onReceivedRegistrationResponse.Raise("Response Code: " + std::to_string(response.responseCode));
    MenuToState(kRegisterMenu, kRegistrationFailedState);
}

void RegistrationInfoSender::ClearCache() {
    emailCache_.clear();
    nickNameCache_.clear();
    passwordCache_.clear();
}

}  // namespace Lumo::Menus
