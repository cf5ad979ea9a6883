/*
 * Builds the sign-in interface in code and returns plain pointers to its parts. Small helpers make
 * dialogs, connect fields to validators and caches, and hold submit buttons back through a
 * FormGate; one builder per flow then uses them. In the registration and recovery flows a single
 * sender component gathers the input of the steps, sends the requests and raises events for the
 * answers, which free the button and fill the info line. Screens change through menus looked up by
 * name, so a menu must be registered before a click uses it. The screens are built inactive, and
 * only the alert panel is switched on here.
 */
#include "app/SignInScreens.h"

#include <memory>
#include <utility>

#include "accounts/AlertView.h"
#include "accounts/screens/AuthUI.h"
#include "accounts/screens/EmailVerifier.h"
#include "accounts/screens/ForgotPasswordSender.h"
#include "accounts/screens/InputValidator.h"
#include "accounts/screens/LoginUI.h"
#include "accounts/screens/PinVerifier.h"
#include "accounts/screens/ProviderUI.h"
#include "accounts/screens/RegistrationInfoSender.h"
#include "accounts/screens/ScreenActions.h"
#include "accounts/screens/WelcomeBackUI.h"
#include "app/SignInWidgets.h"
#include "menus/MenuStateManager.h"
#include "platform/ui/CanvasGroup.h"

namespace Lumo::App {

namespace {

using namespace SignInWidgets;
using Menus::InputValidator;
using Menus::InputValidatorType;

constexpr Vector2 kDialog{780, 600};
constexpr Vector2 kField{520, 56};
constexpr Vector2 kWide{520, 56};
// Two of these at x -135 and 135 line up with one kWide: they cover -260 to -10 and 10 to 260,
// which is 520 wide with a gap of 20.
constexpr Vector2 kHalf{250, 56};
constexpr Vector2 kInfo{720, 44};
// The middle of every screen is left empty: the gaze rests there when the viewer looks
// straight ahead, and a control there would fill its dwell unasked.

// Keeps a button interactable only while every check of its form passes and no call of the form
// is waiting for its answer.
class FormGate {
public:
    // All checks start as failed, so the button is closed from the start and opens only after each
    // check has reported true. With 3 checks, two good fields are not enough.
    FormGate(UI::Button& button, std::size_t checks) : button_(&button), valid_(checks, false) { Apply(); }

    void Set(std::size_t check, bool valid) {
        // at() throws std::out_of_range for a slot beyond the count given to the constructor, so a
        // wrong index shows at once and does not write past the vector.
        valid_.at(check) = valid;
        Apply();
    }
    void SetBusy(bool busy) {
        // The check results are left alone while busy, so after the answer the button returns to
        // what the fields allow at that moment, even if they were edited during the call.
        busy_ = busy;
        Apply();
    }

private:
    void Apply() {
        bool open = !busy_;
        for (const bool valid : valid_) open = open && valid;
        Menus::SetInteractable(button_, open);
    }

