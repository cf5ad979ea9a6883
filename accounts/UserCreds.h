// UserCreds: the account's token, e-mail and password for the run. The token is kept in the
// protected credential store under "UserCreds_jwt" and the e-mail in the preferences under
// "UserCreds_email"; the password is held in memory only and never written anywhere.
#pragma once

#include <string>

namespace Lumo {

struct UserCreds {
    static constexpr const char* kJwtKey = "UserCreds_jwt";
    static constexpr const char* kEmailKey = "UserCreds_email";

    static inline std::string JWT;
    static inline std::string Email;
    static inline std::string Pass;

    // Reads the token and the e-mail back (a missing value reads as empty); whether there is a
    // token.
    static bool TryLoadCreds();
    static void SetCreds(const std::string& jwt, const std::string& email, const std::string& pass);
    // Forgets all three and removes the stored token and e-mail.
    static void ClearCreds();
};

}  // namespace Lumo
