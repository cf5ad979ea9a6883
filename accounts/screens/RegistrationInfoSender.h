// RegistrationInfoSender: what the registration screens gather (e-mail, nickname, password),
// filled by their input fields through the setters, and the registration call that sends it.
//
// A 2xx answer raises onReceivedRegistrationResponse with "Success" and moves the
// "Registration" menu on (to the PIN step); any other raises it with "Response Code: " and the
// code and moves the "Register" menu to "RegistrationFailed". The caches live as long as the
// component; ClearCache forgets them (the PIN step does once the e-mail is verified).
#pragma once

#include <string>

#include "accounts/APIResponses.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace Lumo::Menus {

class RegistrationInfoSender : public Component {
public:
    Event<std::string> onReceivedRegistrationResponse;

    const std::string& emailCache() const { return emailCache_; }
    const std::string& nickNameCache() const { return nickNameCache_; }
    const std::string& passwordCache() const { return passwordCache_; }
    void SetEmailCache(std::string email) { emailCache_ = std::move(email); }
    void SetNickNameCache(std::string nickName) { nickNameCache_ = std::move(nickName); }
    void SetPasswordCache(std::string password) { passwordCache_ = std::move(password); }

    void SendInfo();
    void ClearCache();

private:
    void RegistrationResult(const API::RegisterResponse& response);

    std::string emailCache_;
    std::string nickNameCache_;
    std::string passwordCache_;
};

}  // namespace Lumo::Menus
