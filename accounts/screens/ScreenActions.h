// The few things every sign-in screen does to the scene: move a menu found by name, switch a
// control's interactivity, and write an info line in a colour. Each skips what is not there (a
// control the scene did not give, a menu that is not registered; the registry logs that fault).
#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Lumo::Menus {

// The menus the sign-in screens move.
inline constexpr const char* kMainMenu = "Main";
inline constexpr const char* kAuthMenu = "Auth";
inline constexpr const char* kRegistrationMenu = "Registration";
inline constexpr const char* kRegisterMenu = "Register";
inline constexpr const char* kForgotPasswordMenu = "ForgotPassword";
// States of those menus that the screens name.
inline constexpr const char* kWelcomeBackState = "WelcomeBack";
inline constexpr const char* kLoginState = "Login";
inline constexpr const char* kRegistrationFailedState = "RegistrationFailed";
inline constexpr const char* kResettingFailedState = "ResettingFailed";

// The answer texts the registration screens show for codes they do not expect.
inline constexpr const char* kNoInternetText = "No internet connection :(";
inline constexpr const char* kErrorCodeText = "Error :( code: ";

void AdvanceMenu(const std::string& menuName);
void MenuToState(const std::string& menuName, const std::string& state);

// A callback that hands an answer to the screen's handler while the screen lives; an answer that
// comes after the screen was destroyed is dropped.
template <class Screen, class Response>
std::function<void(const Response&)> WhileAlive(Screen* screen, void (Screen::*handle)(const Response&)) {
    return [self = Ref<Screen>(screen), handle](const Response& response) {
        if (Screen* alive = self.Get())
            (alive->*handle)(response);
    };
}

inline void SetInteractable(const Ref<UI::Selectable>& control, bool interactable) {
    if (UI::Selectable* selectable = control.Get())
        selectable->interactable = interactable;
}

inline void ShowInfo(const Ref<UI::Text>& label, const std::string& text, Color color) {
    if (UI::Text* info = label.Get()) {
        info->text = text;
        info->color = color;
    }
}

}  // namespace Lumo::Menus
