/*
 * Switches groups of interface elements on and off: scene objects by their active flag, canvas
 * groups by alpha, raycast blocking and interactability together. Post-start elements simply take
 * the requested state, while pre-start elements go through a remember-and-restore pair that shares
 * the saved lists and _preStartElementsToggled. ToggleAppStartState swaps the two sets and closes
 * the interests panel; the combined toggles call the same two methods. Unset scene references are
 * skipped.
 */
#include "menus/UIElementsController.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Lumo::Player {

namespace {

void Show(const Ref<SceneObject>& object, bool state) {
    if (object) object->SetActive(state);
}

void SetGroup(const Ref<UI::CanvasGroup>& group, bool state) {
    if (!group) return;
    group->alpha = state ? 1.0f : 0.0f;
    group->blocksRaycasts = state;
    group->interactable = state;
}

}  // namespace

void UIElementsController::Awake() {
    // A duplicate returns before _isInstanceHolder is set, so its own OnDestroy leaves the first
    // instance registered.
    if (_instance && _instance != this) {
        gameObject().Destroy();
        return;
    }
    _instance = this;
    _isInstanceHolder = true;
}

void UIElementsController::OnDestroy() {
    if (_isInstanceHolder && _instance == this) _instance = nullptr;
}

void UIElementsController::ToggleAllTheMenusButKeyboardRelatedPostStartApp(bool state) {
    for (const Ref<SceneObject>& object : postStartObjects) Show(object, state);
    for (const Ref<UI::CanvasGroup>& group : postStartCanvasGroups) SetGroup(group, state);
}

void UIElementsController::ToggleAllTheMenusButKeyboardRelatedPreStartApp(bool state) {
    if (!state) {
        // Hidden already: the states remembered by the first hide stay the ones to give back.
        if (_preStartElementsToggled) return;
        _preStartObjectsStates.clear();
        for (const Ref<SceneObject>& object : preStartObjects) {
            // An unset reference still gets an entry, so position i in the saved list always
            // belongs to preStartObjects[i].
            _preStartObjectsStates.push_back(object && object->activeSelf());
            Show(object, false);
        }
        _preStartGroupsAlpha.clear();
        _preStartGroupsBlocksRaycasts.clear();
        _preStartGroupsInteractable.clear();
        for (const Ref<UI::CanvasGroup>& group : preStartCanvasGroups) {
            // The three group lists grow together, one entry per group with unset ones included;
            // the restore compares only the size of the alpha list and relies on this. The values
            // must be read before SetGroup overwrites them.
            _preStartGroupsAlpha.push_back(group ? group->alpha : 1.0f);
            _preStartGroupsBlocksRaycasts.push_back(group && group->blocksRaycasts);
            _preStartGroupsInteractable.push_back(group && group->interactable);
            SetGroup(group, false);
        }
        _preStartElementsToggled = true;
        return;
    }
    // A show gives back what the hide remembered. Without a hide before it there is nothing
    // to give back, and it shows every element; a later hide then remembers them shown.
    const bool restore = _preStartElementsToggled;
    // Saved states are matched by position, so they are used only while the element count is
    // unchanged. With 3 objects remembered and 4 present at the show, the saved states are ignored
    // and all 4 become active.
    const bool objectsMatch = restore && _preStartObjectsStates.size() == preStartObjects.size();
    const bool groupsMatch = restore && _preStartGroupsAlpha.size() == preStartCanvasGroups.size();
    for (size_t i = 0; i < preStartObjects.size(); ++i) {
        Show(preStartObjects[i], objectsMatch ? static_cast<bool>(_preStartObjectsStates[i]) : true);
    }
    for (size_t i = 0; i < preStartCanvasGroups.size(); ++i) {
        const Ref<UI::CanvasGroup>& group = preStartCanvasGroups[i];
        if (!group) continue;
        if (groupsMatch) {
            group->alpha = _preStartGroupsAlpha[i];
            group->blocksRaycasts = _preStartGroupsBlocksRaycasts[i];
            group->interactable = _preStartGroupsInteractable[i];
        } else {
            SetGroup(group, true);
        }
    }
    // Cleared even when the sizes did not match, so the next hide takes a new snapshot.
    _preStartElementsToggled = false;
}

