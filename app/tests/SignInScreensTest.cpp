// The sign-in screens driven as a viewer drives them, against the account server on loopback on
// the virtual clock: sign in, welcome back after a restart, sign out, refused sign-ins with
// their alerts, registration with e-mail check, details and PIN, password recovery with its
// PIN, going on as a guest, and the provider choice.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "accounts/AlertView.h"
#include "accounts/UserManager.h"
#include "accounts/screens/EmailVerifier.h"
#include "accounts/screens/LoginUI.h"
#include "accounts/screens/PinVerifier.h"
#include "accounts/screens/WelcomeBackUI.h"
#include "accounts/screens/ForgotPasswordSender.h"
#include "accounts/screens/ProviderUI.h"
#include "accounts/screens/RegistrationInfoSender.h"
#include "app/tests/SignInTestSupport.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Lumo::Testing {
namespace {

// Compares the colour channels exactly and leaves alpha out. The screens use red for refusals and
// failures.
bool IsRed(const UI::Text& text) {
    return text.color.r == 1 && text.color.g == 0 && text.color.b == 0;
}
// The counterpart for messages that report success, again without looking at alpha.
bool IsWhite(const UI::Text& text) {
    return text.color.r == 1 && text.color.g == 1 && text.color.b == 1;
}

class SignInScreensTest : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        server_.AddUser("viewer@example.com", "Vera Viewer", "abc123");
    }

    // Types the two fields and works the sign-in button; runs until the screen has its answer.
    void SignIn(const std::string& email, const std::string& password) {
        auto& login = screens_.login;
        Retype(*login.email, email);
        Retype(*login.password, password);
        Click(*login.signIn);
        // Success shows as a change of the main state and a refusal as an alert. The alert must be
        // closed before the call: one still open from an earlier attempt would end this wait at
        // once, before the new answer.
        ASSERT_TRUE(RunUntil([&] { return main_->State() != kSignInState || screens_.alert->IsShown(); }));
        engine_->RunFrames(2);
    }

    // The buttons' own flags: the screen may be hidden by then.
    bool LoginButtonsInteractable() const {
        const auto& l = screens_.login;
        return l.signIn->interactable && l.guest->interactable && l.createAccount->interactable &&
               l.forgotPassword->interactable;
    }
};

// Follows one user through the whole cycle: the sign-in writes the user file, the restart finds it
// and opens the welcome screen, and signing out removes it.
TEST_F(SignInScreensTest, ASignInMovesTheMenuOnAndTheNextStartWelcomesTheViewerBack) {
    EXPECT_EQ(main_->State(), kSignInState);
    EXPECT_EQ(AuthState(), "Login");
    EXPECT_TRUE(screens_.login.screen->gameObject().activeInHierarchy());
    EXPECT_FALSE(screens_.welcomeBack.screen->gameObject().activeInHierarchy());

    // Started after the fixture has set up the screens, so it holds the messages of the sign-in
    // alone.
    Log::LogCapture log;
    SignIn("viewer@example.com", "abc123");
    EXPECT_EQ(main_->State(), kProviderState);
    EXPECT_FALSE(screens_.alert->IsShown());
    EXPECT_TRUE(LoginButtonsInteractable());
    // The password field is emptied after a sign-in while the e-mail stays for the next one.
    EXPECT_EQ(screens_.login.password->text(), "");
    EXPECT_EQ(screens_.login.email->text(), "viewer@example.com");
    EXPECT_TRUE(IO::Files::FileExists(UserFile()));
    ASSERT_EQ(server_.Requests().size(), 1u);
    EXPECT_EQ(server_.Requests()[0].fields,
              (AccountServer::Fields{{"email", "viewer@example.com"}, {"password", "abc123"}}));
    // The whole log is compared in order, so any additional line fails the test. That also keeps
    // the e-mail and the password out of the log.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"API Request: /api/auth/login/local", "response: 200",
                                                        "Trying to save to cache",
                                                        "Creating dir: " + dataRoot_ + "/users"}));

    Restart();
    EXPECT_EQ(AuthState(), "WelcomeBack");
    EXPECT_TRUE(screens_.welcomeBack.screen->gameObject().activeInHierarchy());
    EXPECT_EQ(screens_.welcomeBack.userName->text, "Vera Viewer");
    // Going on from the welcome screen leads to the same state as a fresh sign-in.
    Click(*screens_.welcomeBack.continueButton);
    EXPECT_EQ(main_->State(), kProviderState);

    // Back on the first screen of "Main", the viewer signs out: the user file goes and the
    // login screen comes.
    main_->GoToFirstState();
    engine_->Frame();
    EXPECT_EQ(AuthState(), "WelcomeBack");
    // Signing out has to clear the user in three places: the file on disk, the user in memory and
    // the stored token. The checks below cover each of them.
    Click(*screens_.welcomeBack.logout);
    EXPECT_EQ(AuthState(), "Login");
    EXPECT_FALSE(IO::Files::FileExists(UserFile()));
    EXPECT_FALSE(UserManager::instance()->User().IsAuthenticated());
    EXPECT_EQ(credentials_.Get(UserCreds::kJwtKey), "");
}

