/*
 * Signs users in and out against the loopback account server and checks what each step leaves in
 * the user file, the credential store and the preferences. SignIn drives one login to its result
 * by running frames, while Restart swaps the engine and keeps the stores, so a later manager sees
 * just what was saved. The remaining tests cover the rules for listeners, damaged files, viewer
 * interests and a second manager. UserCreds holds static state shared by the tests, which TearDown
 * clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/UserCreds.h"
#include "accounts/UserInterest.h"
#include "accounts/UserManager.h"
#include "accounts/tests/AccountsTestSupport.h"
#include "platform/io/Files.h"

namespace Lumo::Testing {
namespace {

class UserManagerTest : public AccountsFixture {
protected:
    // The base set-up comes first because MakeUsers needs the engine and the stores that a cached
    // user is read from.
    void SetUp() override {
        AccountsFixture::SetUp();
        server_.AddUser("viewer@example.com", "Vera Viewer", "abc123");
        users_ = MakeUsers();
    }
    // The UserCreds fields are static and outlive the fixture; left filled, they would carry one
    // test's sign-in into the next.
    void TearDown() override {
        UserCreds::JWT.clear();
        UserCreds::Email.clear();
        UserCreds::Pass.clear();
        AccountsFixture::TearDown();
    }

    // The engine owns the manager, so the returned pointer is valid only as long as that engine.
    UserManager* MakeUsers() {
        auto& users = engine_->CreateObject("Users").AddComponent<UserManager>();
        users.Init();
        return &users;
    }
    // A new run: a fresh engine with its own API and user holder, on the same files.
    void Restart() {
        // This destroys the old engine before the new manager is made, so the two never compete to
        // be the instance. Both api_ and users_ pointed into the old engine and must be replaced.
        engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
        api_ = MakeApi();
        users_ = MakeUsers();
    }

    // The listener points at the local heard, so it must not be called after the return. The three
    // extra frames give a wrongly repeated call time to show up. Checks here are EXPECT because
    // ASSERT needs a void function; if no answer comes, a default response is returned.
    API::LoginResponse SignIn(AuthenticationType type, const std::vector<std::string>& args) {
        Heard<API::LoginResponse> heard;
        users_->Login(type, heard.Listener(), args);
        EXPECT_TRUE(RunUntilHeard(heard));
        engine_->RunFrames(3);
        EXPECT_EQ(heard.calls, 1);
        return heard.last.value_or(API::LoginResponse());
    }

    // The same file that tests write as data/users/user.json through dir_.
    std::string UserFile() const { return dataRoot_ + "/users/user.json"; }

    UserManager* users_ = nullptr;
};

TEST_F(UserManagerTest, ASignInIsCachedAndRestoredAfterARestart) {
    Log::LogCapture log;
    const API::LoginResponse result = SignIn(AuthenticationType::Local, {"viewer@example.com", "abc123"});
    ASSERT_EQ(result.responseCode, 200);
    const std::string token = server_.IssuedTokens().at(0);
    EXPECT_TRUE(IO::Files::FileExists(UserFile()));
    EXPECT_EQ(credentials_.Get(UserCreds::kJwtKey), token);
    EXPECT_EQ(preferences_->GetString(UserCreds::kEmailKey), "viewer@example.com");
    EXPECT_TRUE(users_->User().IsAuthenticated());

    // Neither the token nor the password reaches the log, the preferences or the user file.
    for (const std::string& secret : {token, std::string("abc123")}) {
        for (const auto& message : log.Messages()) EXPECT_EQ(message.find(secret), std::string::npos) << message;
        EXPECT_EQ(IO::Files::ReadAllText(preferences_->file()).find(secret), std::string::npos);
        EXPECT_EQ(IO::Files::ReadAllText(UserFile()).find(secret), std::string::npos);
    }

    // From here on, the user's name and id can only come from what the sign-in saved, since no new
    // login is made.
    Restart();
    EXPECT_TRUE(users_->User().IsAuthenticated());
    EXPECT_EQ(users_->User().Name(), "Vera Viewer");
    EXPECT_EQ(users_->User().model()->_id, server_.FindUser("viewer@example.com")->id);
    EXPECT_EQ(UserCreds::JWT, token);
    EXPECT_EQ(UserCreds::Email, "viewer@example.com");
}

TEST_F(UserManagerTest, LogOutRemovesTheCachedUserAndTheToken) {
    ASSERT_EQ(SignIn(AuthenticationType::Local, {"viewer@example.com", "abc123"}).responseCode, 200);
    // Capture starts after the sign-in, so the exact list below holds the messages of LogOut
    // alone: it clears the cache, then tries to load a user and finds none. One more log line in
    // LogOut would fail the comparison.
    Log::LogCapture log;
    users_->LogOut();
    EXPECT_FALSE(IO::Files::FileExists(UserFile()));
    EXPECT_EQ(credentials_.Get(UserCreds::kJwtKey), "");
    EXPECT_FALSE(preferences_->HasKey(UserCreds::kEmailKey));
    EXPECT_FALSE(users_->User().IsAuthenticated());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Clearing cache", "Trying to load from cache"}));

    Restart();
    EXPECT_FALSE(users_->User().IsAuthenticated());
    EXPECT_EQ(UserCreds::JWT, "");
}

TEST_F(UserManagerTest, RefusedSignInsCacheNothing) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::int32_t code;
        // False where the arguments are refused locally, with 438 or 439, before a request is
        // sent; the 401 is the server's own answer.
        bool reachesServer;
    };
    const std::vector<Case> cases = {
        {"invalid e-mail", {"viewer@example", "abc123"}, 438, false},
        {"no arguments", {}, 438, false},
        {"empty password", {"viewer@example.com", ""}, 439, false},
        {"wrong password", {"viewer@example.com", "wrong1"}, 401, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request list grows over the whole test, so each case counts only what it added.
        const std::size_t before = server_.Requests().size();
        const API::LoginResponse result = SignIn(AuthenticationType::Local, c.args);
        EXPECT_EQ(result.responseCode, c.code);
        EXPECT_FALSE(result.responseObject);
        EXPECT_EQ(server_.Requests().size() - before, c.reachesServer ? 1u : 0u);
        EXPECT_FALSE(IO::Files::FileExists(UserFile()));
        EXPECT_FALSE(users_->User().IsAuthenticated());
        EXPECT_EQ(credentials_.Get(UserCreds::kJwtKey), "");
    }
}

// Providers that cannot sign in end the sign-in at once, so their listener is gone before the
// next sign-in's result comes.
TEST_F(UserManagerTest, EveryProviderEndsItsSignInAndNoListenerHearsTwice) {
    struct Case {
        AuthenticationType type;
        Log::Level level;
        std::string message;
    };
    // An empty message means that the log is not checked. The cast value 7 stands for a type the
    // manager does not know.
    const std::vector<Case> cases = {
        {AuthenticationType::Guest, Log::Level::Info, ""},
        {AuthenticationType::Facebook, Log::Level::Warning, "FB SDK has been removed, can't Auth with it"},
        {AuthenticationType::GooglePlus, Log::Level::Error, "Google Plus login is not implemented yet, how did you get here?"},
        {static_cast<AuthenticationType>(7), Log::Level::Error, "No such UserType, check me!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Log::LogCapture log;
        Heard<API::LoginResponse> early;
        users_->Login(c.type, early.Listener());
        // No frame has run since Login, so the listener was called inside it.
        EXPECT_EQ(early.calls, 1);
        EXPECT_EQ(early.last->responseCode, -1);
        if (!c.message.empty()) {
            EXPECT_TRUE(log.Contains(c.level, c.message));
        }
        EXPECT_TRUE(users_->authenticationCallback.Empty());

        // A real sign-in follows on the same manager: had the early listener stayed registered, it
        // would hear this result and its count would reach 2.
        EXPECT_EQ(SignIn(AuthenticationType::Local, {"viewer@example.com", "abc123"}).responseCode, 200);
        EXPECT_EQ(early.calls, 1);
        users_->LogOut();
    }
}

// The second Login starts while the first result is still being delivered. The manager must drop
// the first listener without also dropping the one added during the call, or the second result
// would be lost or heard by both.
TEST_F(UserManagerTest, AListenerThatStartsTheNextSignInHearsOnlyItsOwnResult) {
    Heard<API::LoginResponse> second;
    int firstCalls = 0;
    users_->Login(
        AuthenticationType::Local,
        [&](const API::LoginResponse& response) {
            ++firstCalls;
            EXPECT_EQ(response.responseCode, 401);
            users_->Login(AuthenticationType::Local, second.Listener(), {"viewer@example.com", "abc123"});
        },
        {"viewer@example.com", "wrong1"});
    ASSERT_TRUE(RunUntilHeard(second));
    engine_->RunFrames(3);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.last->responseCode, 200);
}

// The JSON breaks off after a key, so loading fails during Restart, which must still yield a
// usable manager with no e-mail.
TEST_F(UserManagerTest, ADamagedUserFileLeavesTheViewerSignedOut) {
    dir_.Write("data/users/user.json", "{\"email\": ");
    Restart();
    EXPECT_FALSE(users_->User().IsAuthenticated());
    EXPECT_FALSE(users_->User().Email());
}

// The unreadable file leaves no user, so the first interest goes to the basket by experience name
// alone and nothing is cached. After the sign-in the cache holds just Fortress: the basket's Old
// Town is not carried over.
TEST_F(UserManagerTest, InterestsGoToTheBasketWithoutAUserAndToTheCacheWithOne) {
    dir_.Write("data/users/user.json", "not json");
    Restart();
    users_->UserInterested("Old Town", "Gate");
    EXPECT_EQ(users_->guestUserBasket, std::vector<std::string>{"Old Town"});
    EXPECT_FALSE(preferences_->HasKey(AWSUserInterestsPostData::StoredInterestsPref));

    ASSERT_EQ(SignIn(AuthenticationType::Local, {"viewer@example.com", "abc123"}).responseCode, 200);
    users_->UserInterested("Fortress", "Tower");
    const AWSUserInterestsPostData cached = AWSUserInterestsPostData::GetCachedInterests();
    EXPECT_EQ(cached.userEmail, "viewer@example.com");
    EXPECT_EQ(cached.providerIndex, 1);
    ASSERT_EQ(cached.interests.size(), 1u);
    EXPECT_EQ(cached.interests[0].experienceName, "Fortress");
    EXPECT_EQ(cached.interests[0].videoName, "Tower");
    // The time is that of the run, so only the length of the text is compared, 19 characters.
    EXPECT_EQ(cached.interests[0].UserTimeStamp().size(), std::string("01/02/2024 13:14:15").size());
}

TEST_F(UserManagerTest, InitLogsTheMissingProviderSdk) {
    Log::LogCapture log;
    // SetUp already ran Init once, before the capture began, so it is called again to record the
    // warning.
    users_->Init();
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "InitFB Failed - FB SDK is no longer in this project."));
}

TEST_F(UserManagerTest, TheFirstManagerLives) {
    // A Ref turns false once its component is destroyed, which a raw pointer could not show. The
    // check follows one frame, by which time the second manager must have been removed.
    Ref<UserManager> second(&engine_->CreateObject("Users2").AddComponent<UserManager>());
    engine_->RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(UserManager::instance(), users_);
}

}  // namespace
}  // namespace Lumo::Testing
