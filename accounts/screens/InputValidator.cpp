/*
 * Listens to the input field on the same object from Awake to OnDestroy and turns each new text
 * into one verdict by the validator's type. Password validators also store the text in a static
 * cache, which confirmation validators compare against.
 */
#include "accounts/screens/InputValidator.h"

#include "accounts/TextValidation.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/Utf8.h"

namespace Lumo::Menus {

std::size_t Utf16Length(const std::string& text) {
    std::size_t units = 0;
    // "a" followed by U+1F600 gives 1 + 2 = 3 units.
    for (const char32_t c : UI::DecodeUtf8(text)) units += c > 0xFFFF ? 2 : 1;
    return units;
}

void InputValidator::Awake() {
    if (UI::InputFieldBase* field = GetComponent<UI::InputFieldBase>())
        listening_ = field->onValueChanged.Add([this](const std::string& text) { OnTextChanged(text); });
}

void InputValidator::OnDestroy() {
    // A token of 0 means that no listener was added, so there is nothing to remove.
    if (UI::InputFieldBase* field = GetComponent<UI::InputFieldBase>(); field && listening_ != 0)
        field->onValueChanged.Remove(listening_);
    listening_ = 0;
}

void InputValidator::OnTextChanged(const std::string& newText) {
    bool valid = false;
    switch (validatorType) {
    case InputValidatorType::Email:
        valid = API::TextValidation::ValidateEmail(newText);
        break;
    case InputValidatorType::NickName:
        // 31 units pass, 32 do not.
        valid = Utf16Length(newText) < kNickNameLimit;
        break;
    case InputValidatorType::Password:
        // Stored before the check, so the cache follows the typed text even when the password is
        // refused.
        passwordCache = newText;
        valid = API::TextValidation::ValidatePassword(newText);
        break;
    case InputValidatorType::PasswordConfirmation:
        valid = newText == passwordCache;
        break;
    case InputValidatorType::PIN:
        valid = API::TextValidation::ValidatePIN(newText);
        break;
    default:
        Log::Error("Unsupported validation type: " + std::to_string(static_cast<int>(validatorType)));
        // Leaves without raising the event, so listeners get no verdict for an unknown type.
        return;
    }
    validationEvent.Raise(valid);
}

}  // namespace Lumo::Menus
