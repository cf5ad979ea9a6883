/*
 * Turns clicks and session events into edits of one record, reached through Record and written to
 * the preferences by SaveInterests. Awake settles which controller is the instance before OnEnable
 * loads the record and connects the buttons. A send goes from SendInterestsToAPI into the Post
 * routine, which waits for the answer and hands it to HandleAnswer together with a copy of what
 * was sent. While postRunning_ is set, a second post is refused. Interface calls go through the
 * optional functions in ui, so a scene may leave some of them unset.
 */
#include "accounts/interests/SingleUserInterestsController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "accounts/TextValidation.h"
#include "accounts/interests/InterestsPost.h"
#include "delivery/LoggedUrl.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/SimpleDynamicCanvasController.h"
#include "platform/core/Log.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "player/MainController.h"

namespace Lumo::Interests {

namespace {

enum SendButton { kSend = 1, kSending = 2, kInactive = 3 };

// Calling an empty std::function throws, so a hook the scene has not set is passed over here
// instead of being checked at each use.
template <class... Args, class... Values>
void Call(const std::function<void(Args...)>& call, Values&&... values) {
    if (call)
        call(std::forward<Values>(values)...);
}

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// The keyboard's Enter ends the text with a line break that is no part of an address.
std::string WithoutTrailingLineBreaks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Null when there is no object, so callers need one check for both a missing object and a missing
// gaze button.
GazeUIButton* GazeButtonOf(const Ref<SceneObject>& object) {
    return object ? object->GetComponent<GazeUIButton>() : nullptr;
}

}  // namespace

// Marks the post finished also when its routine is destroyed unresumed (the controller disabled
// or destroyed meanwhile), so a later post can start.
class PostGuard {
public:
    explicit PostGuard(SingleUserInterestsController& owner) : owner_(&owner) {}
    // The moved-from guard is left with an empty reference, so only the guard that now holds the
    // owner clears the flag.
    PostGuard(PostGuard&& other) noexcept : owner_(std::exchange(other.owner_, Ref<SingleUserInterestsController>())) {}
    PostGuard& operator=(PostGuard&&) = delete;
    ~PostGuard() {
        // Looked up at the end, not kept as a plain pointer, because the controller may go before
        // the routine's frame does.
        if (SingleUserInterestsController* owner = owner_.Get())
            owner->postRunning_ = false;
    }

private:
    Ref<SingleUserInterestsController> owner_;
};

void SingleUserInterestsController::Awake() {
    // A survivor other than this object means this copy came with a later scene. It passes on its
    // bindings and returns before the claim, so the survivor stays the instance.
    if (SingleUserInterestsController* survivor = instance(); survivor && survivor != this) {
        survivor->AdoptSceneBindings(*this);
        gameObject().Destroy();
        return;
    }
    (void)ClaimLastingInstance();
    _pleaseKillMe = false;
}

void SingleUserInterestsController::OnEnable() {
    // A newcomer that gave way in Awake is not the instance. Without this test it could load a
    // second record and connect itself to the buttons the survivor has just taken over.
    if (!IsInstance())
        return;
    // Each enable replaces the record in memory with the saved one, so a change that was not saved
    // before a disable is lost here. It must come before RefreshPanel, which shows the record.
    LoadInterests();
    Call(ui.toggleInterestsPanel, true);
    Call(ui.toggleEmailInput, false);
    RefreshPanel();
    ConnectButtons();
}

void SingleUserInterestsController::OnDisable() {
    DisconnectButtons();
}

void SingleUserInterestsController::OnApplicationQuit() {
    // SaveInterests writes an empty record when none was loaded, so a copy that is not the
    // instance would overwrite the survivor's data under the same key.
    if (IsInstance())
        SaveInterests();
}

void SingleUserInterestsController::AdoptSceneBindings(const SingleUserInterestsController& newcomer) {
    // Needed although ConnectButtons also disconnects: that method returns early when the newcomer
    // turns automatic assignment off, and the listeners on the old buttons would then stay.
    DisconnectButtons();
    LikeBtn = newcomer.LikeBtn;
    DislikeBtn = newcomer.DislikeBtn;
    autoAssigneOnClicksToLnDButtons = newcomer.autoAssigneOnClicksToLnDButtons;
    KeyboardAndEmailDynamicCanvasController = newcomer.KeyboardAndEmailDynamicCanvasController;
    ui = newcomer.ui;
    // While disabled, the survivor only stores the bindings; OnEnable connects the buttons and
    // refreshes the panel later.
    if (!IsActiveAndEnabled())
        return;
    ConnectButtons();
    Call(ui.toggleInterestsPanel, true);
    Call(ui.toggleEmailInput, false);
    RefreshPanel();
    // The new scene's buttons know nothing of the experience already loaded, so its name is run
    // through again to show the right one of the two.
    if (!_currentExperienceName.empty())
        OnNewExperienceLoaded(_currentExperienceName);
}

void SingleUserInterestsController::ConnectButtons() {
    if (!autoAssigneOnClicksToLnDButtons)
        return;
    // Makes repeated calls harmless. Without it a button would hold two listeners while only the
    // last token was kept, and the first could no longer be removed.
    DisconnectButtons();
    // The listeners hold this reference and test it on each trigger, so a gaze event that arrives
    // after the controller is gone does nothing.
    Ref<SingleUserInterestsController> self(this);
    if (GazeUIButton* like = GazeButtonOf(LikeBtn)) {
        // Remembers the object that really carries the listener, because LikeBtn may point to
        // another scene's button by the time the listener is removed.
        connectedLike_ = LikeBtn;
        likeToken_ = like->OnTriggerGaze.Add([self] {
            if (self)
                self->OnClickLiked();
        });
    }
    if (GazeUIButton* dislike = GazeButtonOf(DislikeBtn)) {
        connectedDislike_ = DislikeBtn;
        dislikeToken_ = dislike->OnTriggerGaze.Add([self] {
            if (self)
                self->OnClickDisliked();
        });
    }
}

void SingleUserInterestsController::DisconnectButtons() {
    if (GazeUIButton* like = GazeButtonOf(connectedLike_))
        like->OnTriggerGaze.Remove(likeToken_);
    if (GazeUIButton* dislike = GazeButtonOf(connectedDislike_))
        dislike->OnTriggerGaze.Remove(dislikeToken_);
    // Forgetting both objects makes a second call do nothing, so the tokens are not used again.
    connectedLike_ = {};
    connectedDislike_ = {};
}

void SingleUserInterestsController::LoadInterests() {
    IO::Preferences& preferences = IO::Preferences::Current();
    const std::string json = preferences.GetString(kUserInterestsPref, "");
    // Cleared first so that empty or malformed text ends in the fallback below, an empty record,
    // and not in the previous one. The stored text itself stays until the next save.
    _userInterests.reset();
    if (!json.empty()) {
        try {
            _userInterests = IO::Json::Parse<SingleUserInterests>(json);
            Log::Info("loaded object:" + _userInterests->ToString());
        } catch (const std::exception& e) {
            // The text itself holds the address, so only the reader's complaint is logged.
            Log::Info("loaded interests json:");
            Log::Error(e.what());
        }
    } else {
        Log::Info("loaded interests json:");
    }
    if (!_userInterests)
        _userInterests = SingleUserInterests{};
}

// Gives callers a record even before the first load, by making an empty one; it does not read the
// preferences. The reference is good only until LoadInterests resets the optional.
SingleUserInterests& SingleUserInterestsController::Record() {
    if (!_userInterests)
        _userInterests = SingleUserInterests{};
    return *_userInterests;
}

void SingleUserInterestsController::SaveInterests() {
    const SingleUserInterests& record = Record();
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.SetString(kUserInterestsPref, PostJson(record));
    preferences.Save();
    Log::Info("saved object:" + record.ToString());
}

bool SingleUserInterestsController::DontShowNoEmailEmailEnteredPanel() const {
    if (settingsAreSessionBased)
        return _dontShowNoEmailEmailEnteredPanel;
    // Only a stored 1 hides the reminder. A missing key reads as 0, which is why the setter can
    // delete the key instead of storing 0.
    return IO::Preferences::Current().GetInt(kDontShowNoEmailPanelPref, 0) == 1;
}

void SingleUserInterestsController::SetDontShowNoEmailEmailEnteredPanel(bool value) {
    if (settingsAreSessionBased) {
        _dontShowNoEmailEmailEnteredPanel = value;
        return;
    }
    IO::Preferences& preferences = IO::Preferences::Current();
    if (value)
        preferences.SetInt(kDontShowNoEmailPanelPref, 1);
    else
        preferences.DeleteKey(kDontShowNoEmailPanelPref);
    preferences.Save();
}

void SingleUserInterestsController::OnNewExperienceLoaded(const std::string& newExperienceName) {
    if (newExperienceName.empty()) {
        Log::Error(
            "SingleUserInterestsController->OnNewExperienceLoaded(string newExperienceName) - parameter is "
            "nullOrEmpty");
        return;
    }
    // Kept before the buttons are checked, so a scene without buttons still records the name and
    // AdoptSceneBindings can apply it once buttons arrive.
    _currentExperienceName = newExperienceName;
    if (!LikeBtn || !DislikeBtn)
        return;
    const auto& names = Record().Interests;
    SetLikeButtons(std::find(names.begin(), names.end(), newExperienceName) != names.end());
}

// Shows one button at a time: a liked experience offers only dislike, and one not liked offers
// only like.
void SingleUserInterestsController::SetLikeButtons(bool liked) {
    Show(LikeBtn, !liked);
    Show(DislikeBtn, liked);
}

void SingleUserInterestsController::OnClickLiked() {
    SetLikeButtons(true);
    SingleUserInterests& record = Record();
    // The reminder does not hold up the like: the name is still added and saved below while the
    // window is open.
    if (record.Email.empty() && !DontShowNoEmailEmailEnteredPanel()) {
        Call(ui.toggleNoEmailWindow, true);
        Call(ui.toggleMenusButKeyboard, false);
    }
    // Keeps the list free of empty names and duplicates; ForgetSent relies on this, as it takes
    // out one entry for each name sent.
    if (!_currentExperienceName.empty() &&
        std::find(record.Interests.begin(), record.Interests.end(), _currentExperienceName) == record.Interests.end())
        record.Interests.push_back(_currentExperienceName);
    SaveInterests();
    _postStartAppInterestsChangeDetected = true;
}

void SingleUserInterestsController::OnClickDisliked() {
    SetLikeButtons(false);
    auto& names = Record().Interests;
    // Erases each match and does nothing if the name is absent; the save and the change mark
    // follow either way.
    names.erase(std::remove(names.begin(), names.end(), _currentExperienceName), names.end());
    SaveInterests();
    _postStartAppInterestsChangeDetected = true;
}

void SingleUserInterestsController::ShowEmailEntry() {
    Call(ui.toggleEmailInput, true);
    if (KeyboardAndEmailDynamicCanvasController)
        KeyboardAndEmailDynamicCanvasController->Recenter();
}

void SingleUserInterestsController::OnClickUnsentScreenEnterEmail() {
    Call(ui.toggleMenusButKeyboard, false);
    Call(ui.toggleInterestsPanel, false);
    ShowEmailEntry();
}

void SingleUserInterestsController::OnClickNoEmailEnterEmail() {
    Call(ui.toggleMenusButKeyboard, false);
    Call(ui.toggleNoEmailWindow, false);
    ShowEmailEntry();
}

void SingleUserInterestsController::OnClickValidateEmail() {
    const std::string typed = WithoutTrailingLineBreaks(ui.keyboardText ? ui.keyboardText() : std::string());
    // A valid address is stored and the keyboard closed. Otherwise the record stays as it was and
    // the keyboard is locked under the warning until the viewer picks try again or keep anyway.
    if (API::TextValidation::ValidateEmail(typed)) {
        AcceptNewEmail(typed);
        Call(ui.toggleEmailInput, false);
        ShowHomeView();
        return;
    }
    Call(ui.toggleBadlyFormattedEmailWarning, true);
    Call(ui.setKeyboardInputEnabled, false);
}

void SingleUserInterestsController::OnClickEnterEmailTryAgain() {
    Call(ui.toggleBadlyFormattedEmailWarning, false);
    Call(ui.setKeyboardInputEnabled, true);
}

void SingleUserInterestsController::OnClickEnterEmailKeepAnyway() {
    // Skips ValidateEmail on purpose of the choice made; AcceptNewEmail still cuts the trailing
    // line breaks.
    AcceptNewEmail(ui.keyboardText ? ui.keyboardText() : std::string());
    Call(ui.toggleBadlyFormattedEmailWarning, false);
    // The warning had locked the keyboard, so it is unlocked before closing, ready for the next
    // time it opens.
    Call(ui.setKeyboardInputEnabled, true);
    Call(ui.toggleEmailInput, false);
    ShowHomeView();
}

void SingleUserInterestsController::OnClickNoEmailDontShowAgain(bool dontShow) {
    SetDontShowNoEmailEmailEnteredPanel(dontShow);
}

void SingleUserInterestsController::OnClickNoEmailClosePanel() {
    Call(ui.toggleNoEmailWindow, false);
    Call(ui.toggleMenusButKeyboard, true);
}

void SingleUserInterestsController::OnClickBackToHome() {
    Call(ui.toggleEmailInput, false);
    ShowHomeView();
}

void SingleUserInterestsController::AcceptNewEmail(const std::string& newEmail) {
    const std::string email = WithoutTrailingLineBreaks(newEmail);
    Record().Email = email;
    SaveInterests();
    Call(ui.setKeyboardText, email);
    RefreshPanel();
}

void SingleUserInterestsController::ShowHomeView() {
    Call(ui.toggleMenusButKeyboard, true);
    const Player::MainController* main = Player::MainController::instance();
    // The interests panel returns only while the app has not started, or when there is no main
    // controller to ask.
    if (!main || !main->appStartedState)
        Call(ui.toggleInterestsPanel, true);
    RefreshPanel();
}

void SingleUserInterestsController::RefreshPanel() {
    Call(ui.updatePanel, Record());
}

void SingleUserInterestsController::SetSendButtonStatus(int status) {
    Call(ui.setSendButtonStatus, status);
}

void SingleUserInterestsController::OnClickSendInterests() {
    // Set before the attempt. If a post is already running, SendInterestsToAPI returns false but
    // the button rightly stays at "sending"; RefreshPanel resets it only when nothing is under
    // way.
    SetSendButtonStatus(kSending);
    // A click that starts nothing (no address yet) must not leave the button saying "sending".
    if (!SendInterestsToAPI() && !postRunning_)
        RefreshPanel();
}

void SingleUserInterestsController::OnSessionEnd() {
    if (settingsAreSessionBased)
        SetDontShowNoEmailEmailEnteredPanel(false);
    // Saved before any post, so the record is in the preferences even if the post fails.
    SaveInterests();
    // Set by likes and dislikes only; a new address alone does not lead to a post here.
    if (_postStartAppInterestsChangeDetected) {
        // Must be set before sending, because Post reads it after the answer to decide whether to
        // destroy the object.
        _pleaseKillMe = true;
        SendInterestsIfNeeded();
    }
}

void SingleUserInterestsController::SendInterestsIfNeeded() {
    const SingleUserInterests& record = Record();
    // The list is checked here because SendInterestsToAPI checks only the address and would post
    // an empty list.
    if (!record.Email.empty() && !record.Interests.empty()) {
        SendInterestsToAPI();
        return;
    }
    Log::Info("there is no need to send interests, email is not filled or no places have been liked");
}

bool SingleUserInterestsController::SendInterestsToAPI() {
    const SingleUserInterests& record = Record();
    if (record.Email.empty() || postRunning_ || !IsActiveAndEnabled())
        return false;
    const std::string json = PostJson(record);
    auto request = MakeJsonPost(InterestsSubmittionApiUrl, json, false);
    postRunning_ = true;
    SetSendButtonStatus(kSending);
    // The body carries the viewer's address: the log names only how much is sent.
    Log::Info("Sending interestsData to url:" + Cache::UrlForLog(InterestsSubmittionApiUrl) + " (" +
              std::to_string(record.Interests.size()) + " interests)");
    (void)StartRoutine(Post(std::move(request), record));
    return true;
}

// Both parameters are held by value in the routine's frame: the record can change during the wait,
// and HandleAnswer needs it as it was sent.
Routine SingleUserInterestsController::Post(std::shared_ptr<IO::HttpRequest> request, SingleUserInterests sent) {
    PostGuard guard(*this);
    request->Send();
    co_await request->Wait();
    HandleAnswer(*request, sent);
    // Cleared only after the answer is handled, so a post asked for from a panel call made by
    // HandleAnswer is refused.
    postRunning_ = false;
    if (_pleaseKillMe)
        gameObject().Destroy();
}

void SingleUserInterestsController::HandleAnswer(const IO::HttpRequest& request, const SingleUserInterests& sent) {
    const long code = request.ResponseCode();
    const bool networkError = request.NetworkError();
    const bool httpError = !networkError && code >= 400;
    if (networkError || httpError) {
        Log::Error("Error detected while tring to send SingleUserInterests.\nresponseCode:" + std::to_string(code) +
                   "\nerrorMessage:" + request.Error() + "\nisNetworkError:" + FlagText(networkError) +
                   "\nisHttpError:" + FlagText(httpError));
        SetSendButtonStatus(kSend);
        return;
    }
    // The answer may echo the record, address and all, so only its length is logged.
    if (!request.Text().empty())
        Log::Info("result bytes are not null and have length " + std::to_string(request.Text().size()));
    else
        Log::Warning("result bytes are null or empty");
    // An answer below 400 can still be a refusal: with 200 expected, 204 passes the error test
    // above but ends here, with the record kept and the button ready again.
    if (code != InterestsSubmittionGoodResponseCode) {
        SetSendButtonStatus(kSend);
        Log::Info("SingleUserInterests, sending interests failed, bad response code received");
        return;
    }
    Log::Info("SingleUserInterests, sending interests succedded");
    if (InterestsSubmittion_shouldDeleteInterestsOnGoodResponse)
        ForgetSent(sent);
    else
        SetSendButtonStatus(kSend);
}

void SingleUserInterestsController::ForgetSent(const SingleUserInterests& sent) {
    SingleUserInterests& record = Record();
    // Removes by name, not by clearing. If A and B were sent and C was liked meanwhile, A, B, C
    // becomes C; a name disliked during the wait is simply not found.
    for (const std::string& name : sent.Interests) {
        const auto found = std::find(record.Interests.begin(), record.Interests.end(), name);
        if (found != record.Interests.end())
            record.Interests.erase(found);
    }
    // In that example C remains, so the address stays for the next post. An address typed during
    // the wait differs from the sent one and also stays.
    if (emailInputIsSessionBased && record.Interests.empty() && record.Email == sent.Email)
        record.Email.clear();
    SaveInterests();
    // Inactive once everything went; names liked meanwhile keep the button ready to send them.
    RefreshPanel();
}

void SingleUserInterestsController::DeleteInterests() {
    SingleUserInterests& record = Record();
    record.Interests.clear();
    // Unlike ForgetSent, this drops the address without comparing it to one that was sent.
    if (emailInputIsSessionBased)
        record.Email.clear();
    SaveInterests();
    RefreshPanel();
}

}  // namespace Lumo::Interests