TEST_F(SignInScreensTest, ARefusedSignInShowsItsReasonAndGivesTheButtonsBack) {
    // One refused attempt and what it should lead to. The flag reachesServer is false where the
    // screen rejects the input itself, so that no request may be sent.
    struct Case {
        std::string name;
        std::string email;
        std::string password;
        AccountServer::Fault fault;
        std::string message;
        bool reachesServer;
    };
    const std::vector<Case> cases = {
        {"wrong password", "viewer@example.com", "wrong1", AccountServer::Fault::None, "Incorrect username/password", true},
        {"unknown e-mail", "nobody@example.com", "abc123", AccountServer::Fault::None, "Incorrect username/password", true},
        {"invalid e-mail", "viewer@example", "abc123", AccountServer::Fault::None, "That's not a valid email address", false},
        {"empty password", "viewer@example.com", "", AccountServer::Fault::None, "Password field is empty", false},
        {"server error", "viewer@example.com", "abc123", AccountServer::Fault::ServerError, "Connection error. Code: 500", true},
        // A 2xx whose body holds no user signs nobody in.
        {"unreadable answer", "viewer@example.com", "abc123", AccountServer::Fault::NotJson, "Connection error. Code: 200", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.SetFault(c.fault);
        // The server's request list grows over all cases, so each case compares the count before
        // and after its own attempt.
        const std::size_t before = server_.Requests().size();
        SignIn(c.email, c.password);
        EXPECT_EQ(main_->State(), kSignInState);
        ASSERT_TRUE(screens_.alert->IsShown());
        EXPECT_EQ(screens_.alert->title->text, "Login Failed");
        EXPECT_EQ(screens_.alert->message->text, c.message);
        EXPECT_EQ(server_.Requests().size() - before, c.reachesServer ? 1u : 0u);
        EXPECT_TRUE(LoginButtonsInteractable());
        // No refusal may leave a user file behind, including the answer with code 200 that holds
        // no user. Otherwise the next start would welcome someone who never signed in.
        EXPECT_FALSE(IO::Files::FileExists(UserFile()));

        // The panel blocks the screen until its button closes it.
        EXPECT_TRUE(screens_.alert->raycastBlocker->gameObject().activeInHierarchy());
        Click(*screens_.alertOkButton);
        // The panel needs some frames to close after the click. The next case depends on this,
        // because SignIn takes an open alert for its answer.
        engine_->RunFrames(10);
        EXPECT_FALSE(screens_.alert->gameObject().activeSelf());
    }
    // The fault is cleared first, so the failure that follows comes only from the stopped server.
    server_.SetFault(AccountServer::Fault::None);

    server_.Stop();
    SignIn("viewer@example.com", "abc123");
    // Without a connection there is no HTTP status, and the message shows code 0 in its place.
    EXPECT_EQ(screens_.alert->message->text, "Connection error. Code: 0");
    EXPECT_TRUE(LoginButtonsInteractable());
}

TEST_F(SignInScreensTest, TheButtonsRestWhileASignInRuns) {
    // The server takes the request but holds back its answer, which keeps the sign-in running for
    // as long as the test needs.
    server_.SetFault(AccountServer::Fault::Silent);
    Retype(*screens_.login.email, "viewer@example.com");
    Retype(*screens_.login.password, "abc123");
    Click(*screens_.login.signIn);
    // Waiting until the request has arrived makes sure that the buttons are looked at in the
    // middle of the sign-in and not before it.
    ASSERT_TRUE(RunUntil([&] { return server_.Requests().size() == 1; }));
    engine_->RunFrames(5);
    const auto& l = screens_.login;
    for (const UI::Button* button : {l.signIn, l.guest, l.createAccount, l.forgotPassword})
        EXPECT_FALSE(button->interactable) << button->gameObject().parent()->name();
    server_.ReleaseSilence();
    server_.SetFault(AccountServer::Fault::None);
    // Only the return of the buttons matters here; the outcome of the sign-in is left open.
    ASSERT_TRUE(RunUntil([&] { return LoginButtonsInteractable(); }));
}

// The external provider is gone: its sign-in ends at once, so the screen does not stay locked.
TEST_F(SignInScreensTest, TheUnavailableProviderEndsItsSignInAndGivesTheButtonsBack) {
    Log::LogCapture log;
    // The handler is called directly instead of through a click on a button.
    screens_.login.screen->OnClickLoginFB();
    engine_->RunFrames(2);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "FB SDK has been removed, can't Auth with it"));
    EXPECT_TRUE(screens_.alert->IsShown());
    // The code -1 can't be mistaken for an HTTP status, nor for the 0 that a missing connection
    // gives.
    EXPECT_EQ(screens_.alert->message->text, "Connection error. Code: -1");
    EXPECT_TRUE(LoginButtonsInteractable());
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_EQ(main_->State(), kSignInState);
}

