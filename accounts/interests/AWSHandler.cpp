#include "accounts/interests/AWSHandler.h"

#include <exception>
#include <optional>
#include <utility>

#include "accounts/UserManager.h"
#include "accounts/interests/InterestsPost.h"
#include "delivery/DeliveryServices.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace Lumo::Player::Obsole {

namespace {

constexpr double kPollInterval = 0.1;

bool NameHasError(const std::string& name) {
    return name.find("Error") != std::string::npos || name.find("error") != std::string::npos;
}

bool Reachable() {
    return !Cache::InternetWatcher::instance() || Cache::InternetWatcher::InternetAvailable();
}

}  // namespace

// One submission from its start to its one outcome. It travels into the posting routine, so it
// ends with the routine's frame: a routine destroyed without an answer (the handler disabled or
// destroyed) still keeps the interests and answers the callback.
class Submission {
public:
    Submission(AWSHandler& handler, std::vector<UserInterest> interests, bool pending, AWSHandlerCallback callback)
        : handler_(&handler), interests_(std::move(interests)), pending_(pending), callback_(std::move(callback)),
          active_(true) {}
    Submission(Submission&& other) noexcept
        : handler_(std::move(other.handler_)), interests_(std::move(other.interests_)), pending_(other.pending_),
          callback_(std::move(other.callback_)), answered_(other.answered_), active_(std::exchange(other.active_, false)) {}
    Submission& operator=(Submission&&) = delete;
    ~Submission() {
        if (!active_)
            return;
        try {
            if (!answered_)
                Fail(AWSHandlerCallbackCode::ErrorOther, "Error: unknown error, please contact the developer");
            if (AWSHandler* handler = handler_.Get())
                handler->SubmissionEnded(pending_);
        } catch (...) {
            // A destructor must not throw; what failed was logged where it failed.
        }
    }

    const std::vector<UserInterest>& Interests() const { return interests_; }

    // The interests wait for a later round: new ones go into the cache, pending ones stay there.
    void Keep() {
        if (!pending_)
            AWSUserInterestsPostData::AddToCachedInterests(interests_);
    }
    void Succeed() {
        if (pending_)
            AWSUserInterestsPostData::RemoveFromCachedInterests(interests_);
        Answer(AWSHandlerCallbackCode::Success, "Success");
    }
    void Fail(AWSHandlerCallbackCode code, const std::string& message) {
        Keep();
        Answer(code, message);
    }
    // Ends without a word to the callback (the guest-oriented build keeps them for the mail).
    void EndQuietly() { answered_ = true; }

private:
    void Answer(AWSHandlerCallbackCode code, const std::string& message) {
        if (answered_)
            return;
        answered_ = true;
        if (!callback_)
            return;
        try {
            callback_(code, message);
        } catch (const std::exception& e) {
            Log::Error("Exception in interests callback: " + DescribeException(e));
        }
    }

    Ref<AWSHandler> handler_;
    std::vector<UserInterest> interests_;
    bool pending_ = false;
    AWSHandlerCallback callback_;
    bool answered_ = false;
    bool active_ = false;
};

void AWSHandler::Awake() {
    (void)ClaimLastingInstance();
}

void AWSHandler::OnEnable() {
    if (IsInstance())
        (void)StartRoutine(ConnectivityWatch());
}

void AWSHandler::SetState(AWSHandlerState state) {
    state_ = state;
    submitPendingInterestsEvent.Raise(state);
}

void AWSHandler::SetInternetAvailable(bool available) {
    _internetAvailable = available;
    if (available)
        ResubmitStoredInterests();
}

void AWSHandler::DidConnectToInternet() {
    ResubmitStoredInterests();
}

Routine AWSHandler::ConnectivityWatch() {
    co_await WaitForSecondsRealtime(1);
    for (;;) {
        SetInternetAvailable(Cache::InternetWatcher::InternetAvailable());
        double wait = activeInternetWatchTime;
        if (engine().time().realtimeSinceStartup >= activeTimePeriod)
            wait = _internetAvailable ? availableWatchTime : notAvailableWatchTime;
        co_await WaitForSecondsRealtime(wait);
    }
}