    Ref<UI::Button> button_;
    std::vector<bool> valid_;
    bool busy_ = false;
};

// Puts the validator on the field's own object and returns it, so that the caller can attach
// listeners before the screen is first shown.
InputValidator& Validate(UI::InputField& field, InputValidatorType type) {
    auto& validator = field.gameObject().AddComponent<InputValidator>();
    validator.validatorType = type;
    return validator;
}

// The listener shares ownership of the gate, which therefore outlives the builder function that
// made it. The slot number must be unique within the form: two fields on one slot would overwrite
// each other's result.
void Gated(InputValidator& validator, const std::shared_ptr<FormGate>& gate, std::size_t check) {
    validator.validationEvent.Add([gate, check](bool valid) { gate->Set(check, valid); });
}

// A password and its confirmation: the confirmation is checked again whenever the password
// changes, so a confirmation typed first does not stay valid for a password changed after it.
void PasswordPair(InputValidator& password, InputValidator& confirmation, UI::InputField& confirmationField) {
    Ref<InputValidator> confirm(&confirmation);
    Ref<UI::InputField> confirmText(&confirmationField);
    // The password's own result is ignored, because the confirmation has to be judged again either
    // way. With abc123 in both fields, changing the password to abc1234 raises this event, and the
    // confirmation is then checked afresh.
    password.validationEvent.Add([confirm, confirmText](bool) {
        if (confirm && confirmText)
            confirm->OnTextChanged(confirmText->text());
    });
}

// Feeds a field's text into a cache setter on every change.
template <class Owner>
void Feeds(UI::InputField& field, Owner& owner, void (Owner::*set)(std::string)) {
    // Nothing is copied when the link is made; a field that is never edited leaves the cache as it
    // was. The setter takes its string by value, so it gets its own copy of the field's text.
    Ref<Owner> target(&owner);
    field.onValueChanged.Add([target, set](const std::string& text) {
        if (Owner* alive = target.Get())
            (alive->*set)(text);
    });
}

// Shows a call's answer in the screen's info line: "Success" in white, anything else in red.
void ShowsAnswers(Event<std::string>& answers, UI::Text& info) {
    Ref<UI::Text> label(&info);
    answers.Add([label](const std::string& text) {
        // The comparison is exact, so Success in a different case or with an added word is shown
        // in red.
        Menus::ShowInfo(label, text, text == "Success" ? Color::White() : Color::Red());
    });
}

// Call this before adding other controls to a screen: later siblings are drawn over earlier ones,
// so a dialog added last would cover them.
UI::Image& Dialog(Engine& engine, SceneObject& screen) {
    return Box(engine, screen, "Dialog", kPanel, {0, 0}, kDialog, true);
}

UI::Text& Title(Engine& engine, SceneObject& parent, const std::string& text) {
    return Label(engine, parent, "Title", text, {0, 240}, {740, 56}, 34);
}

UI::Text& Info(Engine& engine, SceneObject& parent, Vector2 centre) {
    return Label(engine, parent, "Info", "", centre, kInfo, 20);
}

Menus::MainStateObjects State(const std::string& name, std::vector<Ref<SceneObject>> objects) {
    Menus::MainStateObjects state;
    state.state = name;
    state.stateObjects = std::move(objects);
    return state;
}

// Puts a menu on `holder` (which must be inactive) with the states in order.
Menus::MenuStateManager& Menu(SceneObject& holder, const std::string& name, const std::string& initial,
                              std::vector<Menus::MainStateObjects> states) {
    auto& menu = holder.AddComponent<Menus::MenuStateManager>();
    menu.menuName = name;
    menu.initialState = initial;
    menu.mainStateObjects = std::move(states);
    return menu;
}

void BuildLogin(Engine& engine, SceneObject& screen, Menus::AuthUI& auth, SignInScreens::Login& out) {
    Dialog(engine, screen);
    Title(engine, screen, "Sign in");
    out.email = &InputField(engine, screen, "Email", "E-mail", {0, 175}, kField, UI::ContentType::EmailAddress);
    out.password = &InputField(engine, screen, "Password", "Password", {0, 105}, kField, UI::ContentType::Password);
    auto& login = screen.AddComponent<Menus::LoginUI>();
    // The click handlers hold a plain pointer: the component sits on the screen object, and the
    // buttons are children of that same object.
    Menus::LoginUI* target = &login;
    out.signIn = &Button(engine, screen, "SignIn", "Sign in", {0, -55}, kWide, [target] { target->OnClickLoginLocal(); });
    out.guest = &Button(engine, screen, "Guest", "Continue as guest", {0, -125}, kWide,
                        [target] { target->OnClickContinueAsGuest(); });
    // This button and the next bypass LoginUI and look the menu up by name at click time, so the
    // menu need not be passed in here.
    out.createAccount = &Button(engine, screen, "CreateAccount", "Create an account", {-135, -200}, kHalf,
                                [] { Menus::MenuToState(Menus::kAuthMenu, kAuthRegisterState); });
    out.forgotPassword = &Button(engine, screen, "ForgotPassword", "Forgot password?", {135, -200}, kHalf,
                                 [] { Menus::MenuToState(Menus::kAuthMenu, kAuthForgotPasswordState); });
    login.authUI = &auth;
    login.emailInput = out.email;
    login.passInput = out.password;
    // The list can be filled only now that all four buttons exist. The two that lead to other
    // screens are in it along with the two that sign in.
    login.buttonsToDisableWhileLogin = {out.signIn, out.guest, out.createAccount, out.forgotPassword};
    out.screen = &login;
}

void BuildWelcomeBack(Engine& engine, SceneObject& screen, Menus::AuthUI& auth, SignInScreens::WelcomeBack& out) {
    Dialog(engine, screen);
    Title(engine, screen, "Welcome back");
    out.userName = &Label(engine, screen, "UserName", "", {0, 120}, {700, 50}, 30);
    auto& welcome = screen.AddComponent<Menus::WelcomeBackUI>();
    welcome.authUI = &auth;
    welcome.userNameText = out.userName;
    Menus::WelcomeBackUI* target = &welcome;
    out.continueButton = &Button(engine, screen, "Continue", "Continue", {0, -60}, kWide, [target] { target->OnClickContinue(); });
    out.logout = &Button(engine, screen, "Logout", "Sign out", {0, -140}, kWide, [target] { target->OnClickLogout(); });
    out.screen = &welcome;
}

// A button that leaves a flow for the login screen, forgetting what the flow gathered.
template <class Sender>
void BackToSignIn(Engine& engine, SceneObject& screen, Sender& sender) {
    Ref<Sender> gathered(&sender);
    Button(engine, screen, "BackToSignIn", "Back to sign in", {0, -255}, {300, 46}, [gathered] {
        if (gathered)
            gathered->ClearCache();
        // The move happens even when the sender is gone. The cache is cleared first, so a new
        // start of the flow does not begin with old data in the sender.
        Menus::MenuToState(Menus::kAuthMenu, Menus::kLoginState);
    });
}

// One sender on the root serves all steps, so what was typed in an earlier step is still there
// when the registration is sent. The root carries the menu of the steps, while the details step
// carries a second, inner menu for form and refusal.
void BuildRegistration(Engine& engine, SceneObject& root, SignInScreens& out) {
    SignInScreens::Registration& r = out.registration;
    auto& sender = root.AddComponent<Menus::RegistrationInfoSender>();
    r.sender = &sender;

    // The e-mail step.
    SceneObject& emailStep = Screen(engine, root, "EmailStep");
    Dialog(engine, emailStep);
    Title(engine, emailStep, "Create an account");
    Label(engine, emailStep, "Hint", "Your e-mail address", {0, 170}, kInfo, 22);
    r.email = &InputField(engine, emailStep, "Email", "E-mail", {0, 100}, kField, UI::ContentType::EmailAddress);
    Feeds(*r.email, sender, &Menus::RegistrationInfoSender::SetEmailCache);
    auto& verifier = emailStep.AddComponent<Menus::EmailVerifier>();
    Menus::EmailVerifier* verifierTarget = &verifier;
    r.verifyEmail = &Button(engine, emailStep, "Verify", "Check e-mail", {-135, -60}, kHalf,
                            [verifierTarget] { verifierTarget->OnClickVerify(); });
    UI::Button& emailNext = Button(engine, emailStep, "Next", "Next", {135, -60}, kHalf,
                                   [] { Menus::AdvanceMenu(Menus::kRegistrationMenu); });
    UI::Text& emailInfo = Info(engine, emailStep, {0, -130});
    verifier.registrationInfoSender = &sender;
    verifier.myMenuStateManager = Menus::kRegistrationMenu;
    verifier.emailInput = r.email;
    verifier.infoText = &emailInfo;
    verifier.verifyButton = r.verifyEmail;
    verifier.nextButton = &emailNext;
    Ref<UI::Button> verifyEmail(r.verifyEmail);
    Validate(*r.email, InputValidatorType::Email).validationEvent.Add([verifyEmail](bool valid) {
        Menus::SetInteractable(verifyEmail, valid);
    });
    r.emailVerifier = &verifier;

    // The details step, with its own small menu for a refused registration.
    SceneObject& detailsStep = Screen(engine, root, "DetailsStep");
    Dialog(engine, detailsStep);
    // Form and RegistrationFailed are children of the details step, so the inner menu swaps them
    // while the shared dialog behind them stays in place.
    SceneObject& form = Screen(engine, detailsStep, "Form");
    Title(engine, form, "Your details");
    r.nickname = &InputField(engine, form, "Nickname", "Nickname", {0, 185}, kField);
    r.password = &InputField(engine, form, "Password", "Password: 6 or more letters and digits", {0, 120}, kField,
                             UI::ContentType::Password);
    r.confirmation = &InputField(engine, form, "Confirmation", "The password again", {0, 55}, kField,
                                 UI::ContentType::Password);
    // The confirmation has no such feed: it only takes part in the gate and is not handed to the
    // sender.
    Feeds(*r.nickname, sender, &Menus::RegistrationInfoSender::SetNickNameCache);
    Feeds(*r.password, sender, &Menus::RegistrationInfoSender::SetPasswordCache);
    Menus::RegistrationInfoSender* senderTarget = &sender;
    // Created without a handler because the gate needs the button, and the click handler needs the
    // gate.
    r.registerButton = &Button(engine, form, "Register", "Register", {0, -60}, kWide, {});
    // Three slots: 0 for the nickname, 1 for the password, 2 for the confirmation. The Gated calls
    // below must use the same numbers.
    auto registerGate = std::make_shared<FormGate>(*r.registerButton, 3);
    // The click marks the form busy until the answer, so a second click cannot send it twice.
    r.registerButton->onClick.Add([senderTarget, registerGate] {
        // Busy is set before the call. If the answer came while SendInfo was still running, the
        // other order would set busy after it had been cleared and leave the button locked.
        registerGate->SetBusy(true);
        senderTarget->SendInfo();
    });
    // Each answer frees the form, a refusal as well as a success, so the viewer can correct the
    // input and send again.
    sender.onReceivedRegistrationResponse.Add([registerGate](const std::string&) { registerGate->SetBusy(false); });
    Gated(Validate(*r.nickname, InputValidatorType::NickName), registerGate, 0);
    InputValidator& password = Validate(*r.password, InputValidatorType::Password);
    InputValidator& confirmation = Validate(*r.confirmation, InputValidatorType::PasswordConfirmation);
    Gated(password, registerGate, 1);
    Gated(confirmation, registerGate, 2);
    PasswordPair(password, confirmation, *r.confirmation);
    r.detailsInfo = &Info(engine, form, {0, -130});
    ShowsAnswers(sender.onReceivedRegistrationResponse, *r.detailsInfo);

    SceneObject& failed = Screen(engine, detailsStep, "RegistrationFailed");
    Title(engine, failed, "Registration failed");
    r.failedInfo = &Info(engine, failed, {0, 100});
    // Both info lines listen to the same event, so the text of a refusal is present on this screen
    // without being passed on by the menu.
    ShowsAnswers(sender.onReceivedRegistrationResponse, *r.failedInfo);
    // Only the inner menu moves back; the click does not clear the sender's cache, so unchanged
    // fields need not be typed again.
    r.tryAgain = &Button(engine, failed, "TryAgain", "Try again", {0, -60}, kWide,
                         [] { Menus::MenuToState(Menus::kRegisterMenu, kRegisterFormState); });
    std::vector<Menus::MainStateObjects> registerStates;
    registerStates.push_back(State(kRegisterFormState, {&form}));
    registerStates.push_back(State(Menus::kRegistrationFailedState, {&failed}));
    out.registerMenu = &Menu(detailsStep, Menus::kRegisterMenu, kRegisterFormState, std::move(registerStates));

    // The PIN step.
    SceneObject& pinStep = Screen(engine, root, "PinStep");
    Dialog(engine, pinStep);
    Title(engine, pinStep, "Verify your e-mail");
    Label(engine, pinStep, "Hint", "Type the PIN we sent to your e-mail", {0, 170}, kInfo, 22);
    r.pin = &InputField(engine, pinStep, "Pin", "PIN", {0, 100}, kField, UI::ContentType::Alphanumeric);
    auto& pinVerifier = pinStep.AddComponent<Menus::PinVerifier>();
    Menus::PinVerifier* pinTarget = &pinVerifier;
    r.verifyPin = &Button(engine, pinStep, "Verify", "Verify", {-135, -60}, kHalf, [pinTarget] { pinTarget->OnClickVerify(); });
    UI::Button& pinNext = Button(engine, pinStep, "Next", "Next", {135, -60}, kHalf,
                                 [] { Menus::AdvanceMenu(Menus::kRegistrationMenu); });
    UI::Text& pinInfo = Info(engine, pinStep, {0, -130});
    pinVerifier.registrationInfoSender = &sender;
    pinVerifier.pinInput = r.pin;
    pinVerifier.infoText = &pinInfo;
    pinVerifier.verifyButton = r.verifyPin;
    pinVerifier.nextButton = &pinNext;
    // No gate closes these buttons at construction, so it is done by hand. Verify follows the
    // validator below; Next is left to the verifier, which holds it.
    Menus::SetInteractable(Ref<UI::Button>(r.verifyPin), false);
    Menus::SetInteractable(Ref<UI::Button>(&pinNext), false);
    Ref<UI::Button> verifyPin(r.verifyPin);
    Validate(*r.pin, InputValidatorType::PIN).validationEvent.Add([verifyPin](bool valid) {
        Menus::SetInteractable(verifyPin, valid);
    });
    r.pinVerifier = &pinVerifier;

    // Verified: the viewer signs in with the new account.
    SceneObject& verified = Screen(engine, root, "VerifiedStep");
    Dialog(engine, verified);
    Title(engine, verified, "Your e-mail is verified");
    Label(engine, verified, "Hint", "Sign in with your new account", {0, 120}, kInfo, 22);
    r.signInAfterVerifying = &Button(engine, verified, "SignIn", "Sign in", {0, -60}, kWide,
                                     [] { Menus::MenuToState(Menus::kAuthMenu, Menus::kLoginState); });

    // Added to the root after the steps: one button serves every step and, as a later sibling,
    // lies over their dialogs.
    BackToSignIn(engine, root, sender);
    std::vector<Menus::MainStateObjects> states;
    // The order is the path through the flow: the Next buttons call AdvanceMenu, which takes the
    // e-mail step to the details and the PIN step to the verified one. A new step has to be
    // inserted at its place in this list.
    states.push_back(State(kRegistrationEmailState, {&emailStep}));
    states.push_back(State(kRegistrationDetailsState, {&detailsStep}));
    states.push_back(State(kRegistrationPinState, {&pinStep}));
    states.push_back(State(kRegistrationVerifiedState, {&verified}));
    out.registrationMenu = &Menu(root, Menus::kRegistrationMenu, kRegistrationEmailState, std::move(states));
}

// Three request steps share one sender on the root, but each has its own gate, answer event and
// info line, so an answer in one step cannot free the button of another. The last two screens,
// done and failed, only lead out of or back into the flow.
void BuildForgotPassword(Engine& engine, SceneObject& root, SignInScreens& out) {
    SignInScreens::ForgotPassword& f = out.forgotPassword;
    auto& sender = root.AddComponent<Menus::ForgotPasswordSender>();
    f.sender = &sender;
    Menus::ForgotPasswordSender* target = &sender;

    SceneObject& emailStep = Screen(engine, root, "ForgotEmailStep");
    Dialog(engine, emailStep);
    Title(engine, emailStep, "Forgot your password?");
    Label(engine, emailStep, "Hint", "We will send a PIN to your e-mail", {0, 170}, kInfo, 22);
    f.email = &InputField(engine, emailStep, "Email", "E-mail", {0, 100}, kField, UI::ContentType::EmailAddress);
    Feeds(*f.email, sender, &Menus::ForgotPasswordSender::SetEmailCache);
    f.sendPin = &Button(engine, emailStep, "SendPin", "Send PIN", {0, -60}, kWide, {});
    auto emailGate = std::make_shared<FormGate>(*f.sendPin, 1);
    // Same order as for registering: busy first, then the request, so an early answer can still
    // open the gate.
    f.sendPin->onClick.Add([target, emailGate] {
        emailGate->SetBusy(true);
        target->SendForgotRequest();
    });
    sender.onReceivedForgotPasswordResponse.Add([emailGate](const std::string&) { emailGate->SetBusy(false); });
    Gated(Validate(*f.email, InputValidatorType::Email), emailGate, 0);
    f.emailInfo = &Info(engine, emailStep, {0, -130});
    ShowsAnswers(sender.onReceivedForgotPasswordResponse, *f.emailInfo);

    SceneObject& pinStep = Screen(engine, root, "ForgotPinStep");
    Dialog(engine, pinStep);
    Title(engine, pinStep, "Type the PIN");
    Label(engine, pinStep, "Hint", "The PIN is in the e-mail we sent you", {0, 170}, kInfo, 22);
    f.pin = &InputField(engine, pinStep, "Pin", "PIN", {0, 100}, kField, UI::ContentType::Alphanumeric);
    Feeds(*f.pin, sender, &Menus::ForgotPasswordSender::SetPinCache);
    f.checkPin = &Button(engine, pinStep, "CheckPin", "Check PIN", {0, -60}, kWide, {});
    auto pinGate = std::make_shared<FormGate>(*f.checkPin, 1);
    f.checkPin->onClick.Add([target, pinGate] {
        pinGate->SetBusy(true);
        target->SendPinCheckRequest();
    });
    sender.onReceivedResetPasswordPinCheckResponse.Add([pinGate](const std::string&) { pinGate->SetBusy(false); });
    Gated(Validate(*f.pin, InputValidatorType::PIN), pinGate, 0);
    f.pinInfo = &Info(engine, pinStep, {0, -130});
    ShowsAnswers(sender.onReceivedResetPasswordPinCheckResponse, *f.pinInfo);

    SceneObject& passwordStep = Screen(engine, root, "NewPasswordStep");
    Dialog(engine, passwordStep);
    Title(engine, passwordStep, "Choose a new password");
    f.password = &InputField(engine, passwordStep, "Password", "Password: 6 or more letters and digits", {0, 130},
                             kField, UI::ContentType::Password);
    f.confirmation = &InputField(engine, passwordStep, "Confirmation", "The password again", {0, 60}, kField,
                                 UI::ContentType::Password);
    Feeds(*f.password, sender, &Menus::ForgotPasswordSender::SetPasswordCache);
    f.reset = &Button(engine, passwordStep, "Reset", "Change password", {0, -60}, kWide, {});
    auto resetGate = std::make_shared<FormGate>(*f.reset, 2);
    f.reset->onClick.Add([target, resetGate] {
        resetGate->SetBusy(true);
        target->SendResetRequest();
    });
    sender.onReceivedResetPasswordResponse.Add([resetGate](const std::string&) { resetGate->SetBusy(false); });
    InputValidator& password = Validate(*f.password, InputValidatorType::Password);
    InputValidator& confirmation = Validate(*f.confirmation, InputValidatorType::PasswordConfirmation);
    Gated(password, resetGate, 0);
    Gated(confirmation, resetGate, 1);
    PasswordPair(password, confirmation, *f.confirmation);
    f.resetInfo = &Info(engine, passwordStep, {0, -130});
    ShowsAnswers(sender.onReceivedResetPasswordResponse, *f.resetInfo);

    SceneObject& done = Screen(engine, root, "PasswordResetStep");
    Dialog(engine, done);
    Title(engine, done, "Your password has been changed");
    f.signInAfterReset = &Button(engine, done, "SignIn", "Sign in", {0, -60}, kWide,
                                 [] { Menus::MenuToState(Menus::kAuthMenu, Menus::kLoginState); });

    SceneObject& failed = Screen(engine, root, "ResettingFailedStep");
    Dialog(engine, failed);
    Title(engine, failed, "The password was not changed");
    f.failedInfo = &Info(engine, failed, {0, 120});
    ShowsAnswers(sender.onReceivedResetPasswordResponse, *f.failedInfo);
    // The menu is found by name at click time; when none is found, the click does nothing. The
    // first state is the e-mail step, because it heads the list below.
    f.startAgain = &Button(engine, failed, "StartAgain", "Start again", {0, -60}, kWide, [] {
        if (Menus::MenuStateManager* menu = Menus::MenuStateManager::Find(Menus::kForgotPasswordMenu))
            menu->GoToFirstState();
    });

    BackToSignIn(engine, root, sender);
    std::vector<Menus::MainStateObjects> states;
    states.push_back(State(kForgotEmailState, {&emailStep}));
    states.push_back(State(kForgotPinState, {&pinStep}));
    states.push_back(State(kForgotNewPasswordState, {&passwordStep}));
    states.push_back(State(kForgotDoneState, {&done}));
    states.push_back(State(Menus::kResettingFailedState, {&failed}));
    // The recovery is over: what it gathered (the new password among it) is forgotten.
    states[3].StateActivated.Add([target = Ref<Menus::ForgotPasswordSender>(&sender)] {
        if (target)
            target->ClearCache();
    });
    out.forgotPasswordMenu = &Menu(root, Menus::kForgotPasswordMenu, kForgotEmailState, std::move(states));
}

void BuildProvider(Engine& engine, SceneObject& parent, const SignInScreensOptions& options, SignInScreens& out) {
    SceneObject& screen = Screen(engine, parent, "ProviderScreen");
    Dialog(engine, screen);
    Title(engine, screen, "Choose your tour provider");
    SceneObject& entries = engine.CreateObject("Providers", &screen);
    Stretch(entries);
    auto& group = entries.AddComponent<UI::ToggleGroup>();
    // Nothing is picked until the viewer picks.
    group.allowSwitchOff = true;
    auto& provider = screen.AddComponent<Menus::ProviderUI>();
    const float spacing = 250;
    // x of the first toggle, chosen so that the row is centred. Three providers give -250, 0 and
    // 250, two give -125 and 125, one gives 0. The inner condition avoids 0 - 1 for an empty list,
    // which would wrap to a huge unsigned number.
    const float first = -spacing * static_cast<float>(options.providers.size() - (options.providers.empty() ? 0 : 1)) / 2;
    for (std::size_t i = 0; i < options.providers.size(); ++i) {
        const ProviderChoice& choice = options.providers[i];
        UI::Toggle& toggle = ChoiceToggle(engine, entries, "Provider " + std::to_string(i), choice.name,
                                          choice.graphics.tourLogoWhite,
                                          {first + spacing * static_cast<float>(i), 100}, {200, 180});
        toggle.SetGroup(&group);
        // Toggles are appended in the order of options.providers, so a position here is the
        // provider index.
        provider.providerEntrees.emplace_back(&toggle);
        out.provider.toggles.push_back(&toggle);
    }
    Menus::ProviderUI* target = &provider;
    out.provider.back = &Button(engine, screen, "Back", "Back", {-250, -230}, {200, 52}, [target] { target->OnClickBack(); });
    out.provider.cancel = &Button(engine, screen, "Cancel", "Cancel", {-30, -230}, {200, 52},
                                  [target] { target->OnClickCancel(); });
    out.provider.next = &Button(engine, screen, "Continue", "Continue", {250, -230}, {200, 52},
                                [target] { target->OnClickContinue(); });
    provider.providersToggleGroup = &group;
    provider.nextButton = out.provider.next;
    out.provider.screen = &provider;
    out.providerScreen = &screen;

    // A separate object under parent, so that the logo can stay visible while the choice screen is
    // hidden.
    SceneObject& badge = Screen(engine, parent, "ProviderBadge");
    UI::Image& logo = Box(engine, badge, "Logo", Color::White(), {560, 290}, {120, 120});
    logo.preserveAspect = true;
    auto& controller = badge.AddComponent<ProviderController>();
    controller.providerConfrimationImage = &logo;
    // Same order as the toggles: graphics and toggle of one provider share an index, so neither
    // list may be sorted or filtered alone.
    for (const ProviderChoice& choice : options.providers) controller.providerGraphics.push_back(choice.graphics);
    out.provider.controller = &controller;
    out.providerBadge = &badge;
}

void BuildAlert(Engine& engine, SceneObject& parent, SignInScreens& out) {
    SceneObject& panel = Screen(engine, parent, "AlertPanel");
    auto& group = panel.AddComponent<UI::CanvasGroup>();
    // The size is 0 by 0 because Awake stretches the blocker. It is made before the box, so the
    // box lies on top of it and OK can be clicked.
    UI::Image& blocker = Box(engine, panel, "RaycastBlocker", Color{0, 0, 0, 0.55f}, {0, 0}, {0, 0}, true);
    UI::Image& box = Box(engine, panel, "Box", Color{0.16f, 0.10f, 0.12f, 1}, {0, 0}, {640, 300}, true);
    // The box's children are placed in its own coordinates: title 65 to 115, message -25 to 55,
    // button -121 to -69, all within the half height of 150.
    UI::Text& title = Label(engine, box.gameObject(), "Title", "", {0, 90}, {600, 50}, 30);
    UI::Text& message = Label(engine, box.gameObject(), "Message", "", {0, 15}, {600, 80}, 22);
    auto& alert = panel.AddComponent<AlertView>();
    AlertView* shown = &alert;
    out.alertOkButton = &Button(engine, box.gameObject(), "Ok", "OK", {0, -95}, {200, 52}, [shown] { shown->Hide(); });
    // All references must be set before SetActive, because Awake runs inside it and already uses
    // them.
    alert.canvasGroup = &group;
    alert.raycastBlocker = &blocker;
    alert.title = &title;
    alert.message = &message;
    // Awake registers the panel, stretches the blocker and hides the panel at once.
    panel.SetActive(true);
    out.alert = &alert;
}

}  // namespace

SignInScreens BuildSignInScreens(Engine& engine, SceneObject& parent, const SignInScreensOptions& options) {
    SignInScreens out;
    SceneObject& root = Screen(engine, parent, "SignInScreens");
    SceneObject& loginScreen = Screen(engine, root, "LoginScreen");
    SceneObject& welcomeScreen = Screen(engine, root, "WelcomeBackScreen");
    SceneObject& registerRoot = Screen(engine, root, "RegisterScreens");
    SceneObject& forgotRoot = Screen(engine, root, "ForgotPasswordScreens");

    // The "Auth" menu comes before AuthUI on the root, so it is registered when AuthUI, enabled
    // with the root, picks the screen; AuthUI alone picks it.
    std::vector<Menus::MainStateObjects> authStates;
    authStates.push_back(State(Menus::kLoginState, {&loginScreen}));
    authStates.push_back(State(Menus::kWelcomeBackState, {&welcomeScreen}));
    authStates.push_back(State(kAuthRegisterState, {&registerRoot}));
    authStates.push_back(State(kAuthForgotPasswordState, {&forgotRoot}));
    out.authMenu = &Menu(root, Menus::kAuthMenu, Menus::kLoginState, std::move(authStates));
    // Has to be set while root is still inactive. The login state given above as the initial one
    // is then not entered by the menu itself.
    out.authMenu->useInitialState = false;
    // Created ahead of the builders because the login and welcome-back screens keep its address.
    auto& auth = root.AddComponent<Menus::AuthUI>();

    BuildLogin(engine, loginScreen, auth, out.login);
    BuildWelcomeBack(engine, welcomeScreen, auth, out.welcomeBack);
    BuildRegistration(engine, registerRoot, out);
    BuildForgotPassword(engine, forgotRoot, out);
    out.root = &root;
    // Placed under parent and not under root: the provider screen is a state of its own and must
    // be able to show while root is hidden.
    BuildProvider(engine, parent, options, out);
    // Last, so the panel lies over every screen.
    BuildAlert(engine, parent, out);
    return out;
}

}  // namespace Lumo::App