TEST_F(SignInScreensTest, AGuestGoesOnWithoutAUserAndWithoutAskingTheServer) {
    Click(*screens_.login.guest);
    EXPECT_EQ(main_->State(), kProviderState);
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_FALSE(UserManager::instance()->User().IsAuthenticated());
    EXPECT_FALSE(IO::Files::FileExists(UserFile()));
    EXPECT_TRUE(LoginButtonsInteractable());
    // A listener left on the user manager would still be called by a later sign-in, so going on as
    // a guest must leave none behind.
    EXPECT_TRUE(UserManager::instance()->authenticationCallback.Empty());
}

// Goes through the whole registration. Three menus take part: the outer one that AuthState
// reports, registrationMenu with the steps Email, Details, Pin and Verified, and registerMenu,
// which swaps the details form for the failure screen.
TEST_F(SignInScreensTest, RegistrationChecksTheEmailTakesTheDetailsAndVerifiesThePin) {
    auto& r = screens_.registration;
    Click(*screens_.login.createAccount);
    EXPECT_EQ(AuthState(), "Register");
    EXPECT_EQ(screens_.registrationMenu->State(), "Email");
    EXPECT_FALSE(r.verifyEmail->IsInteractable());

    // A taken e-mail: the server's text in red, verify off until the e-mail changes.
    Type(*r.email, "viewer@example.com");
    EXPECT_TRUE(r.verifyEmail->IsInteractable());
    Click(*r.verifyEmail);
    UI::Text& emailInfo = *r.emailVerifier->infoText;
    EXPECT_EQ(emailInfo.text, "Connecting...");
    EXPECT_FALSE(r.email->IsInteractable());
    // The field is locked while the check runs, so its unlocking marks the answer.
    ASSERT_TRUE(RunUntil([&] { return r.email->IsInteractable(); }));
    EXPECT_EQ(emailInfo.text, "This e-mail is already registered");
    EXPECT_TRUE(IsRed(emailInfo));
    EXPECT_FALSE(r.verifyEmail->IsInteractable());

    Retype(*r.email, "new@example.com");
    Click(*r.verifyEmail);
    ASSERT_TRUE(RunUntil([&] { return screens_.registrationMenu->State() == "Details"; }));
    // The address is kept by the sender because the registration request goes out from a later
    // step, where the e-mail field is no longer on show.
    EXPECT_EQ(r.sender->emailCache(), "new@example.com");

    // The register button waits for a nickname, a valid password and its confirmation; a
    // confirmation typed before the password changed no longer counts.
    Type(*r.nickname, "Nina");
    Type(*r.password, "secret1");
    Type(*r.confirmation, "secret1");
    EXPECT_TRUE(r.registerButton->IsInteractable());
    // The order is the point of this step: the confirmation matched when it was typed, and
    // changing the password afterwards has to turn the button off again until both agree.
    Retype(*r.password, "secret2");
    EXPECT_FALSE(r.registerButton->IsInteractable());
    Retype(*r.confirmation, "secret2");
    EXPECT_TRUE(r.registerButton->IsInteractable());

    Click(*r.registerButton);
    EXPECT_FALSE(r.registerButton->IsInteractable()) << "a second click would register twice";
    ASSERT_TRUE(RunUntil([&] { return screens_.registrationMenu->State() == "Pin"; }));
    EXPECT_EQ(r.detailsInfo->text, "Success");
    const auto created = server_.FindUser("new@example.com");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, "Nina");
    // The account exists from this point on but stays unverified until the PIN has been accepted.
    EXPECT_FALSE(created->verified);
    EXPECT_EQ(server_.RequestCount("/api/auth/register"), 1u);

    // A wrong PIN, then the right one typed in small letters: it goes in capitals.
    UI::Text& pinInfo = *screens_.registration.pinVerifier->infoText;
    Type(*r.pin, "zzzz99");
    Click(*r.verifyPin);
    // The info text is empty until the first answer, so any text ends the wait. After the wrong
    // PIN it is filled, which is why the second attempt waits for the menu state instead.
    ASSERT_TRUE(RunUntil([&] { return !pinInfo.text.empty(); }));
    EXPECT_EQ(pinInfo.text, "Incorrect PIN");
    EXPECT_TRUE(IsRed(pinInfo));
    EXPECT_TRUE(r.verifyPin->IsInteractable());

    std::string lower = created->verificationPin;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and char may be signed.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Retype(*r.pin, lower);
    Click(*r.verifyPin);
    ASSERT_TRUE(RunUntil([&] { return screens_.registrationMenu->State() == "Verified"; }));
    // The field held small letters, so the capitals were made by the screen. A PIN such as AB12CD
    // typed as ab12cd would arrive as AB12CD.
    EXPECT_EQ(server_.Requests().back().Field("pin"), created->verificationPin);
    EXPECT_TRUE(server_.FindUser("new@example.com")->verified);
    // Once the account is verified, the sender must hold neither the address nor the password any
    // longer.
    EXPECT_EQ(r.sender->emailCache(), "");
    EXPECT_EQ(r.sender->passwordCache(), "");

    // Registration signs nobody in; the viewer signs in with the new account.
    EXPECT_FALSE(UserManager::instance()->User().IsAuthenticated());
    Click(*r.signInAfterVerifying);
    EXPECT_EQ(AuthState(), "Login");
    SignIn("new@example.com", "secret2");
    EXPECT_EQ(main_->State(), kProviderState);
}

