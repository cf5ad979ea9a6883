// PinVerifier: the last registration step: the viewer types the PIN the server mailed, sent in
// capitals with the e-mail from the registration sender's cache.
//
// Each time it is shown the field and the info line are emptied. While the check runs the field
// and verify rest. 201 (verified) turns verify off and next on, empties the field, shows the
// server's text in white, forgets the sender's caches and moves the "Registration" menu on;
// 406 and 464 show the server's text in red; no answer and other codes show "No internet
// connection :(" or "Error :( code: " and the code in red. Verify comes back on for all but 201.
#pragma once

#include <string>

#include "accounts/APIResponses.h"
#include "accounts/screens/RegistrationInfoSender.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace Lumo::Menus {

class PinVerifier : public Component {
public:
    Ref<RegistrationInfoSender> registrationInfoSender;
    Ref<UI::InputField> pinInput;
    Ref<UI::Text> infoText;
    Ref<UI::Button> verifyButton;
    Ref<UI::Button> nextButton;

    void OnClickVerify();

    void OnEnable() override;

private:
    void VerificationResult(const API::EmailVerificationResponse& response);
};

// The text in capitals (ASCII letters; a PIN holds nothing else).
std::string ToUpperAscii(std::string text);

}  // namespace Lumo::Menus
