/*
 * Keeps an optional record of liked names, saves it after likes and dislikes that change it, and
 * posts it. Start loads the saved record and sends it if it lists something; later sends go
 * through SendIfNeeded, which makes sure a record exists before Send uses it. Send stops the
 * previous routine and starts Post, and HandleAnswer then trims the record by the copy that was
 * sent. The record stays absent until a load succeeds, a first like is made or the interests are
 * purged, so methods that read it must allow for none.
 */
#include "accounts/interests/SingleUserInterestsDemoController.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "accounts/interests/InterestsPost.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Graphic.h"
#include "player/MultiMediaController.h"
#include "player/StatusTextView.h"

namespace Lumo::Interests {

namespace {

// The device number a saved record comes back with.
constexpr std::int32_t kRestoredDeviceId = 5;

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

// Clears the sending flag however the post's routine ends: answered, stopped by a newer post, or
// destroyed with its controller.
class DemoPostGuard {
public:
    DemoPostGuard() = default;
    // Takes over the duty and leaves the source inactive, so a moved-from guard cannot clear the
    // flag while the post still runs.
    DemoPostGuard(DemoPostGuard&& other) noexcept : active_(std::exchange(other.active_, false)) {}
    DemoPostGuard& operator=(DemoPostGuard&&) = delete;
    ~DemoPostGuard() {
        if (active_)
            SingleUserInterestsDemoController::_sendingProcessIsGoing = false;
    }

private:
    bool active_ = true;
};

// Load, Save and the purge all take the key from here, so they keep to the same slot, also when
// the configured key is empty.
std::string SingleUserInterestsDemoController::SaveSlotKey() const {
    return _saveSlotKey.empty() ? std::string(kDefaultSaveSlotKey) : _saveSlotKey;
}

// The liked list is not among the constructor's arguments, so a default record starts with no
// names.
SingleUserInterestsDemo SingleUserInterestsDemoController::DefaultRecord() const {
    return SingleUserInterestsDemo(_defaultEmailValue, _defaultDeviceId, _defaultAppName, _defaultLocation);
}

void SingleUserInterestsDemoController::Start() {
    if (autoGatherLikeAndDislikeButtons) {
        // An unset function counts as no answer, since calling an empty std::function would throw.
        const std::optional<LikeAndDislikeButtons> buttons =
            gatherLikeAndDislikeButtons ? gatherLikeAndDislikeButtons() : std::nullopt;
        if (buttons) {
            // Each button is replaced on its own, so one that was not gathered leaves the
            // configured one in place.
            if (buttons->like)
                likeButton = buttons->like;
            if (buttons->dislike)
                dislikeButton = buttons->dislike;
        } else {
            Log::Warning("failed to autoGather like&dislike buttons, since UIElementsController is not initiated.");
        }
    }
    LoadAndSendInterestsIfNeeded();
}

void SingleUserInterestsDemoController::OnApplicationQuit() {
    Save();
}

void SingleUserInterestsDemoController::LoadAndSendInterestsIfNeeded() {
    Load();
    SendIfNeeded();
}

void SingleUserInterestsDemoController::SaveAndSendInterestsIfNeeded() {
    // Saving first keeps the list in the preferences whatever becomes of the post.
    Save();
    SendIfNeeded();
}

void SingleUserInterestsDemoController::OnSessionEnd() {
    Save();
}

void SingleUserInterestsDemoController::Load() {
    IO::Preferences& preferences = IO::Preferences::Current();
    const std::string json = preferences.GetString(SaveSlotKey(), "");
    if (json.empty())
        return;
    // Read into a local record, so malformed text leaves the current one untouched instead of half
    // filled.
    SingleUserInterestsDemo record;
    try {
        record = SingleUserInterestsDemo::FromJson(json);
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
        return;
    }
    // A saved address wins over the configured one. Application name and location come back empty
    // from FromJson, so the current settings fill them in.
    if (record.Email.empty())
        record.Email = _defaultEmailValue;
    if (record.DeviceId == -1)
        record.DeviceId = kRestoredDeviceId;
    if (record.AppName.empty())
        record.AppName = _defaultAppName;
    if (record.Location.empty())
        record.Location = _defaultLocation;
    _singleUserInterestsDemo = std::move(record);
}

void SingleUserInterestsDemoController::Save() {
    // With no record nothing is written. After a failed load, for instance, the stored text is not
    // replaced by a blank record.
    if (!_singleUserInterestsDemo)
        return;
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.SetString(SaveSlotKey(), PostJson(*_singleUserInterestsDemo));
    preferences.Save();
}

void SingleUserInterestsDemoController::OnClickLike() {
    const std::string name = CurrentExperienceName();
    if (name.empty()) {
        Log::Warning("cannot addInterests for SingleUserInterestsDemo, nullRefferanceDetected");
    } else {
        // The first like creates the record from the configured defaults, which is what lets Save
        // and SendIfNeeded act from then on.
        if (!_singleUserInterestsDemo)
            _singleUserInterestsDemo = DefaultRecord();
        auto& names = _singleUserInterestsDemo->Interests;
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            Log::Warning("can't add experience:" + name + " to liked list since it already is liked");
        } else {
            names.push_back(name);
            Save();
        }
    }
    ToggleLikeStatus(2);
}

void SingleUserInterestsDemoController::OnClickDislike() {
    const std::string name = CurrentExperienceName();
    if (!name.empty()) {
        std::vector<std::string> none;
        // With no record the search runs on an empty local list, so it ends in the "not in liked
        // list" warning and nothing is created or saved.
        auto& names = _singleUserInterestsDemo ? _singleUserInterestsDemo->Interests : none;
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end()) {
            Log::Warning("can't remove experience named:" + name + " since it's not in liked list");
        } else {
            names.erase(found);
            Save();
        }
    }
    ToggleLikeStatus(1);
}