TEST_F(SignInScreensTest, ARefusedRegistrationShowsItsCodeOnTheFailedScreen) {
    auto& r = screens_.registration;
    Click(*screens_.login.createAccount);
    Type(*r.email, "late@example.com");
    Click(*r.verifyEmail);
    // The address was free when it was checked, so the form opens. The conflict can then appear
    // only when the details are sent.
    ASSERT_TRUE(RunUntil([&] { return screens_.registrationMenu->State() == "Details"; }));
    // Someone else takes the e-mail meanwhile.
    server_.AddUser("late@example.com", "Other", "other1");
    Type(*r.nickname, "Lena");
    Type(*r.password, "secret1");
    Type(*r.confirmation, "secret1");
    Click(*r.registerButton);
    ASSERT_TRUE(RunUntil([&] { return screens_.registerMenu->State() == "RegistrationFailed"; }));
    // 409 is the HTTP status for a conflict, here an e-mail that has been registered in the
    // meantime.
    EXPECT_EQ(r.failedInfo->text, "Response Code: 409");
    EXPECT_TRUE(IsRed(*r.failedInfo));
    // The failure is shown by the inner menu, while the outer steps stay at Details. Trying again
    // therefore returns to the same form.
    EXPECT_EQ(screens_.registrationMenu->State(), "Details");
    Click(*r.tryAgain);
    EXPECT_EQ(screens_.registerMenu->State(), "Form");
    // The button is usable at once, without retyping, because the fields still hold valid entries.
    EXPECT_TRUE(r.registerButton->IsInteractable());
}

TEST_F(SignInScreensTest, TheEmailCheckWithoutAServerSaysThereIsNoInternet) {
    auto& r = screens_.registration;
    Click(*screens_.login.createAccount);
    // The server is stopped after the form has opened, so the e-mail check is the first request to
    // miss it.
    server_.Stop();
    Type(*r.email, "new@example.com");
    Click(*r.verifyEmail);
    UI::Text& info = *r.emailVerifier->infoText;
    ASSERT_TRUE(RunUntil([&] { return info.text != "Connecting..."; }));
    EXPECT_EQ(info.text, "No internet connection :(");
    EXPECT_TRUE(IsRed(info));
    // Unlike a taken address, a failed connection says nothing about the e-mail, so the same
    // address can be tried again without a change.
    EXPECT_TRUE(r.verifyEmail->IsInteractable());
    EXPECT_EQ(screens_.registrationMenu->State(), "Email");
}