void UIElementsController::ToggleAppStartState(bool appStartedState) {
    // Recorded even when automatic toggling is off, because
    // ToggleAllTheMenusButKeyboardRelatedAppStateToggled chooses its set of elements by it.
    _appStarted = appStartedState;
    if (!_autoToggleElementsOnAppStartedStateChange) return;
    ToggleAllTheMenusButKeyboardRelatedPreStartApp(!appStartedState);
    ToggleAllTheMenusButKeyboardRelatedPostStartApp(appStartedState);
    // A scene without an interests panel has none to hide; only an explicit toggle is told.
    if (appStartedState && _interestsPanel_parent) ToggleInterestsPanelItems(false);
}

void UIElementsController::ToggleAllTheMenusButKeyboardRelatedAppStateToggled(bool state) {
    if (_appStarted) {
        ToggleAllTheMenusButKeyboardRelatedPostStartApp(state);
    } else {
        ToggleAllTheMenusButKeyboardRelatedPreStartApp(state);
    }
}

// Ignores _appStarted: passing true after the start also brings back the pre-start elements, which
// the AppStateToggled variant leaves alone.
void UIElementsController::ToggleAllTheMenusButKeyboardRelated(bool state) {
    ToggleAllTheMenusButKeyboardRelatedPostStartApp(state);
    ToggleAllTheMenusButKeyboardRelatedPreStartApp(state);
}

void UIElementsController::ToggleAllUIElements(bool state) {
    ToggleAllTheMenusButKeyboardRelatedPostStartApp(state);
    ToggleAllTheMenusButKeyboardRelatedPreStartApp(state);
    ToggleEmailInputElements(state);
}

void UIElementsController::ToggleEmailInputElements(bool state) {
    for (const Ref<SceneObject>& object : emailInputObjects) Show(object, state);
    SetGroup(emailInputCanvasGroup, state);
    if (showKeyboard) showKeyboard(state);
    // The warning is hidden in both directions, so opening the e-mail entry does not show one left
    // from an earlier input.
    ToggleBadlyFormattedEmailWarningWindow(false);
}

void UIElementsController::ToggleInterestsPanelItems(bool state) {
    if (!_interestsPanel_parent) {
        Log::Warning("ToggleInterestsPanelItems failed, _interestsPanel_parent is null");
        return;
    }
    _interestsPanel_parent->SetActive(state);
}

void UIElementsController::ToggleNoEmailWindow(bool state) { Show(noEmailWindow, state); }

void UIElementsController::ToggleBadlyFormattedEmailWarningWindow(bool state) {
    Show(badlyFormattedEmailWarningWindow, state);
}

void UIElementsController::ToggleInterestsPanelSendButtonStatus(int requiredStatus) {
    // kNone passes this check and matches none of the comparisons below, so it hides all three
    // objects; 0 or 5 leaves them as they are.
    if (requiredStatus < kSend || requiredStatus > kNone) return;
    Show(sendButtonSend, requiredStatus == kSend);
    Show(sendButtonSending, requiredStatus == kSending);
    Show(sendButtonInactive, requiredStatus == kInactive);
}

// A null email means there is no record and leaves the panel unchanged, whereas an empty one is a
// record without an address and brings up the placeholder.
void UIElementsController::ShowInterests(const std::string* email, size_t interestCount) {
    if (!email) {
        Log::Warning("UpdateInterestsPanelItems has been called with a interests value of null");
        return;
    }
    if (email->empty()) {
        Show(emailPreviewPlaceholder, true);
        if (emailPreviewText) {
            emailPreviewText->text.clear();
            emailPreviewText->gameObject().SetActive(false);
        }
    } else {
        Show(emailPreviewPlaceholder, false);
        if (emailPreviewText) {
            emailPreviewText->text = *email;
            emailPreviewText->gameObject().SetActive(true);
        }
    }
    if (unsentLikesText) unsentLikesText->text = std::to_string(interestCount);
    // Sending needs both an address and at least one interest: 3 interests with an empty e-mail
    // give kInactive, 1 interest with an address gives kSend.
    ToggleInterestsPanelSendButtonStatus(interestCount == 0 || email->empty() ? kInactive : kSend);
}

// The header's template passes a null email when the record itself is null, so hasInterests is
// needed to log that case apart from a missing address.
void UIElementsController::EmailInputTarget(const std::string* email, bool hasInterests) {
    if (!hasInterests) {
        Log::Warning("UpdateEmailInputTarget failed interests object is null");
        return;
    }
    if (!email || email->empty()) {
        Log::Warning(std::string("UpdateEmailInputTarget failed interests email field is ") +
                     (email ? "empty" : "null"));
        return;
    }
    if (setKeyboardInputText) setKeyboardInputText(*email);
}

}  // namespace Lumo::Player
