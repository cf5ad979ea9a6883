// The sign-in screens of the menu scene: sign in, welcome back, register (e-mail, details, PIN),
// recover a password (e-mail, PIN, new password), go on as a guest, pick the tour provider, and
// the alert panel that reports a failed sign-in.
//
// BuildSignInScreens makes them under a given parent (a canvas, or an object stretched over
// one) with the UI toolkit, worked by mouse, software cursor, gaze dwell and keyboard typing
// into the fields. Two objects become states of the scene's "Main" menu: `root` (the sign-in
// screens, whose own "Auth" menu shows the welcome-back screen to a signed-in viewer and the
// login screen to anyone else) and `providerScreen`. A signed-in viewer or a guest moves "Main"
// on to its next state. The scene needs the account client and the user holder, which
// EnsureAccountServices (app/AccountServices.h) makes when none lives:
//
//     App::EnsureAccountServices(engine, settings);
//     App::SignInScreens signIn = App::BuildSignInScreens(engine, *menuCanvas, {.providers = ...});
//     Menus::MainStateObjects signInState;
//     signInState.state = "SignIn";
//     signInState.stateObjects = {signIn.root};
//     // ... then "Provider" with {signIn.providerScreen}, then the operator's screens.
#pragma once

#include <string>
#include <vector>

#include "accounts/screens/ProviderController.h"
#include "platform/core/Math.h"
#include "platform/scene/Engine.h"

class AlertView;
namespace Lumo::UI {
class Button;
class InputField;
class Text;
class Toggle;
}  // namespace Lumo::UI
namespace Lumo::Menus {
class AuthUI;
class EmailVerifier;
class ForgotPasswordSender;
class LoginUI;
class MenuStateManager;
class PinVerifier;
class ProviderUI;
class RegistrationInfoSender;
class WelcomeBackUI;
}  // namespace Lumo::Menus

namespace Lumo::App {

// The states of the sign-in screens' own menus, in order.
inline constexpr const char* kAuthRegisterState = "Register";
inline constexpr const char* kAuthForgotPasswordState = "ForgotPassword";
inline constexpr const char* kRegistrationEmailState = "Email";
inline constexpr const char* kRegistrationDetailsState = "Details";
inline constexpr const char* kRegistrationPinState = "Pin";
inline constexpr const char* kRegistrationVerifiedState = "Verified";
inline constexpr const char* kRegisterFormState = "Form";
inline constexpr const char* kForgotEmailState = "ForgotEmail";
inline constexpr const char* kForgotPinState = "ForgotPin";
inline constexpr const char* kForgotNewPasswordState = "NewPassword";
inline constexpr const char* kForgotDoneState = "PasswordReset";

struct ProviderChoice {
    std::string name;
    ProviderGraphics graphics;
};

struct SignInScreensOptions {
    // The tour providers in provider-index order.
    std::vector<ProviderChoice> providers{};
};

struct SignInScreens {
    SceneObject* root = nullptr;
    SceneObject* providerScreen = nullptr;
    // The chosen provider's logo in a corner of the parent, inactive; a later state shows it.
    SceneObject* providerBadge = nullptr;
    AlertView* alert = nullptr;
    UI::Button* alertOkButton = nullptr;

    Menus::MenuStateManager* authMenu = nullptr;
    Menus::MenuStateManager* registrationMenu = nullptr;
    Menus::MenuStateManager* registerMenu = nullptr;
    Menus::MenuStateManager* forgotPasswordMenu = nullptr;

    struct Login {
        Menus::LoginUI* screen = nullptr;
        UI::InputField* email = nullptr;
        UI::InputField* password = nullptr;
        UI::Button* signIn = nullptr;
        UI::Button* guest = nullptr;
        UI::Button* createAccount = nullptr;
        UI::Button* forgotPassword = nullptr;
    } login;
    struct WelcomeBack {
        Menus::WelcomeBackUI* screen = nullptr;
        UI::Text* userName = nullptr;
        UI::Button* continueButton = nullptr;
        UI::Button* logout = nullptr;
    } welcomeBack;
    struct Registration {
        Menus::RegistrationInfoSender* sender = nullptr;
        Menus::EmailVerifier* emailVerifier = nullptr;
        UI::InputField* email = nullptr;
        UI::Button* verifyEmail = nullptr;
        UI::InputField* nickname = nullptr;
        UI::InputField* password = nullptr;
        UI::InputField* confirmation = nullptr;
        UI::Button* registerButton = nullptr;
        UI::Text* detailsInfo = nullptr;
        UI::Text* failedInfo = nullptr;
        UI::Button* tryAgain = nullptr;
        Menus::PinVerifier* pinVerifier = nullptr;
        UI::InputField* pin = nullptr;
        UI::Button* verifyPin = nullptr;
        UI::Button* signInAfterVerifying = nullptr;
    } registration;
    struct ForgotPassword {
        Menus::ForgotPasswordSender* sender = nullptr;
        UI::InputField* email = nullptr;
        UI::Button* sendPin = nullptr;
        UI::Text* emailInfo = nullptr;
        UI::InputField* pin = nullptr;
        UI::Button* checkPin = nullptr;
        UI::Text* pinInfo = nullptr;
        UI::InputField* password = nullptr;
        UI::InputField* confirmation = nullptr;
        UI::Button* reset = nullptr;
        UI::Text* resetInfo = nullptr;
        UI::Text* failedInfo = nullptr;
        UI::Button* startAgain = nullptr;
        UI::Button* signInAfterReset = nullptr;
    } forgotPassword;
    struct Provider {
        Menus::ProviderUI* screen = nullptr;
        std::vector<UI::Toggle*> toggles;
        UI::Button* back = nullptr;
        UI::Button* cancel = nullptr;
        UI::Button* next = nullptr;
        ProviderController* controller = nullptr;
    } provider;
};

// Builds the screens under `parent`; the two state objects and the badge are inactive, the
// alert panel hidden. Needs the "Main" menu only when a screen moves it.
SignInScreens BuildSignInScreens(Engine& engine, SceneObject& parent, const SignInScreensOptions& options = {});

}  // namespace Lumo::App
