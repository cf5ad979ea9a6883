// ForgotPasswordSender: the three calls of a password recovery (ask for a PIN, check it, set the
// new password) with what their screens gather, filled by the input fields through the setters.
//
// Each answer raises only the event of its own call with "Success" or the reason. Success moves
// the "ForgotPassword" menu on; a refused reset moves it to "ResettingFailed". Codes the service
// does not name are logged as errors. The PIN goes as typed (the service's recovery PINs are
// compared as they are).
#pragma once

#include <string>

#include "accounts/APIResponses.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace Lumo::Menus {

class ForgotPasswordSender : public Component {
public:
    Event<std::string> onReceivedForgotPasswordResponse;
    Event<std::string> onReceivedResetPasswordPinCheckResponse;
    Event<std::string> onReceivedResetPasswordResponse;

    const std::string& emailCache() const { return emailCache_; }
    const std::string& passwordCache() const { return passwordCache_; }
    const std::string& pinCache() const { return pinCache_; }
    void SetEmailCache(std::string email) { emailCache_ = std::move(email); }
    void SetPasswordCache(std::string password) { passwordCache_ = std::move(password); }
    void SetPinCache(std::string pin) { pinCache_ = std::move(pin); }

    void SendForgotRequest();
    void SendPinCheckRequest();
    void SendResetRequest();
    void ClearCache();

private:
    void ForgotResult(const API::ForgotPasswordResponse& response);
    void PinCheckResult(const API::ResetPasswordPinCheckResponse& response);
    void ResetResult(const API::ResetPasswordResponse& response);

    std::string emailCache_;
    std::string passwordCache_;
    std::string pinCache_;
};

}  // namespace Lumo::Menus