std::string SingleUserInterestsDemoController::CurrentExperienceName() const {
    const MultiMediaController* player = MultiMediaController::instance();
    // Either a missing player or a player with nothing loaded gives the empty name, which the like
    // and dislike handlers test for.
    if (!player || !player->currentExperience)
        return {};
    return player->currentExperience->name;
}

void SingleUserInterestsDemoController::OnClickPurgeInterests() {
    // The record is replaced, not removed, so the next Save writes the key again with the defaults
    // and whatever has been liked by then.
    _singleUserInterestsDemo = DefaultRecord();
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.DeleteKey(SaveSlotKey());
    preferences.Save();
}

void SingleUserInterestsDemoController::OnNewExperienceLoaded(const std::string& newExperienceName) {
    if (newExperienceName.empty()) {
        Log::Warning(
            "SingleUserInterestsDemoController->OnNewExperienceLoaded(string newExperienceName): newExperienceName "
            "is empty");
        return;
    }
    bool liked = false;
    // No record means nothing has been liked, so the like button is shown.
    if (_singleUserInterestsDemo) {
        const auto& names = _singleUserInterestsDemo->Interests;
        liked = std::find(names.begin(), names.end(), newExperienceName) != names.end();
    }
    ToggleLikeStatus(liked ? 2 : 1);
}

void SingleUserInterestsDemoController::ToggleLikeStatus(int status) {
    switch (status) {
    case 1:
        Show(dislikeButton, false);
        Show(likeButton, true);
        DelayInput(likeButton, likeDelay_);
        break;
    case 2:
        Show(likeButton, false);
        Show(dislikeButton, true);
        DelayInput(dislikeButton, dislikeDelay_);
        break;
    case 3:
        Show(likeButton, false);
        Show(dislikeButton, false);
        break;
    case 4:
        Show(likeButton, true);
        Show(dislikeButton, true);
        break;
    default:
        Log::Info("SingleUserInterestsDemoController->toggleLikeStatus - weird param input:" + std::to_string(status));
        break;
    }
}

// Makes a button that has just appeared ignore input for a while. Each button passes its own
// handle: with a shared one, showing the second would stop the timer that turns the first back on.
// A negative delay switches this off.
void SingleUserInterestsDemoController::DelayInput(const Ref<SceneObject>& button, RoutineHandle& delay) {
    if (!_likeAndDislikeToggleShouldHaveInteractablityDelay || _likeAndDislikeToggleInteractabilityDelay < 0 || !button)
        return;
    UI::Graphic* picture = button->GetComponent<UI::Graphic>();
    if (!picture)
        return;
    picture->raycastTarget = false;
    // Restarts the wait for this button. With a delay of 2, shown at 0 and again at 1.5, the old
    // timer would turn input on at 2 instead of 3.5.
    delay.Stop();
    if (IsActiveAndEnabled())
        delay = StartRoutine(RestoreInput(button, _likeAndDislikeToggleInteractabilityDelay));
}

