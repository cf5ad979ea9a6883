// API: the client of the account server. It holds the server's base URL and runs the account
// calls as form POSTs to fixed paths below it, each in a routine of this component, handing
// every caller exactly one response on the main thread.
//
// The one live API survives scene changes (a later one destroys its own object). A call logs
// "API Request: " and its path, posts the form (URL-encoded, in the order given), and logs
// "response: " and the status when the request ends. Sign-in and registration read a 2xx body
// into their record; a body that does not read leaves the record out (logged as an error) and
// still ends the call. The five message calls keep the body as it came. No connection, a
// refused one, or a server that stays silent past the time-outs give code 0. Forms are never
// logged: they carry passwords, PINs and tokens.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "accounts/APIResponses.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/io/Http.h"
#include "platform/scene/Component.h"

namespace Lumo::API {

// The fields of a form, sent in this order.
using Form = IO::HttpRequest::Fields;

template <class Response>
using Callback = std::function<void(const Response&)>;

class API : public Component, public Singleton<API, SingletonPolicy::FirstLives> {
public:
    // Scheme and host of the account server, without a trailing slash.
    std::string baseUrl;
    // Seconds allowed for making the connection, and for waiting without a received byte; a
    // server that is unreachable or silent for that long ends the call with code 0.
    double connectTimeOut = 10;
    double noDataTimeOut = 30;

    static API* instance() { return Singleton::instance(); }

    void Awake() override;

    // The callback may be empty; the answer is then only logged.
    void RegisterRequest(const Form& form, Callback<RegisterResponse> callback);
    void LoginLocalRequest(const Form& form, Callback<LoginResponse> callback);
    void LoginFBRequest(const Form& form, Callback<LoginResponse> callback);
    void EmailVerificationRequest(const Form& form, Callback<EmailVerificationResponse> callback);
    void EmailAvailabilityRequest(const Form& form, Callback<EmailAvailabilityResponse> callback);
    void ForgotPasswordRequest(const Form& form, Callback<ForgotPasswordResponse> callback);
    void ResetPasswordPinCheckRequest(const Form& form, Callback<ResetPasswordPinCheckResponse> callback);
    void ResetPasswordRequest(const Form& form, Callback<ResetPasswordResponse> callback);

    // Mails the viewer the experiences cached as interesting (see API.cpp).
    void SendEmail();

    // Whether the whole text is an e-mail address by the no-VR start screen's rule
    // (case-sensitive; at most 254 characters).
    static bool isEmail(std::string_view input);

    static constexpr std::string_view registerEndpoint = "/api/auth/register";
    static constexpr std::string_view loginLocalEndpoint = "/api/auth/login/local";
    static constexpr std::string_view loginFBEndpoint = "/api/auth/login/facebook/token";
    static constexpr std::string_view emailVerificationEndpoint = "/api/auth/emailVerification";
    static constexpr std::string_view emailAvailabilityEndpoint = "/api/auth/emailAvailability";
    static constexpr std::string_view forgotPasswordEndpoint = "/api/auth/forgotPassword";
    static constexpr std::string_view resetPasswordPinCheckEndpoint = "/api/auth/resetPasswordPinCheck";
    static constexpr std::string_view resetPasswordEndpoint = "/api/auth/resetPassword";
    static constexpr std::string_view sendEmailEndpoint = "/api/custom/harboruser";

private:
    // How a finished post is handed on: the status (0 without an answer) and the body.
    using Finish = std::function<void(std::int32_t code, const std::string& body)>;

    template <class Response>
    void Call(std::string_view path, const Form& form, Callback<Response> callback);
    // Posts the form and calls finish exactly once: with the answer, or with code 0 when the
    // routine ends without one (this component disabled or destroyed meanwhile).
    void Post(std::string_view path, const Form& form, Finish finish);
    Routine PostRoutine(std::string url, Form form, Finish finish);
};

}  // namespace Lumo::API
