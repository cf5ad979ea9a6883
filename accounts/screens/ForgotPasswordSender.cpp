/*
 * Sends the three recovery requests from the cached e-mail, PIN and password, and turns each
 * answer into an event text and a menu move. The caches are filled beforehand through the setters
 * and outlast each answer, so later steps reuse what earlier ones gathered.
 */
#include "accounts/screens/ForgotPasswordSender.h"

#include "accounts/AuthClient.h"
#include "accounts/screens/ScreenActions.h"
#include "platform/core/Log.h"

namespace Lumo::Menus {

namespace {

// Both ends count: 200 and 299 pass, 300 does not.
bool Succeeded(std::int32_t code) {
    return code >= 200 && code <= 299;
}

// The event text for a code the service does not name, logged as an error.
std::string UnexpectedCode(std::int32_t code) {
    const std::string text = "Response Code: " + std::to_string(code);
    Log::Error(text);
    return text;
}

}  // namespace

void ForgotPasswordSender::SendForgotRequest() {
    API::AuthClient::ForgotPasswordPost(emailCache_, WhileAlive(this, &ForgotPasswordSender::ForgotResult));
}

void ForgotPasswordSender::SendPinCheckRequest() {
    API::AuthClient::ResetPasswordPinCheckPost(emailCache_, pinCache_,
                                               WhileAlive(this, &ForgotPasswordSender::PinCheckResult));
}

// Sends the PIN again along with the new password, so the PIN cached for the check must still be
// there.
void ForgotPasswordSender::SendResetRequest() {
    API::AuthClient::ResetPasswordPost(emailCache_, passwordCache_, pinCache_,
                                       WhileAlive(this, &ForgotPasswordSender::ResetResult));
}

// The answers leave the caches alone; calling this between the check and the reset would send an
// empty PIN.
void ForgotPasswordSender::ClearCache() {
    emailCache_.clear();
    passwordCache_.clear();
    pinCache_.clear();
}

// The event is raised before the menu moves. For 406 the server's own text is passed on, while the
// other two calls use fixed texts.
void ForgotPasswordSender::ForgotResult(const API::ForgotPasswordResponse& response) {
    if (Succeeded(response.responseCode)) {
        onReceivedForgotPasswordResponse.Raise("Success");
        AdvanceMenu(kForgotPasswordMenu);
    } else if (response.responseCode == 406) {
        onReceivedForgotPasswordResponse.Raise(response.message);
    } else {
        onReceivedForgotPasswordResponse.Raise(UnexpectedCode(response.responseCode));
    }
}

void ForgotPasswordSender::PinCheckResult(const API::ResetPasswordPinCheckResponse& response) {
    if (Succeeded(response.responseCode)) {
        onReceivedResetPasswordPinCheckResponse.Raise("Success");
        AdvanceMenu(kForgotPasswordMenu);
    } else if (response.responseCode == 406) {
        onReceivedResetPasswordPinCheckResponse.Raise("User not found");
    } else if (response.responseCode == 464) {
        onReceivedResetPasswordPinCheckResponse.Raise("Incorrect PIN");
    } else {
        onReceivedResetPasswordPinCheckResponse.Raise(UnexpectedCode(response.responseCode));
    }
}

void ForgotPasswordSender::ResetResult(const API::ResetPasswordResponse& response) {
    if (Succeeded(response.responseCode)) {
        onReceivedResetPasswordResponse.Raise("Success");
        AdvanceMenu(kForgotPasswordMenu);
        // Returning here keeps a success away from the failure state below, which all other codes
        // reach after their event; a 500 raises "Response Code: 500" first.
        return;
    }
    if (response.responseCode == 406) {
        onReceivedResetPasswordResponse.Raise("User not found");
    } else if (response.responseCode == 464) {
        onReceivedResetPasswordResponse.Raise("Incorrect PIN");
    } else {
        onReceivedResetPasswordResponse.Raise(UnexpectedCode(response.responseCode));
    }
    MenuToState(kForgotPasswordMenu, kResettingFailedState);
}

}  // namespace Lumo::Menus
