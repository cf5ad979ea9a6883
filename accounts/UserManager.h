// UserManager: the holder of who the viewer is for the whole run: the signed-in user (cached on
// disk, see User.h), the e-mail a guest leaves in guest-oriented builds, the chosen tour
// provider, and the listeners of the sign-in in progress.
//
// The first manager lives across scene changes (a later one destroys its own object). The scene
// runs Init() once before any sign-in screen opens. A sign-in ends with exactly one result for
// every listener added before it, after which the listeners are gone: each provider, also one
// that is not available, ends the sign-in with a result, so no listener waits on to hear a later
// sign-in's result as its own. A successful local sign-in caches the user and keeps the token in
// the credential store; LogOut removes both.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/APIResponses.h"
#include "accounts/AuthenticationType.h"
#include "accounts/User.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo {

class UserManager : public Component, public Singleton<UserManager, SingletonPolicy::FirstLives> {
public:
    // No behaviour reads it.
    std::string endpointURL;
    int providerIndex = 1;
    // The build runs without accounts: the viewer leaves an e-mail instead of signing in.
    bool isGuestOrientedBuild = false;
    // The e-mail a guest gave (or "anonym").
    std::string guestEmail;
    // Experiences a viewer without a user record marked as interesting.
    std::vector<std::string> guestUserBasket;
    AuthenticationCallback authenticationCallback;

    static UserManager* instance() { return Singleton::instance(); }

    void Awake() override;

    void Init();
    // loginArgs: the e-mail and the password for Local.
    void Login(AuthenticationType authType, AuthenticationListener callback,
               const std::vector<std::string>& loginArgs = {});
    void LoginResult(const API::LoginResponse& authResult);
    void LogOut();
    void ClearUserData();
    void UserInterested(const std::string& experienceName, const std::string& videoName);

    // The user object; made (from the cache) on first use when Init has not run yet.
    Player::Obsole::User& User();

private:
    std::unique_ptr<Player::Obsole::User> user_;
};

}  // namespace Lumo
