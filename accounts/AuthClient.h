// AuthClient: builds the form of each account call, with its fields in the server's order, and
// starts it on the live API. Without an API the callback still hears once, with code 0, as if no
// answer had come.
#pragma once

#include <string>

#include "accounts/API.h"

namespace Lumo::API {

struct AuthClient {
    static void RegisterPost(const std::string& email, const std::string& nickname, const std::string& password,
                             Callback<RegisterResponse> callback);
    static void LoginLocalPost(const std::string& email, const std::string& password,
                               Callback<LoginResponse> callback);
    static void LoginFBPost(const std::string& fbToken, Callback<LoginResponse> callback);
    static void EmailVerificationPost(const std::string& email, const std::string& pin,
                                      Callback<EmailVerificationResponse> callback);
    static void EmailAvailabilityPost(const std::string& email, Callback<EmailAvailabilityResponse> callback);
    static void ForgotPasswordPost(const std::string& email, Callback<ForgotPasswordResponse> callback);
    static void ResetPasswordPinCheckPost(const std::string& email, const std::string& pin,
                                          Callback<ResetPasswordPinCheckResponse> callback);
    static void ResetPasswordPost(const std::string& email, const std::string& password, const std::string& pin,
                                  Callback<ResetPasswordResponse> callback);
};

}  // namespace Lumo::API
