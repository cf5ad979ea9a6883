#include "accounts/API.h"

#include <exception>
#include <utility>

#include "accounts/TextValidation.h"
#include "accounts/UserInterest.h"
#include "accounts/UserManager.h"
#include "platform/core/Log.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"
#include "platform/io/Regex.h"
#include "platform/scene/Engine.h"

namespace Lumo::API {

namespace {

bool IsSuccess(std::int32_t code) {
    return code >= 200 && code <= 299;
}

// Hands a post's outcome on exactly once. It travels into the request's routine as a parameter,
// so it goes with the routine's frame: a routine that ends without an answer (never started,
// stopped, or its component gone) reports code 0 from here.
class Completion {
public:
    using Finish = std::function<void(std::int32_t, const std::string&)>;

    explicit Completion(Finish finish) : finish_(std::move(finish)) {}
    Completion(Completion&& other) noexcept : finish_(std::exchange(other.finish_, nullptr)) {}
    Completion& operator=(Completion&&) = delete;
    ~Completion() {
        if (!finish_)
            return;
        try {
            Deliver(0, {});
        } catch (...) {
            // A destructor must not throw; the listener's failure was logged by Deliver.
        }
    }

    void Deliver(std::int32_t code, const std::string& body) {
        Finish finish = std::exchange(finish_, nullptr);
        if (!finish)
            return;
        try {
            finish(code, body);
        } catch (const std::exception& e) {
            Log::Error("Exception in API callback: " + DescribeException(e));
        }
    }

private:
    Finish finish_;
};

template <class Object>
void Fill(ObjectResponse<Object>& response, std::string_view path, const std::string& body) {
    if (!IsSuccess(response.responseCode))
        return;
    try {
        response.responseObject = IO::Json::Parse<Object>(body);
    } catch (const std::exception& e) {
        // The body itself may hold a token; only the reader's complaint is logged.
        Log::Error("API answer of " + std::string(path) + " could not be read: " + e.what());
    }
}

void Fill(MessageResponse& response, std::string_view, const std::string& body) {
    response.message = body;
}

const IO::Regex& IsEmailRegex() {
    static const IO::Regex regex(
        R"re(^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)re");
    return regex;
}

Routine PostWithCompletion(std::shared_ptr<IO::HttpRequest> request, Completion completion) {
    request->Send();
    co_await request->Wait();
    const std::int32_t code = request->NetworkError() ? 0 : static_cast<std::int32_t>(request->ResponseCode());
    completion.Deliver(code, request->Text());
}

}  // namespace

void API::Awake() {
    (void)ClaimLastingInstance();
}

bool API::isEmail(std::string_view input) {
    if (input.size() > TextValidation::kMaxEmailLength)
        return false;
    return IsEmailRegex().Matches(input);
}

void API::Post(std::string_view path, const Form& form, Finish finish) {
    auto request = IO::HttpRequest::PostForm(baseUrl + std::string(path), form);
    request->SetTimeouts(connectTimeOut, noDataTimeOut);
    // Not started when this component cannot run routines: the completion then reports code 0
    // as the routine's frame goes.
    (void)StartRoutine(PostWithCompletion(std::move(request), Completion(std::move(finish))));
}

template <class Response>
void API::Call(std::string_view path, const Form& form, Callback<Response> callback) {
    Log::Info("API Request: " + std::string(path));
    Post(path, form, [path, callback = std::move(callback)](std::int32_t code, const std::string& body) {
        Response response;
        response.responseCode = code;
        Fill(response, path, body);
        Log::Info("response: " + std::to_string(code));
        if (callback)
            callback(response);
    });
}

void API::RegisterRequest(const Form& form, Callback<RegisterResponse> callback) {
    Call(registerEndpoint, form, std::move(callback));
}
void API::LoginLocalRequest(const Form& form, Callback<LoginResponse> callback) {
    Call(loginLocalEndpoint, form, std::move(callback));
}
void API::LoginFBRequest(const Form& form, Callback<LoginResponse> callback) {
    Call(loginFBEndpoint, form, std::move(callback));
}
void API::EmailVerificationRequest(const Form& form, Callback<EmailVerificationResponse> callback) {
    Call(emailVerificationEndpoint, form, std::move(callback));
}
void API::EmailAvailabilityRequest(const Form& form, Callback<EmailAvailabilityResponse> callback) {
    Call(emailAvailabilityEndpoint, form, std::move(callback));
}
void API::ForgotPasswordRequest(const Form& form, Callback<ForgotPasswordResponse> callback) {
    Call(forgotPasswordEndpoint, form, std::move(callback));
}
void API::ResetPasswordPinCheckRequest(const Form& form, Callback<ResetPasswordPinCheckResponse> callback) {
    Call(resetPasswordPinCheckEndpoint, form, std::move(callback));
}
void API::ResetPasswordRequest(const Form& form, Callback<ResetPasswordResponse> callback) {
    Call(resetPasswordEndpoint, form, std::move(callback));
}

// The cached interests are mailed to the viewer's address. The cache is kept until the server
// has accepted them, so a failed post loses nothing; a cache that changed while the post ran is
// kept as well (its new interests were not sent), and the next send includes what it holds.
void API::SendEmail() {
    IO::Preferences& preferences = IO::Preferences::Current();
    AWSUserInterestsPostData cached = AWSUserInterestsPostData::GetCachedInterests();
    UserManager* manager = UserManager::instance();
    if (manager != nullptr && manager->isGuestOrientedBuild)
        cached.userEmail = manager->guestEmail;

    // Nothing can be sent without an address, and never will be: drop the cache.
    if (cached.userEmail.empty() || cached.userEmail == "anonym") {
        AWSUserInterestsPostData::ClearCachedInterests();
        return;
    }

    std::string names;
    for (const auto& interest : cached.interests) {
        if (!names.empty())
            names += ",";
        names += interest.experienceName;
    }
    const std::string sentCache = preferences.GetString(AWSUserInterestsPostData::StoredInterestsPref);
    // The address is the viewer's own and stays out of the log.
    Log::Info("Sending Email To: (address withheld)\t With Text: " + names);
    Post(sendEmailEndpoint, {{"email", cached.userEmail}, {"experiences", names}},
         [sentCache](std::int32_t code, const std::string&) {
             if (!IsSuccess(code)) {
                 Log::Warning("Email could not be sent, response: " + std::to_string(code) +
                              "; the interests stay cached");
                 return;
             }
             Log::Info("Email has been sent");
             IO::Preferences& current = IO::Preferences::Current();
             if (current.GetString(AWSUserInterestsPostData::StoredInterestsPref) == sentCache)
                 AWSUserInterestsPostData::ClearCachedInterests();
         });
}

}  // namespace Lumo::API
