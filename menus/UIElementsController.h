// UIElementsController: the one place that shows and hides the groups of interface elements
// that belong before the content starts and after it, the e-mail entry, the interests panel
// and its windows. The main controller's start tells it the content started; the interests
// feature drives the panel.
//
// Hiding the pre-start elements remembers what each of them showed, and the show that follows
// puts back exactly that (an element that was hidden before stays hidden); a second hide in a
// row does nothing. Only a hide remembers: a show without a hide before it shows them all. The first instance is the one
// in use; a later one destroys its own object.
//
// The VR keyboard is reached through two scene-set callbacks, empty where the scene has none.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class CanvasGroup;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Player {

class UIElementsController : public Component {
public:
    // The send button's states; other values are ignored.
    enum SendButtonStatus { kSend = 1, kSending = 2, kInactive = 3, kNone = 4 };

    std::vector<Ref<UI::CanvasGroup>> preStartCanvasGroups;
    std::vector<Ref<SceneObject>> preStartObjects;
    std::vector<Ref<UI::CanvasGroup>> postStartCanvasGroups;
    std::vector<Ref<SceneObject>> postStartObjects;
    bool _appStarted = false;
    bool _autoToggleElementsOnAppStartedStateChange = true;
    Ref<UI::CanvasGroup> emailInputCanvasGroup;
    std::vector<Ref<SceneObject>> emailInputObjects;
    Ref<SceneObject> badlyFormattedEmailWarningWindow;
    Ref<SceneObject> noEmailWindow;
    Ref<SceneObject> _interestsPanel_parent;
    Ref<UI::Text> unsentLikesText;
    Ref<UI::Text> emailPreviewText;
    Ref<SceneObject> emailPreviewPlaceholder;
    Ref<SceneObject> sendButtonInactive;
    Ref<SceneObject> sendButtonSending;
    Ref<SceneObject> sendButtonSend;
    Ref<SceneObject> likeButton;
    Ref<SceneObject> dislikeButton;
    // Shows or hides the VR keyboard, and makes a text its active input.
    std::function<void(bool)> showKeyboard;
    std::function<void(const std::string&)> setKeyboardInputText;

    static UIElementsController* instance() { return _instance; }
    SceneObject* LikeButton() const { return likeButton.Get(); }
    SceneObject* DislikeButton() const { return dislikeButton.Get(); }

    void Awake() override;
    void OnDestroy() override;

    void ToggleAppStartState(bool appStartedState);
    void ToggleAllUIElements(bool state);
    void ToggleAllTheMenusButKeyboardRelated(bool state);
    void ToggleAllTheMenusButKeyboardRelatedPreStartApp(bool state);
    void ToggleAllTheMenusButKeyboardRelatedPostStartApp(bool state);
    void ToggleAllTheMenusButKeyboardRelatedAppStateToggled(bool state);
    void ToggleEmailInputElements(bool state);
    void ToggleInterestsPanelItems(bool state);
    void ToggleNoEmailWindow(bool state);
    void ToggleBadlyFormattedEmailWarningWindow(bool state);
    void ToggleInterestsPanelSendButtonStatus(int requiredStatus);

    // `interests` is the interests feature's record of one viewer (its `Email` and its list of
    // `Interests`); null when there is none.
    template <class Interests>
    void UpdateInterestsPanelItems(const Interests* interests) {
        if (!interests) return ShowInterests(nullptr, 0);
        ShowInterests(&interests->Email, interests->Interests.size());
    }
    template <class Interests>
    void UpdateEmailInputTarget(const Interests* interests) {
        EmailInputTarget(interests ? &interests->Email : nullptr, interests != nullptr);
    }

    bool PreStartElementsToggled() const { return _preStartElementsToggled; }

private:
    void ShowInterests(const std::string* email, size_t interestCount);
    void EmailInputTarget(const std::string* email, bool hasInterests);

    // What the pre-start elements showed before the toggle that hid or showed them.
    bool _preStartElementsToggled = false;
    std::vector<bool> _preStartObjectsStates;
    std::vector<bool> _preStartGroupsBlocksRaycasts;
    std::vector<bool> _preStartGroupsInteractable;
    std::vector<float> _preStartGroupsAlpha;
    static inline UIElementsController* _instance = nullptr;
    bool _isInstanceHolder = false;
};

}  // namespace Lumo::Player
