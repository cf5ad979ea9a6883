/*
 * Turns plain arguments into named form fields and passes them, with the matching API member
 * function, to the shared Start template. Start looks up the live API at each call and either
 * forwards the request or answers by itself. The callback's type fixes the response type, so a
 * request paired with the wrong callback does not compile.
 */
#include "accounts/AuthClient.h"

#include <utility>

#include "platform/core/Log.h"

namespace Lumo::API {

namespace {

// Starts the request on the live API, or answers at once with code 0 when there is none.
template <class Response>
void Start(void (API::*request)(const Form&, Callback<Response>), const Form& form, Callback<Response> callback) {
    if (API* api = API::instance()) {
        (api->*request)(form, std::move(callback));
        return;
    }
    // On this path the callback runs before the calling method returns, so callers must have their
    // own state ready before they start a request.
    Log::Error("AuthClient: there is no API to send the request to");
    Response response;
    // Set explicitly because a new sign-in or registration response starts at -1, which means that
    // no answer was asked for.
    response.responseCode = 0;
    // Calling an empty std::function would throw, so a caller that passes no callback is skipped.
    if (callback)
        callback(response);
}

}  // namespace

void AuthClient::RegisterPost(const std::string& email, const std::string& nickname, const std::string& password,
                              Callback<RegisterResponse> callback) {
    // The nickname travels under the field "name".
    Start(&API::RegisterRequest, {{"email", email}, {"name", nickname}, {"password", password}},
          std::move(callback));
}

void AuthClient::LoginLocalPost(const std::string& email, const std::string& password,
                                Callback<LoginResponse> callback) {
    Start(&API::LoginLocalRequest, {{"email", email}, {"password", password}}, std::move(callback));
}

void AuthClient::LoginFBPost(const std::string& fbToken, Callback<LoginResponse> callback) {
    Start(&API::LoginFBRequest, {{"access_token", fbToken}}, std::move(callback));
}

void AuthClient::EmailVerificationPost(const std::string& email, const std::string& pin,
                                       Callback<EmailVerificationResponse> callback) {
    Start(&API::EmailVerificationRequest, {{"email", email}, {"pin", pin}}, std::move(callback));
}

void AuthClient::EmailAvailabilityPost(const std::string& email, Callback<EmailAvailabilityResponse> callback) {
    Start(&API::EmailAvailabilityRequest, {{"email", email}}, std::move(callback));
}

void AuthClient::ForgotPasswordPost(const std::string& email, Callback<ForgotPasswordResponse> callback) {
    Start(&API::ForgotPasswordRequest, {{"email", email}}, std::move(callback));
}

void AuthClient::ResetPasswordPinCheckPost(const std::string& email, const std::string& pin,
                                           Callback<ResetPasswordPinCheckResponse> callback) {
    // Same fields as the e-mail verification, but posted to the reset's own endpoint.
    Start(&API::ResetPasswordPinCheckRequest, {{"email", email}, {"pin", pin}}, std::move(callback));
}

void AuthClient::ResetPasswordPost(const std::string& email, const std::string& password, const std::string& pin,
                                   Callback<ResetPasswordResponse> callback) {
    // The PIN is sent again with the new password, not just with the earlier PIN check.
    Start(&API::ResetPasswordRequest, {{"email", email}, {"password", password}, {"pin", pin}},
          std::move(callback));
}

}  // namespace Lumo::API
