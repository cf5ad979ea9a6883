// InputValidator: checks the text of the input field on its object on every change and raises
// validationEvent with the verdict; the scene binds the verdict to the screen's buttons.
//
// E-mail, password and PIN follow the account rules (TextValidation); a nickname passes while
// shorter than 32 UTF-16 units (the empty one too); a password confirmation passes when it
// equals the text last typed into a password field, which every Password validator keeps in the
// shared passwordCache.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace Lumo::Menus {

enum class InputValidatorType { Email = 0, NickName = 1, Password = 2, PasswordConfirmation = 3, PIN = 4 };

using InputValidationEvent = Event<bool>;

class InputValidator : public Component {
public:
    static constexpr std::size_t kNickNameLimit = 32;

    InputValidatorType validatorType = InputValidatorType::Email;
    InputValidationEvent validationEvent;
    static inline std::string passwordCache;

    void OnTextChanged(const std::string& newText);

    void Awake() override;
    void OnDestroy() override;

private:
    ListenerToken listening_ = 0;
};

// The length of UTF-8 text in UTF-16 units: characters beyond U+FFFF count twice.
std::size_t Utf16Length(const std::string& text);

}  // namespace Lumo::Menus
