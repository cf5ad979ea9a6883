// User: the signed-in viewer as the user holder keeps it, a UserModel cached in the file
// "/users/user.json" below the persistent data folder so that a signed-in viewer stays signed
// in across restarts. Signed in means the model has an e-mail.
#pragma once

#include <optional>
#include <string>

#include "accounts/UserModel.h"

namespace Lumo::Player::Obsole {

class User {
public:
    static constexpr const char* kCacheEndpoint = "/users/user.json";

    // Starts with an empty model, then takes the cached one (none when there is no readable
    // file).
    User();

    bool IsAuthenticated() const;
    // The model's fields; none when there is no model. Setting one makes a model when needed.
    std::optional<std::string> Email() const;
    std::optional<std::string> Name() const;
    std::optional<std::string> FbID() const;
    void SetEmail(const std::string& email);
    void SetName(const std::string& name);
    void SetFbID(const std::string& fbId);
    bool HasVR() const { return true; }

    const std::optional<UserModel>& model() const { return model_; }
    void SetModel(std::optional<UserModel> model) { model_ = std::move(model); }

    void TryLoadFromCache();
    // Writes the model; false when there is none or it could not be written (logged).
    bool TrySaveToCache();
    // Deletes the cached file; the model becomes a new, empty one.
    void ClearFromCache();
    void DidPullFromAPI(const std::string& response);
    void DidPushToAPI(const std::string& response);
    void PullFromAPI() {}
    void PushToAPI() {}

private:
    UserModel& EnsureModel();

    std::optional<UserModel> model_;
};

}  // namespace Lumo::Player::Obsole
