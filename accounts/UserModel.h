// UserModel: the signed-in user as the account server describes it. The sign-in answer carries
// it, the user holder keeps it, and the cached user file stores it in this field order.
#pragma once

#include <cstdint>
#include <string>

struct UserModel {
    std::int32_t _id = 0;
    bool verified = false;
    std::string email;
    std::string name;
    std::string fbId;
    std::string gpId;
    std::int32_t providerId = 0;
    std::string role;

    template <class V>
    void Visit(V&& v) {
        v("_id", _id);
        v("verified", verified);
        v("email", email);
        v("name", name);
        v("fbId", fbId);
        v("gpId", gpId);
        v("providerId", providerId);
        v("role", role);
    }

    bool operator==(const UserModel&) const = default;
};
