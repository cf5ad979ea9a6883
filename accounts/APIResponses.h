// The answers of the account server as the client hands them to its callers: the HTTP status
// (0 when no answer arrived) and, for sign-in and registration, the record read from a 2xx
// body; the other calls keep the body text as it came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "accounts/UserModel.h"

namespace Lumo::API {

struct APIResponse {
    // The HTTP status of the answer; 0 when none arrived (no connection, refused, silent).
    std::int32_t responseCode = 0;
};

struct RegisterResponseUserObject {
    std::string _id;
    std::string email;
    std::string role;

    template <class V>
    void Visit(V&& v) {
        v("_id", _id);
        v("email", email);
        v("role", role);
    }
};

struct RegisterResponseObject {
    RegisterResponseUserObject user;

    template <class V>
    void Visit(V&& v) {
        v("user", user);
    }
};

struct LoginResponseObject {
    std::string token;
    UserModel user;

    template <class V>
    void Visit(V&& v) {
        v("token", token);
        v("user", user);
    }
};

// A response whose 2xx body is read into a record. A new one has code -1 and no record: no
// answer was asked for.
template <class Object>
struct ObjectResponse : APIResponse {
    std::optional<Object> responseObject;

    ObjectResponse() { responseCode = -1; }
    ObjectResponse(std::int32_t code, std::optional<Object> object) : responseObject(std::move(object)) {
        responseCode = code;
    }
};

using RegisterResponse = ObjectResponse<RegisterResponseObject>;
using LoginResponse = ObjectResponse<LoginResponseObject>;

// A response that keeps the body text, whatever the status.
struct MessageResponse : APIResponse {
    std::string message;
};

struct EmailVerificationResponse : MessageResponse {};
struct EmailAvailabilityResponse : MessageResponse {};
struct ForgotPasswordResponse : MessageResponse {};
struct ResetPasswordPinCheckResponse : MessageResponse {};
struct ResetPasswordResponse : MessageResponse {};

}  // namespace Lumo::API
