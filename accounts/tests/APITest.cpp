/*
 * Drives the account calls against the fixture's test server and checks what their callbacks hear:
 * the status code, the message or object, and how often they are called. Answers arrive while
 * engine frames run, so a test starts a call, runs frames until its Heard listener has been called
 * and then reads the last answer. Code 0 means that no answer came. SendEmail takes no callback,
 * so its tests fill the stored interests first and then watch the log, the server's mails and the
 * stored key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/API.h"
#include "accounts/AuthClient.h"
#include "accounts/UserInterest.h"
#include "accounts/UserManager.h"
#include "accounts/tests/AccountsTestSupport.h"
#include "platform/io/Json.h"

namespace Lumo::Testing {
namespace {

using API::AuthClient;
using Fault = AccountServer::Fault;

class APITest : public AccountsFixture {};

// Every message call, each status the server gives for it, and the text it carries.
TEST_F(APITest, MessageCallsPassStatusAndBodyThrough) {
    // The last argument makes the user unverified, so the check at the end of the test can see the
    // right PIN change that.
    server_.AddUser("taken@example.com", "Taken", "pass123", false);
    const std::string pin = server_.FindUser("taken@example.com")->verificationPin;

    struct Case {
        std::string name;
        std::function<void(API::Callback<API::MessageResponse>)> call;
        std::int32_t code;
        std::string message;
    };
    // The cases share one server and run in order. The wrong PIN is tried while the address is
    // still unverified, and the forgotten-password case gives the user a reset PIN before the
    // wrong ones are compared with it. Code 406 means a free address for availability but an
    // unknown user for the other calls, so the text is checked along with the code.
    const std::vector<Case> cases = {
        {"availability of a free address",
         [](auto cb) { AuthClient::EmailAvailabilityPost("free@example.com", cb); }, 406,
         "This e-mail can be registered"},
        {"availability of a taken address",
         [](auto cb) { AuthClient::EmailAvailabilityPost("taken@example.com", cb); }, 465,
         "This e-mail is already registered"},
        {"verification with a wrong PIN",
         [](auto cb) { AuthClient::EmailVerificationPost("taken@example.com", "WRONG1", cb); }, 464,
         "Incorrect PIN"},
        {"verification of an unknown address",
         [](auto cb) { AuthClient::EmailVerificationPost("nobody@example.com", "ABCDEF", cb); }, 406,
         "User not found"},
        {"verification with the PIN",
         [pin](auto cb) { AuthClient::EmailVerificationPost("taken@example.com", pin, cb); }, 201, "E-mail verified"},
        {"forgotten password of an unknown address",
         [](auto cb) { AuthClient::ForgotPasswordPost("nobody@example.com", cb); }, 406, "User not found"},
        {"forgotten password", [](auto cb) { AuthClient::ForgotPasswordPost("taken@example.com", cb); }, 200,
         "A PIN has been sent to your e-mail"},
        {"PIN check with a wrong PIN",
         [](auto cb) { AuthClient::ResetPasswordPinCheckPost("taken@example.com", "WRONG1", cb); }, 464,
         "Incorrect PIN"},
        {"PIN check of an unknown address",
         [](auto cb) { AuthClient::ResetPasswordPinCheckPost("nobody@example.com", "WRONG1", cb); }, 406,
         "User not found"},
        {"reset with a wrong PIN",
         [](auto cb) { AuthClient::ResetPasswordPost("taken@example.com", "new123", "WRONG1", cb); }, 464,
         "Incorrect PIN"},
        {"reset of an unknown address",
         [](auto cb) { AuthClient::ResetPasswordPost("nobody@example.com", "new123", "WRONG1", cb); }, 406,
         "User not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard<API::MessageResponse> heard;
        c.call(heard.Listener());
        ASSERT_TRUE(RunUntilHeard(heard));
        // The extra frames give a second callback time to show up; the count must still be 1 after
        // them.
        engine_->RunFrames(3);
        EXPECT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.last->responseCode, c.code);
        EXPECT_EQ(heard.last->message, c.message);
    }
    EXPECT_TRUE(server_.FindUser("taken@example.com")->verified);
}

TEST_F(APITest, PinCheckAndResetWithTheMailedPin) {
    server_.AddUser("viewer@example.com", "Viewer", "old123");
    Heard<API::ForgotPasswordResponse> forgot;
    AuthClient::ForgotPasswordPost("viewer@example.com", forgot.Listener());
    ASSERT_TRUE(RunUntilHeard(forgot));
    // The server makes the reset PIN while handling the request, so it is read only after the
    // answer has come.
    const std::string pin = server_.FindUser("viewer@example.com")->resetPin;

    Heard<API::ResetPasswordPinCheckResponse> check;
    AuthClient::ResetPasswordPinCheckPost("viewer@example.com", pin, check.Listener());
    ASSERT_TRUE(RunUntilHeard(check));
    EXPECT_EQ(check.last->responseCode, 200);
    EXPECT_EQ(check.last->message, "PIN accepted");

    Heard<API::ResetPasswordResponse> reset;
    // The same PIN is sent again: checking it does not use it up.
    AuthClient::ResetPasswordPost("viewer@example.com", "new456", pin, reset.Listener());
    ASSERT_TRUE(RunUntilHeard(reset));
    EXPECT_EQ(reset.last->responseCode, 200);
    // Read from the server's own record, which proves that the new password was stored and not
    // just answered with 200.
    EXPECT_EQ(server_.FindUser("viewer@example.com")->password, "new456");
}

TEST_F(APITest, SignInReadsTokenAndUser) {
    const int id = server_.AddUser("viewer@example.com", "Vera Viewer", "abc123");
    Heard<API::LoginResponse> heard;
    AuthClient::LoginLocalPost("viewer@example.com", "abc123", heard.Listener());
    ASSERT_TRUE(RunUntilHeard(heard));
    ASSERT_EQ(heard.last->responseCode, 200);
    // The object is optional, and ASSERT ends the test here if it is empty, before the lines below
    // dereference it.
    ASSERT_TRUE(heard.last->responseObject);
    EXPECT_EQ(heard.last->responseObject->token, server_.IssuedTokens().at(0));
    const UserModel& user = heard.last->responseObject->user;
    EXPECT_EQ(user._id, id);
    EXPECT_TRUE(user.verified);
    EXPECT_EQ(user.email, "viewer@example.com");
    EXPECT_EQ(user.name, "Vera Viewer");
    // The provider and the role were not passed to AddUser; they are the test server's own values
    // for a new user.
    EXPECT_EQ(user.providerId, 1);
    EXPECT_EQ(user.role, "user");
}

TEST_F(APITest, RefusedSignInsAndRegistrationsCarryNoObject) {
    server_.AddUser("viewer@example.com", "Viewer", "abc123");
    // Ties the token to the existing account, so signing in with it needs no password.
    server_.AddFacebookToken("fb-good", "viewer@example.com");
    struct Case {
        std::string name;
        std::function<void(API::Callback<API::LoginResponse>)> call;
        std::int32_t code;
        bool object;
    };
    // The accepted token is the counterpart to the three refusals: it shows that an object does
    // arrive when the code is 200.
    const std::vector<Case> cases = {
        {"wrong password", [](auto cb) { AuthClient::LoginLocalPost("viewer@example.com", "wrong1", cb); }, 401, false},
        {"unknown address", [](auto cb) { AuthClient::LoginLocalPost("nobody@example.com", "abc123", cb); }, 401,
         false},
        {"provider token", [](auto cb) { AuthClient::LoginFBPost("fb-good", cb); }, 200, true},
        {"unknown provider token", [](auto cb) { AuthClient::LoginFBPost("fb-bad", cb); }, 401, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard<API::LoginResponse> heard;
        c.call(heard.Listener());
        ASSERT_TRUE(RunUntilHeard(heard));
        EXPECT_EQ(heard.last->responseCode, c.code);
        EXPECT_EQ(heard.last->responseObject.has_value(), c.object);
    }

    // Registering a free address answers like a sign-in, with an object that holds the new user.
    Heard<API::RegisterResponse> created;
    AuthClient::RegisterPost("new@example.com", "Newcomer", "new123", created.Listener());
    ASSERT_TRUE(RunUntilHeard(created));
    EXPECT_EQ(created.last->responseCode, 200);
    ASSERT_TRUE(created.last->responseObject);
    EXPECT_EQ(created.last->responseObject->user.email, "new@example.com");
    EXPECT_EQ(created.last->responseObject->user.role, "user");

    Heard<API::RegisterResponse> taken;
    // The address belongs to the user added above, so the answer is 409 even though the name
    // differs.
    AuthClient::RegisterPost("viewer@example.com", "Again", "abc123", taken.Listener());
    ASSERT_TRUE(RunUntilHeard(taken));
    EXPECT_EQ(taken.last->responseCode, 409);
    EXPECT_FALSE(taken.last->responseObject);

    Heard<API::RegisterResponse> incomplete;
    // The empty name makes the form incomplete. The server refuses it with 400, although the
    // address is free.
    AuthClient::RegisterPost("third@example.com", "", "abc123", incomplete.Listener());
    ASSERT_TRUE(RunUntilHeard(incomplete));
    EXPECT_EQ(incomplete.last->responseCode, 400);
}

TEST_F(APITest, FormsGoInOrderEncodedAndNeverReachTheLog) {
    Log::LogCapture log;
    Heard<API::ResetPasswordResponse> heard;
    // The values hold characters with a meaning in form encoding. Sent as it is, "p&ss=1 x" would
    // break at the ampersand into a password "p" and a field "ss", and the plus in the address
    // would be read as a space.
    AuthClient::ResetPasswordPost("a+b@example.com", "p&ss=1 x", "ab12", heard.Listener());
    ASSERT_TRUE(RunUntilHeard(heard));
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/auth/resetPassword");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    // The server's decoded fields are compared as a list, so their order counts as well as their
    // values.
    const AccountServer::Fields expected = {{"email", "a+b@example.com"}, {"password", "p&ss=1 x"}, {"pin", "ab12"}};
    EXPECT_EQ(requests[0].fields, expected);
    // The whole log is compared, so a line that gave away the form would fail the test. The code
    // is 406 because no user was added.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"API Request: /api/auth/resetPassword", "response: 406"}));
}

TEST_F(APITest, EveryFormHasItsFieldsInOrder) {
    struct Case {
        std::function<void()> call;
        std::string path;
        std::vector<std::string> names;
    };
    // The callbacks are null because only the requests matter here: a call without a listener must
    // still be sent. The password reset is absent, as its form is checked in the test before.
    const std::vector<Case> cases = {
        {[] { AuthClient::RegisterPost("e@example.com", "nick", "abc123", nullptr); }, "/api/auth/register",
         {"email", "name", "password"}},
        {[] { AuthClient::LoginLocalPost("e@example.com", "abc123", nullptr); }, "/api/auth/login/local",
         {"email", "password"}},
        {[] { AuthClient::LoginFBPost("tok", nullptr); }, "/api/auth/login/facebook/token", {"access_token"}},
        {[] { AuthClient::EmailVerificationPost("e@example.com", "PIN1", nullptr); }, "/api/auth/emailVerification",
         {"email", "pin"}},
        {[] { AuthClient::EmailAvailabilityPost("e@example.com", nullptr); }, "/api/auth/emailAvailability",
         {"email"}},
        {[] { AuthClient::ForgotPasswordPost("e@example.com", nullptr); }, "/api/auth/forgotPassword", {"email"}},
        {[] { AuthClient::ResetPasswordPinCheckPost("e@example.com", "PIN1", nullptr); },
         "/api/auth/resetPasswordPinCheck", {"email", "pin"}},
    };
    // The calls all start before any frame runs. Their order of arrival is not assumed, which is
    // why the requests are looked up by path below.
    for (const Case& c : cases) c.call();
    ASSERT_TRUE(RunUntil([&] { return server_.Requests().size() == cases.size(); }));
    // Time for a repeated request to arrive, which the count for each path would then reveal.
    engine_->RunFrames(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(server_.RequestCount(c.path), 1u);
        for (const auto& request : server_.Requests()) {
            if (request.path != c.path)
                continue;
            std::vector<std::string> names;
            for (const auto& field : request.fields) names.push_back(field.first);
            EXPECT_EQ(names, c.names);
        }
    }
}

// Each way a call can fail still ends it with exactly one callback.
TEST_F(APITest, EveryFailureEndsTheCallOnce) {
    server_.AddUser("viewer@example.com", "Viewer", "abc123");
    // Kept low so that the silent server's case ends in a timeout while the test waits.
    api_->noDataTimeOut = 1;
    struct Case {
        std::string name;
        Fault fault;
        std::int32_t code;
    };
    // The code is what the callback must hear: a body that cannot be read keeps its 200, while a
    // timeout gives 0.
    const std::vector<Case> cases = {
        {"2xx body that is not JSON", Fault::NotJson, 200},
        {"server error", Fault::ServerError, 500},
        {"silent server", Fault::Silent, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.SetFault(c.fault);
        Log::LogCapture log;
        Heard<API::LoginResponse> login;
        Heard<API::EmailAvailabilityResponse> availability;
        // Both kinds of call meet the same fault: a sign-in, which reads an object from the body,
        // and an availability check, which takes the body as its message.
        AuthClient::LoginLocalPost("viewer@example.com", "abc123", login.Listener());
        AuthClient::EmailAvailabilityPost("viewer@example.com", availability.Listener());
        ASSERT_TRUE(RunUntil([&] { return login.calls > 0 && availability.calls > 0; }, 100000));
        engine_->RunFrames(5);
        EXPECT_EQ(login.calls, 1);
        EXPECT_EQ(availability.calls, 1);
        EXPECT_EQ(login.last->responseCode, c.code);
        EXPECT_FALSE(login.last->responseObject);
        EXPECT_EQ(availability.last->responseCode, c.code);
        if (c.fault == Fault::NotJson) {
            // One error for two calls: only the sign-in has to parse the body. The availability
            // check passes the same text on as its message.
            ASSERT_EQ(log.Messages(Log::Level::Error).size(), 1u);
            // A search that may only match at position 0 is a test of how the message starts; the
            // parser's own words after the colon are left open.
            EXPECT_EQ(log.Messages(Log::Level::Error)[0].rfind("API answer of /api/auth/login/local could not be read: ", 0),
                      0u);
            EXPECT_EQ(availability.last->message, "<html>signed in</html>");
        }
        // Requests held back by the silent fault are let go before the next round or the end of
        // the test.
        server_.ReleaseSilence();
    }
}

TEST_F(APITest, NoConnectionGivesCodeZeroAndAnEmptyMessage) {
    // With the server stopped there is nothing to connect to, and the callback hears the same code
    // 0 as after a timeout.
    server_.Stop();
    Heard<API::EmailAvailabilityResponse> heard;
    AuthClient::EmailAvailabilityPost("viewer@example.com", heard.Listener());
    ASSERT_TRUE(RunUntilHeard(heard));
    EXPECT_EQ(heard.last->responseCode, 0);
    EXPECT_EQ(heard.last->message, "");
}

TEST_F(APITest, WithoutAnApiTheCallbackHearsCodeZeroAtOnce) {
    api_->gameObject().Destroy();
    // The frame lets the destruction take effect, so that the instance is gone before the call is
    // made.
    engine_->RunFrames(1);
    ASSERT_EQ(API::API::instance(), nullptr);
    Log::LogCapture log;
    Heard<API::LoginResponse> heard;
    AuthClient::LoginLocalPost("viewer@example.com", "abc123", heard.Listener());
    // No frame has run since the call, so the callback was called from inside it. Callers must be
    // ready for an answer before the call returns.
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.last->responseCode, 0);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "AuthClient: there is no API to send the request to"));
}

TEST_F(APITest, AnApiThatGoesMidRequestStillAnswersOnce) {
    server_.SetFault(Fault::Silent);
    Heard<API::ForgotPasswordResponse> heard;
    AuthClient::ForgotPasswordPost("viewer@example.com", heard.Listener());
    // Waits until the server has the request, so that the API goes away in the middle of it and
    // not before it was sent.
    ASSERT_TRUE(RunUntil([&] { return server_.Requests().size() == 1; }));
    EXPECT_EQ(heard.calls, 0);
    // Switching the object off ends the request, and the callback hears code 0 before SetActive
    // returns.
    api_->gameObject().SetActive(false);
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.last->responseCode, 0);
    // The server's late answer is now let through; after ten frames the count must still be 1.
    server_.ReleaseSilence();
    engine_->RunFrames(10);
    EXPECT_EQ(heard.calls, 1);

    // An API that cannot run routines answers at once.
    Heard<API::ForgotPasswordResponse> later;
    // Called on the API itself, whose object is still inactive, and checked without running a
    // frame.
    api_->ForgotPasswordRequest({{"email", "viewer@example.com"}}, later.Listener());
    EXPECT_EQ(later.calls, 1);
    EXPECT_EQ(later.last->responseCode, 0);
}

TEST_F(APITest, TheFirstApiLivesAcrossScenes) {
    // Held in a Ref because this second API gives way to the first: the Ref turns empty once it is
    // destroyed, where a plain pointer would dangle.
    Ref<API::API> second(MakeApi());
    EXPECT_EQ(API::API::instance(), api_);
    engine_->RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(API::API::instance(), api_);
}

class SendEmailTest : public APITest {
protected:
    void StoreInterests(const std::string& email, const std::vector<std::string>& experiences) {
        AWSUserInterestsPostData record;
        record.userEmail = email;
        // Each experience is paired with the same second value, which does not appear in the mail
        // texts expected below.
        for (const auto& name : experiences) record.interests.emplace_back(name, "Entrance");
        // Written as JSON under the key SendEmail works from, so the tests need no screen to fill
        // the cache.
        preferences_->SetString(AWSUserInterestsPostData::StoredInterestsPref,
                                IO::Json::Write(record, IO::JsonStyle::Compact));
    }
    bool Stored() const { return preferences_->HasKey(AWSUserInterestsPostData::StoredInterestsPref); }
};

TEST_F(SendEmailTest, JoinsTheCachedExperiencesAndClearsThemOnceAccepted) {
    StoreInterests("viewer@example.com", {"Old Town", "Fortress"});
    Log::LogCapture log;
    api_->SendEmail();
    // The log line is the sign that the mail was accepted.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Email has been sent"); }));
    const auto mails = server_.SentMails();
    ASSERT_EQ(mails.size(), 1u);
    // The names are joined by a comma with no space, in the order in which they were stored.
    EXPECT_EQ(mails[0], (std::pair<std::string, std::string>{"viewer@example.com", "Old Town,Fortress"}));
    EXPECT_TRUE(log.Contains("Sending Email To: (address withheld)\t With Text: Old Town,Fortress"));
    EXPECT_FALSE(Stored());
    // The address must be missing from every message, not just from the line that says it is
    // withheld.
    for (const auto& message : log.Messages()) EXPECT_EQ(message.find("viewer@example.com"), std::string::npos);
}

TEST_F(SendEmailTest, AnonymousOrEmptyAddressesSendNothingButClearTheCache) {
    for (const char* email : {"anonym", ""}) {
        SCOPED_TRACE(email);
        StoreInterests(email, {"Old Town"});
        api_->SendEmail();
        // Checked before any frame runs: with no usable address the cache is cleared within the
        // call itself.
        EXPECT_FALSE(Stored());
    }
    // A request sent by mistake would need frames to reach the server, so some are run before the
    // count is taken.
    engine_->RunFrames(5);
    EXPECT_EQ(server_.RequestCount("/api/custom/harboruser"), 0u);
}

TEST_F(SendEmailTest, GuestBuildsMailTheGuestAddress) {
    SceneObject& object = engine_->CreateObject("Users");
    auto& users = object.AddComponent<UserManager>();
    users.isGuestOrientedBuild = true;
    users.guestEmail = "guest@example.com";
    // The stored address differs from the guest's, so the mail shows which one was used. With no
    // experiences the text is empty, and the mail still goes out.
    StoreInterests("someone@example.com", {});
    Log::LogCapture log;
    api_->SendEmail();
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Email has been sent"); }));
    EXPECT_EQ(server_.SentMails().at(0), (std::pair<std::string, std::string>{"guest@example.com", ""}));
}

TEST_F(SendEmailTest, ARefusedMailKeepsTheInterests) {
    StoreInterests("viewer@example.com", {"Old Town"});
    server_.SetFault(Fault::ServerError);
    Log::LogCapture log;
    api_->SendEmail();
    // A refusal shows up as a warning, so the test waits for that in place of the success line.
    ASSERT_TRUE(RunUntil([&] { return !log.Messages(Log::Level::Warning).empty(); }));
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Email could not be sent, response: 500; the interests stay cached"));
    EXPECT_FALSE(log.Contains("Email has been sent"));
    // The interests stay stored after a refusal, so a later SendEmail can still send them.
    EXPECT_TRUE(Stored());
}

}  // namespace
}  // namespace Lumo::Testing
