// SingleUserInterestsController: lets the viewer like and dislike the current experience, give
// an e-mail address on the VR keyboard, and send the liked experiences with the address to the
// interests server as one JSON post.
//
// The first controller lives across scene changes; a later one (the next scene's copy) hands
// the survivor its scene bindings (buttons, keyboard canvas, interface calls), which belong to
// the scene now shown, and destroys its own object, so one record and one post exist however
// often scenes reload. The record is kept in the preferences under "sui_userInterests" after
// every change. A session end with changes posts once and, when that post ends, destroys the
// controller; the next scene makes a fresh one from the preferences.
//
// At most one post runs. What an accepted post (with the delete option) clears is exactly what
// it sent: names liked while it was under way stay listed for the next post, and the address is
// forgotten (with emailInputIsSessionBased) only when nothing is left to send and it is still
// the address that was sent. A refused or failed post keeps everything. Addresses never reach
// the log; the keyboard's trailing line break (its Enter) is not part of an address.
#pragma once

#include <optional>
#include <string>

#include "accounts/interests/InterestsInterface.h"
#include "accounts/interests/SingleUserInterests.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/io/Http.h"
#include "platform/scene/Component.h"

namespace Lumo::Player {
class SimpleDynamicCanvasController;
}

namespace Lumo::Interests {

class SingleUserInterestsController
    : public Component,
      public Singleton<SingleUserInterestsController, SingletonPolicy::FirstLives> {
public:
    static constexpr const char* kUserInterestsPref = "sui_userInterests";
    static constexpr const char* kDontShowNoEmailPanelPref = "sui_DontShowNoEmailPanel";

    std::string InterestsSubmittionApiUrl;
    long InterestsSubmittionGoodResponseCode = 200;
    bool InterestsSubmittion_shouldDeleteInterestsOnGoodResponse = false;
    // The no-e-mail reminder choice lives in memory only (true) or in the preferences (false).
    bool settingsAreSessionBased = true;
    // Emptying the list also forgets the e-mail.
    bool emailInputIsSessionBased = true;
    Ref<SceneObject> LikeBtn;
    Ref<SceneObject> DislikeBtn;
    // Connect the two buttons' gaze triggers to OnClickLiked and OnClickDisliked in code.
    bool autoAssigneOnClicksToLnDButtons = false;
    Ref<Player::SimpleDynamicCanvasController> KeyboardAndEmailDynamicCanvasController;
    InterestsInterface ui;

    static SingleUserInterestsController* instance() { return Singleton::instance(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

    void OnNewExperienceLoaded(const std::string& newExperienceName);
    void OnSessionEnd();
    void AcceptNewEmail(const std::string& newEmail);
    void SaveInterests();
    // Empties the whole list (and, with emailInputIsSessionBased, the e-mail).
    void DeleteInterests();
    void SendInterestsIfNeeded();
    // Starts the post unless there is no e-mail or a post is already running; returns whether
    // one started.
    bool SendInterestsToAPI();
    void ShowHomeView();

    void OnClickLiked();
    void OnClickDisliked();
    void OnClickSendInterests();
    void OnClickValidateEmail();
    void OnClickEnterEmailTryAgain();
    void OnClickEnterEmailKeepAnyway();
    void OnClickNoEmailDontShowAgain(bool dontShow);
    void OnClickNoEmailClosePanel();
    void OnClickNoEmailEnterEmail();
    void OnClickUnsentScreenEnterEmail();
    void OnClickBackToHome();

    bool DontShowNoEmailEmailEnteredPanel() const;
    void SetDontShowNoEmailEmailEnteredPanel(bool value);

    // The record; none only before the first load.
    const SingleUserInterests* UserInterests() const { return _userInterests ? &*_userInterests : nullptr; }
    bool PostRunning() const { return postRunning_; }
    bool PleaseKillMe() const { return _pleaseKillMe; }
    const std::string& CurrentExperienceName() const { return _currentExperienceName; }

private:
    friend class PostGuard;

    void LoadInterests();
    SingleUserInterests& Record();
    void RefreshPanel();
    void SetSendButtonStatus(int status);
    void SetLikeButtons(bool liked);
    void ConnectButtons();
    void DisconnectButtons();
    void AdoptSceneBindings(const SingleUserInterestsController& newcomer);
    void ForgetSent(const SingleUserInterests& sent);
    void ShowEmailEntry();
    Routine Post(std::shared_ptr<IO::HttpRequest> request, SingleUserInterests sent);
    void HandleAnswer(const IO::HttpRequest& request, const SingleUserInterests& sent);

    std::optional<SingleUserInterests> _userInterests;
    bool _dontShowNoEmailEmailEnteredPanel = false;
    bool _postStartAppInterestsChangeDetected = false;
    bool _pleaseKillMe = false;
    std::string _currentExperienceName;

    bool postRunning_ = false;
    Ref<SceneObject> connectedLike_;
    Ref<SceneObject> connectedDislike_;
    ListenerToken likeToken_;
    ListenerToken dislikeToken_;
};

}  // namespace Lumo::Interests