Routine SingleUserInterestsDemoController::RestoreInput(Ref<SceneObject> button, float delay) {
    co_await WaitForSeconds(delay);
    // The button may have been destroyed with its scene during the wait, so it is checked again
    // before use.
    if (button) {
        if (UI::Graphic* picture = button->GetComponent<UI::Graphic>())
            picture->raycastTarget = true;
    }
}

void SingleUserInterestsDemoController::SendIfNeeded() {
    if (_singleUserInterestsDemo && !_singleUserInterestsDemo->Interests.empty()) {
        Send();
        return;
    }
    Log::Info("no experiences have been liked during session");
}

// Needs an existing record, which SendIfNeeded has checked; the optional is dereferenced below
// without a test.
void SingleUserInterestsDemoController::Send() {
    if (_InterestsSendingApiUrl.empty()) {
        Log::Warning("cant send interests(demo) since Url given is empty");
        return;
    }
    // Must come before the flag is raised below: ending the old routine runs its guard, which
    // clears the flag, and would otherwise wipe out the mark of the new post.
    post_.Stop();
    if (!IsActiveAndEnabled())
        return;
    const SingleUserInterestsDemo& record = *_singleUserInterestsDemo;
    auto request = MakeJsonPost(_InterestsSendingApiUrl, PostJson(record), true);
    Log::Error("Sending: " + std::to_string(record.Interests.size()) + " interests");
    _sendingProcessIsGoing = true;
    // Post takes the record by value, so likes made during the wait change the member and not the
    // copy used to trim it.
    post_ = StartRoutine(Post(std::move(request), record));
}

Routine SingleUserInterestsDemoController::Post(std::shared_ptr<IO::HttpRequest> request,
                                                SingleUserInterestsDemo sent) {
    DemoPostGuard guard;
    request->Send();
    co_await request->Wait();
    // Lowered as soon as the wait ends, so SendingProcessIsGoing is already false while the answer
    // is handled.
    _sendingProcessIsGoing = false;
    Log::Error("Post Sending");
    HandleAnswer(*request, sent);
}

void SingleUserInterestsDemoController::HandleAnswer(const IO::HttpRequest& request,
                                                     const SingleUserInterestsDemo& sent) {
    const long code = request.ResponseCode();
    const bool networkError = request.NetworkError();
    const bool httpError = !networkError && code >= 400;
    if (networkError || httpError) {
        Log::Warning(std::string("SendInterestsDemo errorDetected ") + (networkError ? "request.isNetworkError" : "") +
                     (httpError ? "request.isHttpError" : "") + "\nresponseCode:" + std::to_string(code) +
                     "\nerrorMessage:" + request.Error());
        Log::Info("FailedToSendInterests");
        return;
    }
    Log::Info("SendInterests response code " + std::to_string(code));
    // Only the configured code counts as accepted. With 200 expected, 204 is no HTTP error above
    // but still lands in the failure branch, and the record is kept.
    if (code == _positiveAnswerResponseCode) {
        Log::Info("SucceededToSendInterests");
        if (shouldDeleteInterestsOnPossitiveAnswer && _singleUserInterestsDemo) {
            auto& names = _singleUserInterestsDemo->Interests;
            // Takes out only what was sent: if A and B went and C was liked meanwhile, C remains
            // and is saved. A name disliked during the wait is not found and is skipped.
            for (const std::string& name : sent.Interests) {
                const auto found = std::find(names.begin(), names.end(), name);
                if (found != names.end())
                    names.erase(found);
            }
            // An emptied list goes through the purge, which deletes the key; saving would store a
            // record without names.
            if (names.empty())
                OnClickPurgeInterests();
            else
                Save();
        }
    } else {
        Log::Info("FailedToSendInterests");
    }
    // The answer may echo the record, so only its size is logged.
    if (!request.Text().empty())
        Log::Info("response bytes are not null and have byteCount:" + std::to_string(request.Text().size()));
    else
        Log::Warning("response bytes are of zero length");
}

}  // namespace Lumo::Interests
