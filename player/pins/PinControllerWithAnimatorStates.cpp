/*
 * Shows a pin's condition as one state, chosen on each update from the lock, the gaze, the started
 * action and the visited flag. UpdateGazable picks the state and SetStateId passes changes on to
 * an animator and a scripted animation, either of which may be absent. When the gaze has lasted
 * long enough, activation queues the load of the target set.
 */
#include "player/pins/PinControllerWithAnimatorStates.h"

#include "gaze_ui/TeleportationPinScriptedAnimation.h"
#include "platform/ui/Animator.h"
#include "player/MultiMediaController.h"

namespace Lumo::Player {

const char* PinControllerWithAnimatorStates::StateName(AnimatorStates value) {
    switch (value) {
        case AnimatorStates::Regular:
            return "Regular";
        case AnimatorStates::Visited:
            return "Visited";
        case AnimatorStates::Gaze:
            return "Gaze";
        case AnimatorStates::Active:
            return "Active";
        case AnimatorStates::Locked:
            return "Locked";
        case AnimatorStates::LockedGazed:
            return "LockedGazed";
        case AnimatorStates::None:
            break;
    }
    return "";
}

void PinControllerWithAnimatorStates::SetStateId(AnimatorStates value) {
    // UpdateGazable asks for a state each time it runs, so an unchanged one stops here and is not
    // sent again.
    if (value == _StateId)
        return;
    _StateId = value;
    if (UI::Animator* a = animator.Get()) {
        // The animator gets the plain number for a locked state, Regular or Gaze, while the
        // scripted animation below is told the locked name.
        int sent = static_cast<int>(value);
        if (value == AnimatorStates::LockedGazed)
            sent = static_cast<int>(AnimatorStates::Gaze);
        else if (value == AnimatorStates::Locked)
            sent = static_cast<int>(AnimatorStates::Regular);
        a->SetInteger("State", sent);
    }
    if (auto* animation = ScriptedAnimation.Get()) {
        if (value == AnimatorStates::None)
            animation->StopAllStates();
        else
            animation->ActivateState(StateName(value));
    }
}

void PinControllerWithAnimatorStates::SetupGazable(const GazableModel& newModel) {
    GazableBase::SetupGazable(newModel);
    transitionToVideoID = model.transitionToID;
    auto destination = SetupDestinationLabels(*this, transitionToVideoID,
                                              {labelUIText, labelRichText, customUIText, customRichText},
                                              BlankLabel::HideLabel, shouldUseVideoAltName);
    if (destination && destination->gotVisited)
        thisSetWasAlreadyVisited = true;
}

void PinControllerWithAnimatorStates::UpdateGazable() {
    const bool gazed = state == GazableState::Active;
    // The order decides: a lock hides the other states and blocks dwelling, and a started action
    // wins over gaze and visited.
    if (videoIsLocked) {
        SetStateId(gazed ? AnimatorStates::LockedGazed : AnimatorStates::Locked);
        return;
    }
    if (state == GazableState::DidStartAction) {
        SetStateId(AnimatorStates::Active);
    } else if (gazed) {
        SetStateId(AnimatorStates::Gaze);
        if (!gazableGotActivated && DwellTimePassed())
            ActivateGazable();
    } else {
        SetStateId(thisSetWasAlreadyVisited ? AnimatorStates::Visited : AnimatorStates::Regular);
    }
}

void PinControllerWithAnimatorStates::OnStartGaze() {
    GazableBase::OnStartGaze();
    PlayGazeSound();
}

void PinControllerWithAnimatorStates::OnEndGaze() {
    GazableBase::OnEndGaze();
    PlayGazeOutSound();
}

void PinControllerWithAnimatorStates::ActivateGazable() {
    // Checked before the base call, so a locked pin starts nothing here whichever caller asks.
    if (videoIsLocked)
        return;
    GazableBase::ActivateGazable();
    // The action holds the target by value and does not touch the pin when it runs.
    const std::int32_t target = transitionToVideoID;
    StartAction([target] {
        if (MultiMediaController* media = MultiMediaController::instance())
            media->LoadSet(target, true);
    });
}

}  // namespace Lumo::Player
