// SingleUserInterestsDemoController: the lighter interests variant. The viewer likes or
// dislikes the experience that plays; the liked names, with a configured e-mail, device number,
// application name and location, are saved under a preference key and posted as JSON at start
// and whenever the scene asks for it.
//
// A new post stops the one under way. An accepted post (with the delete option) takes out what
// it sent; when nothing is left the record starts afresh from the defaults and the saved copy
// goes, while names liked during the post stay saved for the next one. A refused or failed post
// keeps the record. The address and the device number never reach the log.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "accounts/interests/SingleUserInterestsDemo.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/io/Http.h"
#include "platform/scene/Component.h"

namespace Lumo::Interests {

// The like and dislike buttons as the interface elements controller has them.
struct LikeAndDislikeButtons {
    Ref<SceneObject> like;
    Ref<SceneObject> dislike;
};

class SingleUserInterestsDemoController : public Component {
public:
    static constexpr const char* kDefaultSaveSlotKey = "_singleUserInterestsDemo";

    std::string _saveSlotKey = kDefaultSaveSlotKey;
    std::string _defaultEmailValue;
    std::int32_t _defaultDeviceId = 0;
    std::string _defaultAppName = "Lumo Player";
    std::string _defaultLocation = "Earth";
    std::string _InterestsSendingApiUrl;
    std::int64_t _positiveAnswerResponseCode = 200;
    bool shouldDeleteInterestsOnPossitiveAnswer = true;
    // Take the two buttons from the interface elements controller at start.
    bool autoGatherLikeAndDislikeButtons = false;
    // How the buttons are gathered; none, or an empty answer, while that controller is not there.
    std::function<std::optional<LikeAndDislikeButtons>()> gatherLikeAndDislikeButtons;
    Ref<SceneObject> likeButton;
    Ref<SceneObject> dislikeButton;
    bool _likeAndDislikeToggleShouldHaveInteractablityDelay = false;
    float _likeAndDislikeToggleInteractabilityDelay = 2;

    // Whether a post is under way (in any demo controller).
    static bool SendingProcessIsGoing() { return _sendingProcessIsGoing; }

    void Start() override;
    void OnApplicationQuit() override;

    void OnClickLike();
    void OnClickDislike();
    void OnClickPurgeInterests();
    void OnNewExperienceLoaded(const std::string& newExperienceName);
    void OnSessionEnd();
    void SaveAndSendInterestsIfNeeded();
    void LoadAndSendInterestsIfNeeded();

    // 1 like shown, 2 dislike shown, 3 neither, 4 both.
    void ToggleLikeStatus(int status);

    const SingleUserInterestsDemo* Record() const { return _singleUserInterestsDemo ? &*_singleUserInterestsDemo : nullptr; }

private:
    friend class DemoPostGuard;

    std::string SaveSlotKey() const;
    // The name of the experience that plays; empty when there is none.
    std::string CurrentExperienceName() const;
    SingleUserInterestsDemo DefaultRecord() const;
    void Load();
    void Save();
    void SendIfNeeded();
    void Send();
    Routine Post(std::shared_ptr<IO::HttpRequest> request, SingleUserInterestsDemo sent);
    void HandleAnswer(const IO::HttpRequest& request, const SingleUserInterestsDemo& sent);
    void DelayInput(const Ref<SceneObject>& button, RoutineHandle& delay);
    Routine RestoreInput(Ref<SceneObject> button, float delay);

    std::optional<SingleUserInterestsDemo> _singleUserInterestsDemo;
    RoutineHandle post_;
    RoutineHandle likeDelay_;
    RoutineHandle dislikeDelay_;
    static inline bool _sendingProcessIsGoing = false;
};

}  // namespace Lumo::Interests
