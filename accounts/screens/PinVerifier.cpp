/*
 * Runs a PIN check from click to answer: the click locks the controls and posts the PIN with the
 * e-mail held by the registration sender, and the answer handler unlocks what the status code
 * calls for. The address is read from the sender at the click, so its cache must still be filled
 * then.
 */
#include "accounts/screens/PinVerifier.h"

#include "accounts/AuthClient.h"
#include "accounts/screens/ScreenActions.h"

namespace Lumo::Menus {

std::string ToUpperAscii(std::string text) {
    for (char& c : text) {
        // The letter keeps its place in the alphabet: 'c' is 2 past 'a' and becomes 'A' + 2, which
        // is 'C'. Digits and other bytes pass unchanged.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void PinVerifier::OnEnable() {
    if (UI::InputField* input = pinInput.Get())
        input->SetText("");
    ShowInfo(infoText, "", Color::White());
}

void PinVerifier::OnClickVerify() {
    RegistrationInfoSender* sender = registrationInfoSender.Get();
    // Checked before the controls are locked; otherwise they would stay off with no answer coming
    // to turn them on.
    if (!sender)
        return;
    SetInteractable(pinInput, false);
    SetInteractable(verifyButton, false);
    const std::string pin = ToUpperAscii(pinInput ? pinInput->text() : std::string());
    API::AuthClient::EmailVerificationPost(sender->emailCache(), pin, WhileAlive(this, &PinVerifier::VerificationResult));
}

void PinVerifier::VerificationResult(const API::EmailVerificationResponse& response) {
    SetInteractable(pinInput, true);
    switch (response.responseCode) {
    case 201:
        SetInteractable(verifyButton, false);
        SetInteractable(nextButton, true);
        if (UI::InputField* input = pinInput.Get())
            input->SetText("");
        ShowInfo(infoText, response.message, Color::White());
        // Cleared on 201 alone, since another try after a refusal needs the e-mail again.
        if (RegistrationInfoSender* sender = registrationInfoSender.Get())
            sender->ClearCache();
        AdvanceMenu(kRegistrationMenu);
        break;
    case 406:
    case 464:
        SetInteractable(verifyButton, true);
        ShowInfo(infoText, response.message, Color::Red());
        break;
    case 0:
        SetInteractable(verifyButton, true);
        ShowInfo(infoText, kNoInternetText, Color::Red());
        break;
    default:
        SetInteractable(verifyButton, true);
        ShowInfo(infoText, kErrorCodeText + std::to_string(response.responseCode), Color::Red());
        break;
    }
}

}  // namespace Lumo::Menus
