/*
 * Holds the viewer's model in memory and moves it to and from a JSON cache file. The model is
 * optional, and a load can leave it absent, so getters pass that absence on while setters go
 * through EnsureModel. Setters and API answers change memory only; TrySaveToCache must be called
 * to make them last.
 */
#include "accounts/User.h"

#include <exception>

#include "delivery/CacheUtils.h"
#include "platform/core/Log.h"
#include "platform/io/Json.h"

namespace Lumo::Player::Obsole {

using Cache::CacheUtils;

User::User() : model_(UserModel{}) {
    TryLoadFromCache();
}

bool User::IsAuthenticated() const {
    return model_ && !model_->email.empty();
}

// A model with a blank address gives an empty string, not nullopt, so a value here does not mean
// signed in.
std::optional<std::string> User::Email() const {
    return model_ ? std::optional(model_->email) : std::nullopt;
}
std::optional<std::string> User::Name() const {
    return model_ ? std::optional(model_->name) : std::nullopt;
}
std::optional<std::string> User::FbID() const {
    return model_ ? std::optional(model_->fbId) : std::nullopt;
}
void User::SetEmail(const std::string& email) {
    EnsureModel().email = email;
}
void User::SetName(const std::string& name) {
    EnsureModel().name = name;
}
void User::SetFbID(const std::string& fbId) {
    EnsureModel().fbId = fbId;
}

UserModel& User::EnsureModel() {
    if (!model_)
        model_.emplace();
    return *model_;
}

void User::TryLoadFromCache() {
    Log::Info("Trying to load from cache");
    // The result replaces the model even when nothing was loaded, so unsaved changes are lost.
    model_ = CacheUtils::TryLoadObjectFromCacheEndpoint<UserModel>(kCacheEndpoint);
}

bool User::TrySaveToCache() {
    Log::Info("Trying to save to cache");
    if (!model_)
        return false;
    try {
        return CacheUtils::TrySaveObjectToCacheEndpoint(*model_, kCacheEndpoint);
    } catch (const std::exception& e) {
        Log::Error(std::string("The signed-in user could not be cached: ") + e.what());
        return false;
    }
}

void User::ClearFromCache() {
    Log::Info("Clearing cache");
    try {
        CacheUtils::ClearFileFromCacheEndpoint(kCacheEndpoint);
    } catch (const std::exception& e) {
        Log::Error(std::string("The cached user could not be deleted: ") + e.what());
    }
    // Runs after a failed deletion too, so the viewer is signed out in memory either way.
    model_ = UserModel{};
}

void User::DidPullFromAPI(const std::string& response) {
    Log::Info("Did pull user from API");
    try {
        // Parse throws before the assignment takes place, so an unreadable answer leaves the
        // previous model as it was.
        model_ = IO::Json::Parse<UserModel>(response);
    } catch (const std::exception& e) {
        Log::Error(std::string("The user from the API could not be read: ") + e.what());
    }
}

// The text describes the user (e-mail, name), so only its size reaches the log.
void User::DidPushToAPI(const std::string& response) {
    Log::Info("Did push user to API (" + std::to_string(response.size()) + " bytes)");
}

}  // namespace Lumo::Player::Obsole
