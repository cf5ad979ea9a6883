/*
 * Keeps the static credentials in step with two stores, writing or clearing memory and storage
 * together.
 */
#include "accounts/UserCreds.h"

#include "platform/io/CredentialStore.h"
#include "platform/io/Preferences.h"

namespace Lumo {

bool UserCreds::TryLoadCreds() {
    JWT = IO::CredentialStore::Current().Get(kJwtKey);
    Email = IO::Preferences::Current().GetString(kEmailKey);
    // The token alone decides: a stored e-mail without one still gives false, though Email is
    // filled. Pass is left untouched.
    return !JWT.empty();
}

void UserCreds::SetCreds(const std::string& jwt, const std::string& email, const std::string& pass) {
    JWT = jwt;
    Email = email;
    Pass = pass;
    IO::CredentialStore::Current().Set(kJwtKey, jwt);
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.SetString(kEmailKey, email);
    preferences.Save();
}

void UserCreds::ClearCreds() {
    JWT.clear();
    Email.clear();
    Pass.clear();
    IO::CredentialStore::Current().Delete(kJwtKey);
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.DeleteKey(kEmailKey);
    preferences.Save();
}

}  // namespace Lumo