// Goes through the recovery steps from ForgotEmail to PasswordReset and then proves the result by
// signing in, first with the old password and then with the new one.
TEST_F(SignInScreensTest, APasswordIsRecoveredWithThePinAsTyped) {
    auto& f = screens_.forgotPassword;
    Click(*screens_.login.forgotPassword);
    EXPECT_EQ(AuthState(), "ForgotPassword");
    EXPECT_EQ(screens_.forgotPasswordMenu->State(), "ForgotEmail");
    EXPECT_FALSE(f.sendPin->IsInteractable());

    // An unknown e-mail: the server's text.
    Type(*f.email, "nobody@example.com");
    Click(*f.sendPin);
    // The text starts out empty, so any text is the answer. The second request can't use this
    // test, as the refusal is still there, and waits for the menu to move on.
    ASSERT_TRUE(RunUntil([&] { return !f.emailInfo->text.empty(); }));
    EXPECT_EQ(f.emailInfo->text, "User not found");
    EXPECT_TRUE(IsRed(*f.emailInfo));
    EXPECT_TRUE(f.sendPin->IsInteractable());

    Retype(*f.email, "viewer@example.com");
    Click(*f.sendPin);
    ASSERT_TRUE(RunUntil([&] { return screens_.forgotPasswordMenu->State() == "ForgotPin"; }));
    EXPECT_EQ(f.emailInfo->text, "Success");
    EXPECT_TRUE(IsWhite(*f.emailInfo));
    // The PIN is read straight from the server's record, in place of the mail that a viewer would
    // get. It is a separate field from the PIN used in registration.
    const std::string pin = server_.FindUser("viewer@example.com")->resetPin;
    ASSERT_FALSE(pin.empty());

    // The recovery PIN goes as typed: in small letters it is not the PIN.
    std::string lower = pin;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Type(*f.pin, lower);
    Click(*f.checkPin);
    ASSERT_TRUE(RunUntil([&] { return !f.pinInfo->text.empty(); }));
    // The small letters reach the server unchanged. Registration differs here, as it turns the PIN
    // into capitals first, so the two screens must not share that step.
    EXPECT_EQ(server_.Requests().back().Field("pin"), lower);
    EXPECT_EQ(f.pinInfo->text, "Incorrect PIN");

    Retype(*f.pin, pin);
    Click(*f.checkPin);
    ASSERT_TRUE(RunUntil([&] { return screens_.forgotPasswordMenu->State() == "NewPassword"; }));

    Type(*f.password, "newpass9");
    // A password alone is not enough; the button waits for the matching confirmation.
    EXPECT_FALSE(f.reset->IsInteractable());
    Type(*f.confirmation, "newpass9");
    Click(*f.reset);
    ASSERT_TRUE(RunUntil([&] { return screens_.forgotPasswordMenu->State() == "PasswordReset"; }));
    // The last request repeats the e-mail and the PIN along with the new password. The sender
    // therefore has to keep both from the earlier steps until now, and may drop the PIN and the
    // password only after the reset.
    EXPECT_EQ(server_.Requests().back().fields,
              (AccountServer::Fields{{"email", "viewer@example.com"}, {"password", "newpass9"}, {"pin", pin}}));
    EXPECT_EQ(f.sender->passwordCache(), "");
    EXPECT_EQ(f.sender->pinCache(), "");

    Click(*f.signInAfterReset);
    EXPECT_EQ(AuthState(), "Login");
    // The old password has to be refused now, which shows that the reset replaced it.
    SignIn("viewer@example.com", "abc123");
    EXPECT_EQ(screens_.alert->message->text, "Incorrect username/password");
    Click(*screens_.alertOkButton);
    // The alert has to be gone before the next attempt, or SignIn would take it for the new
    // answer.
    engine_->RunFrames(10);
    SignIn("viewer@example.com", "newpass9");
    EXPECT_EQ(main_->State(), kProviderState);
}