void AWSHandler::ResubmitStoredInterests() {
    // The cache keeps what a running resend took until the server has it; a second resend now
    // would post the same interests again.
    if (pendingInFlight_)
        return;
    std::vector<UserInterest> pending = AWSUserInterestsPostData::GetCachedInterests().interests;
    if (pending.empty()) {
        Log::Info("No pending interests");
        return;
    }
    SetState(AWSHandlerState::SubmittingPendingInterests);
    Begin(std::move(pending), true, {});
}

void AWSHandler::SubmitInterest(const UserInterest& interest, AWSHandlerCallback callback) {
    SubmitInterests({interest}, std::move(callback));
}

void AWSHandler::SubmitInterests(std::vector<UserInterest> interests, AWSHandlerCallback callback) {
    if (interests.empty()) {
        Log::Info("No interests provided, not submitting");
        return;
    }
    if (state_ == AWSHandlerState::Ready)
        SetState(AWSHandlerState::SubmittingNewInterests);
    Begin(std::move(interests), false, std::move(callback));
}

void AWSHandler::Begin(std::vector<UserInterest> interests, bool pending, AWSHandlerCallback callback) {
    ++runningSubmissions_;
    if (pending)
        pendingInFlight_ = true;
    Submission submission(*this, std::move(interests), pending, std::move(callback));

    const AWSUserInterestsPostData data = AWSUserInterestsPostData::FromInterests(submission.Interests());
    // The request body carries the viewer's address: the log names only how much is sent.
    Log::Info("Sending interests request: " + std::to_string(data.interests.size()) + " interests");

    UserManager* users = UserManager::instance();
    if (users && users->isGuestOrientedBuild) {
        // Guests' interests are mailed from the cache (API::SendEmail), not posted.
        submission.Keep();
        submission.EndQuietly();
        return;
    }
    if (!Reachable()) {
        submission.Fail(AWSHandlerCallbackCode::ErrorNoInternet, "");
        return;
    }
    auto request = Interests::MakeJsonPost(serverUrl, Interests::PostJson(data), false);
    if (!IsActiveAndEnabled()) {
        submission.Fail(AWSHandlerCallbackCode::ErrorOther, "Error: unknown error, please contact the developer");
        return;
    }
    (void)StartRoutine(Submit(std::move(request), std::move(submission)));
}

Routine AWSHandler::Submit(std::shared_ptr<IO::HttpRequest> request, Submission submission) {
    request->Send();
    interestsSubmittingStartTime = engine().time().realtimeSinceStartup;
    while (!request->Poll()) {
        if (engine().time().realtimeSinceStartup - interestsSubmittingStartTime >= submissionTimeout) {
            // Aborted, the request delivers nothing more: a late answer cannot count as well.
            request->Abort();
            submission.Fail(AWSHandlerCallbackCode::ErrorTimedOut, "Error: request timed out");
            co_return;
        }
        co_await WaitForSecondsRealtime(kPollInterval);
    }
    if (!request->Error().empty()) {
        submission.Fail(AWSHandlerCallbackCode::ErrorAWSRejected, "Error: " + request->Error());
        co_return;
    }
    for (const auto& [name, value] : request->ResponseHeaders()) {
        if (NameHasError(name)) {
            // However many error headers came, the interests are kept once.
            submission.Fail(AWSHandlerCallbackCode::ErrorAWSRejected, "Error: " + name + ": " + value);
            co_return;
        }
    }
    const long code = request->ResponseCode();
    if (code >= 200 && code <= 299) {
        submission.Succeed();
        co_return;
    }
    submission.Fail(AWSHandlerCallbackCode::ErrorOther, "Error: unknown error, please contact the developer");
}

void AWSHandler::SubmissionEnded(bool pending) {
    if (pending)
        pendingInFlight_ = false;
    if (--runningSubmissions_ <= 0) {
        runningSubmissions_ = 0;
        SetState(AWSHandlerState::Ready);
    }
}

}  // namespace Lumo::Player::Obsole
