// EmailVerifier: the first registration step: the viewer types an e-mail and asks whether it may
// be registered. The e-mail comes from the registration sender's cache, which the e-mail field
// fills.
//
// Each time it is shown the field and the info line are emptied and both buttons rest. While
// the question runs, the field and both buttons rest. The answers: 406 (free) turns verify off
// and next on, shows the server's text in white and moves the menu named by myMenuStateManager
// on; 465 (taken) shows the server's text in red with verify off; no answer (0) and other codes
// show "No internet connection :(" or "Error :( code: " and the code in red with verify on.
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

class EmailVerifier : public Component {
public:
    Ref<RegistrationInfoSender> registrationInfoSender;
    std::string myMenuStateManager;
    Ref<UI::InputField> emailInput;
    Ref<UI::Text> infoText;
    Ref<UI::Button> verifyButton;
    Ref<UI::Button> nextButton;

    void OnClickVerify();

    void OnEnable() override;

private:
    void AvailabilityResult(const API::EmailAvailabilityResponse& response);
};

}  // namespace Lumo::Menus
