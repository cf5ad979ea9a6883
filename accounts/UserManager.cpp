#include "accounts/UserManager.h"

#include <utility>

#include "accounts/AuthClient.h"
#include "accounts/TextValidation.h"
#include "accounts/UserCreds.h"
#include "accounts/UserInterest.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace Lumo {

namespace {

// The client's own codes for a sign-in refused before it reaches the server.
constexpr std::int32_t kInvalidEmail = 438;
constexpr std::int32_t kEmptyPassword = 439;

}  // namespace

void UserManager::Awake() {
    (void)ClaimLastingInstance();
}

void UserManager::Init() {
    UserCreds::TryLoadCreds();
    user_ = std::make_unique<Player::Obsole::User>();
    guestUserBasket.clear();
    authenticationCallback = AuthenticationCallback{};
    Log::Warning("InitFB Failed - FB SDK is no longer in this project.");
}

Player::Obsole::User& UserManager::User() {
    if (!user_)
        user_ = std::make_unique<Player::Obsole::User>();
    return *user_;
}

void UserManager::Login(AuthenticationType authType, AuthenticationListener callback,
                        const std::vector<std::string>& loginArgs) {
    if (callback)
        authenticationCallback.Add(std::move(callback));
    switch (authType) {
    case AuthenticationType::Guest:
        // A guest asks nothing of the server; the result says no answer was asked for.
        LoginResult(API::LoginResponse());
        return;
    case AuthenticationType::Local: {
        const std::string email = loginArgs.size() > 0 ? loginArgs[0] : std::string();
        const std::string password = loginArgs.size() > 1 ? loginArgs[1] : std::string();
        if (!API::TextValidation::ValidateEmail(email)) {
            LoginResult(API::LoginResponse(kInvalidEmail, std::nullopt));
            return;
        }
        if (password.empty()) {
            LoginResult(API::LoginResponse(kEmptyPassword, std::nullopt));
            return;
        }
        Ref<UserManager> self(this);
        API::AuthClient::LoginLocalPost(email, password, [self](const API::LoginResponse& response) {
            if (UserManager* manager = self.Get())
                manager->LoginResult(response);
        });
        return;
    }
    case AuthenticationType::Facebook:
        Log::Warning("FB SDK has been removed, can't Auth with it");
        break;
    case AuthenticationType::GooglePlus:
        Log::Error("Google Plus login is not implemented yet, how did you get here?");
        break;
    default:
        Log::Error("No such UserType, check me!");
        break;
    }
    // A provider that cannot sign in still ends the sign-in, so its listener does not stay to
    // take the next sign-in's result for its own.
    LoginResult(API::LoginResponse());
}

void UserManager::LoginResult(const API::LoginResponse& authResult) {
    if (authResult.responseObject) {
        Player::Obsole::User& user = User();
        user.SetModel(authResult.responseObject->user);
        user.TrySaveToCache();
        UserCreds::SetCreds(authResult.responseObject->token, authResult.responseObject->user.email, {});
    }
    // The listeners are taken out before they run: one that starts the next sign-in adds its
    // listener to the fresh list, where it waits for that sign-in's result.
    AuthenticationCallback listeners = std::exchange(authenticationCallback, AuthenticationCallback{});
    listeners.Raise(authResult);
}

void UserManager::LogOut() {
    User().ClearFromCache();
    user_ = std::make_unique<Player::Obsole::User>();
    UserCreds::ClearCreds();
}

void UserManager::ClearUserData() {
    User().ClearFromCache();
}

void UserManager::UserInterested(const std::string& experienceName, const std::string& videoName) {
    if (!User().Email()) {
        guestUserBasket.push_back(experienceName);
        return;
    }
    // The interests uploader takes pending interests from this cache.
    AWSUserInterestsPostData::AddToCachedInterests(Player::Obsole::UserInterest(experienceName, videoName));
}

}  // namespace Lumo