TEST_F(SignInScreensTest, ARefusedResetGoesToTheFailedScreenAndLogsAnUnexpectedCode) {
    auto& f = screens_.forgotPassword;
    Click(*screens_.login.forgotPassword);
    Type(*f.email, "viewer@example.com");
    Click(*f.sendPin);
    ASSERT_TRUE(RunUntil([&] { return screens_.forgotPasswordMenu->State() == "ForgotPin"; }));
    Type(*f.pin, server_.FindUser("viewer@example.com")->resetPin);
    Click(*f.checkPin);
    ASSERT_TRUE(RunUntil([&] { return screens_.forgotPasswordMenu->State() == "NewPassword"; }));

    Log::LogCapture log;
    // The fault is set only now, because the e-mail and PIN steps before it need proper answers
    // from the server.
    server_.SetFault(AccountServer::Fault::ServerError);
    Type(*f.password, "newpass9");
    Type(*f.confirmation, "newpass9");
    Click(*f.reset);
    ASSERT_TRUE(RunUntil([&] { return screens_.forgotPasswordMenu->State() == "ResettingFailed"; }));
    EXPECT_EQ(f.failedInfo->text, "Response Code: 500");
    // Code 500 goes to the error log as well as to the screen, and it must be the only error
    // there.
    EXPECT_EQ(log.Messages(Log::Level::Error), std::vector<std::string>{"Response Code: 500"});
    // A refused reset leaves the account as it was, so the old password still stands.
    EXPECT_EQ(server_.FindUser("viewer@example.com")->password, "abc123");

    server_.SetFault(AccountServer::Fault::None);
    Click(*f.startAgain);
    // Starting again goes back to the e-mail step and not to the password form, so the viewer has
    // to ask for a PIN again.
    EXPECT_EQ(screens_.forgotPasswordMenu->State(), "ForgotEmail");
}

// The same sign-in screens, built with three providers to choose from. No account is added, since
// the test gets past the sign-in as a guest.
class ProviderScreenTest : public SignInFixture {
protected:
    App::SignInScreensOptions Options() override {
        App::SignInScreensOptions options;
        for (int i = 0; i < 3; ++i) {
            ProviderGraphics graphics;
            graphics.providerIndex = i;
            // The sprites have no texture and are told apart by name. The number in the name is
            // the provider's index, so the third provider has "colored 2" and "white 2".
            graphics.tourLogoColored = UI::Sprite::Create(nullptr, "colored " + std::to_string(i));
            graphics.tourLogoWhite = UI::Sprite::Create(nullptr, "white " + std::to_string(i));
            options.providers.push_back({"Provider " + std::to_string(i), graphics});
        }
        return options;
    }
};

TEST_F(ProviderScreenTest, APickedProviderShowsNextAndItsLogoAfterwards) {
    auto& p = screens_.provider;
    Click(*screens_.login.guest);
    ASSERT_EQ(main_->State(), kProviderState);
    ASSERT_EQ(p.toggles.size(), 3u);
    EXPECT_FALSE(p.next->gameObject().activeSelf());

    // The toggle is worked by gaze through a component on its parent object. The calls follow the
    // order of a real gaze: enter, trigger, some frames for the pick to take effect, then exit.
    auto* gaze = p.toggles[2]->gameObject().parent()->GetComponent<GazeUIButton>();
    gaze->OnGazeEnter();
    gaze->OnGazeTrigger();
    engine_->RunFrames(4);
    gaze->OnGazeExit();
    EXPECT_TRUE(p.toggles[2]->isOn());
    // The pick is stored in the user manager, where the screen after this one finds it when it
    // chooses the logo.
    EXPECT_EQ(UserManager::instance()->providerIndex, 2);
    EXPECT_TRUE(p.next->gameObject().activeSelf());

    Click(*p.next);
    EXPECT_EQ(main_->State(), kAfterState);
    // The sprite is checked first and fatally, because the next line reads its name.
    ASSERT_TRUE(p.controller->providerConfrimationImage->sprite);
    EXPECT_EQ(p.controller->providerConfrimationImage->sprite->name, "colored 2");

    // Back on the screen nothing is picked, and cancel goes to the first screen.
    main_->GoToPrevState();
    engine_->Frame();
    EXPECT_FALSE(p.toggles[2]->isOn());
    EXPECT_FALSE(p.next->gameObject().activeSelf());
    Click(*p.back);
    EXPECT_EQ(main_->State(), kSignInState);
    // Back has already left the screen, so the test goes forward once more to try Cancel. Both end
    // at the sign-in state, because the provider screen comes directly after it.
    main_->GoToNextState();
    Click(*p.cancel);
    EXPECT_EQ(main_->State(), kSignInState);
}

}  // namespace
}  // namespace Lumo::Testing
