// AWSHandler: the uploader of the older interests path. It posts single interests (experience
// and video a signed-in viewer marked) to the interests server and keeps whatever did not get
// through in the pending cache ("StoredInterests", see UserInterest.h), which it sends again
// while the internet watcher reports the internet.
//
// The first handler lives for the whole run (a later one destroys its own object) and watches
// the connection: 1 s after it starts, and then every activeInternetWatchTime seconds while
// the application has run less than activeTimePeriod seconds, afterwards every
// availableWatchTime (connected) or notAvailableWatchTime (not connected) seconds, it resends
// the pending interests whenever the internet is available.
//
// Each submission answers its callback once: Success only for a 2xx answer without an error
// header; a time-out (submissionTimeout seconds after sending) aborts the request, so no late
// answer counts; an error header, an error status or a failed connection keep the interests.
// New interests that were not taken go into the cache once; pending ones stay in the cache
// until a server took them, and only what was sent leaves it, so interests cached during the
// post wait for the next round. One resend runs at a time, so nothing is posted twice. The
// state goes back to Ready when the last running submission ended, however it ended.
//
// Reachability is the internet watcher's answer when one runs; without a watcher the handler
// tries the post. Bodies are compact JSON (7-bit ASCII, \u escapes for the rest) and the
// viewer's address never reaches the log.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/UserInterest.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/io/Http.h"
#include "platform/scene/Component.h"

namespace Lumo::Player::Obsole {

enum class AWSHandlerState { Ready = 0, SubmittingNewInterests = 1, SubmittingPendingInterests = 2 };

enum class AWSHandlerCallbackCode {
    Success = 0,
    ErrorTimedOut = 1,
    ErrorNoInternet = 2,
    ErrorInvalidEmail = 3,
    ErrorAWSRejected = 4,
    ErrorOther = 5,
};

using AWSHandlerCallback = std::function<void(AWSHandlerCallbackCode code, const std::string& message)>;

class Submission;

class AWSHandler : public Component, public Singleton<AWSHandler, SingletonPolicy::FirstLives> {
public:
    std::string serverUrl;
    float submissionTimeout = 5;
    float activeInternetWatchTime = 1;
    float activeTimePeriod = 10;
    float availableWatchTime = 10;
    float notAvailableWatchTime = 5;
    // Raised with the new state whenever the state is set.
    Event<AWSHandlerState> submitPendingInterestsEvent;

    static AWSHandler* instance() { return Singleton::instance(); }

    void Awake() override;
    void OnEnable() override;

    void SubmitInterest(const UserInterest& interest, AWSHandlerCallback callback);
    void SubmitInterests(std::vector<UserInterest> interests, AWSHandlerCallback callback);
    void ResubmitStoredInterests();
    void DidConnectToInternet();

    AWSHandlerState State() const { return state_; }
    bool InternetAvailable() const { return _internetAvailable; }
    // Setting it to true also resends the pending interests.
    void SetInternetAvailable(bool available);
    // Real time at which the latest post was sent.
    double InterestsSubmittingStartTime() const { return interestsSubmittingStartTime; }

private:
    friend class Submission;

    void SetState(AWSHandlerState state);
    void Begin(std::vector<UserInterest> interests, bool pending, AWSHandlerCallback callback);
    Routine ConnectivityWatch();
    Routine Submit(std::shared_ptr<IO::HttpRequest> request, Submission submission);
    void SubmissionEnded(bool pending);

    AWSHandlerState state_ = AWSHandlerState::Ready;
    bool _internetAvailable = false;
    double interestsSubmittingStartTime = 0;
    int runningSubmissions_ = 0;
    bool pendingInFlight_ = false;
};

}  // namespace Lumo::Player::Obsole

namespace Lumo {
using Player::Obsole::AWSHandler;
}
