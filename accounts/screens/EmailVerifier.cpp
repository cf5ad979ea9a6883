/*
 * Asks the server whether the cached e-mail may be registered and sets the field, buttons and info
 * line to match. A click locks all three controls before posting; the answer unlocks the field,
 * then decides about the buttons.
 */
#include "accounts/screens/EmailVerifier.h"

#include "accounts/AuthClient.h"
#include "accounts/screens/ScreenActions.h"

namespace Lumo::Menus {

void EmailVerifier::OnEnable() {
    if (UI::InputField* input = emailInput.Get())
        input->SetText("");
    ShowInfo(infoText, "", Color::White());
    SetInteractable(nextButton, false);
    SetInteractable(verifyButton, false);
}

// Without a sender it returns before anything is locked, since no answer would come to unlock it.
void EmailVerifier::OnClickVerify() {
    RegistrationInfoSender* sender = registrationInfoSender.Get();
    if (!sender)
        return;
    ShowInfo(infoText, "Connecting...", Color::White());
    SetInteractable(emailInput, false);
    SetInteractable(verifyButton, false);
    SetInteractable(nextButton, false);
    API::AuthClient::EmailAvailabilityPost(sender->emailCache(), WhileAlive(this, &EmailVerifier::AvailabilityResult));
}

// Only 406 touches the next button, which the click already turned off. Verify comes back for 0
// and unnamed codes, so the same address can be asked again.
void EmailVerifier::AvailabilityResult(const API::EmailAvailabilityResponse& response) {
    SetInteractable(emailInput, true);
    switch (response.responseCode) {
    case 406:
        SetInteractable(verifyButton, false);
        SetInteractable(nextButton, true);
        ShowInfo(infoText, response.message, Color::White());
        AdvanceMenu(myMenuStateManager);
        break;
    case 0:
        SetInteractable(verifyButton, true);
        ShowInfo(infoText, kNoInternetText, Color::Red());
        break;
    case 465:
        SetInteractable(verifyButton, false);
        ShowInfo(infoText, response.message, Color::Red());
        break;
    default:
        SetInteractable(verifyButton, true);
        ShowInfo(infoText, kErrorCodeText + std::to_string(response.responseCode), Color::Red());
        break;
    }
}

}  // namespace Lumo::Menus
