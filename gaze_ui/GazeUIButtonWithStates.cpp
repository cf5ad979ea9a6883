/*
 * Maps one current state onto object lists, a scripted animation and animator flags. Pointer and
 * trigger handlers pair the base button's dwell behaviour with a state change, and those changes
 * go through GoTo, which refreshes the visuals only when the state differs. Start, enabling and
 * disabling bring the button back to its main state.
 */
#include "gaze_ui/GazeUIButtonWithStates.h"

#include <string>

namespace Lumo::UI {

namespace {
// UpdateStateObjects dereferences ListOf for each entry without a check, so only states that have
// a list may stand here.
constexpr GazeUIButtonState kShownStates[] = {GazeUIButtonState::Regular, GazeUIButtonState::Gaze,
                                              GazeUIButtonState::Hover, GazeUIButtonState::Active,
                                              GazeUIButtonState::Disabled};
}  // namespace

const GazeUIButtonWithStates::ObjectList* GazeUIButtonWithStates::ListOf(GazeUIButtonState state) const {
    switch (state) {
        case GazeUIButtonState::Regular:
            return &RegularStateObjects;
        case GazeUIButtonState::Gaze:
            return &GazeStateObjects;
        case GazeUIButtonState::Hover:
            return &HoverStateObjects;
        case GazeUIButtonState::Active:
            return &ActiveStateObjects;
        case GazeUIButtonState::Disabled:
            return &DisabledStateObjects;
        default:
            // None, or a number outside the enum, has no list; UpdateStateObjects then leaves the
            // objects and the scripted animation as they are.
            return nullptr;
    }
}

void GazeUIButtonWithStates::UpdateStateObjects() {
    const GazeUIButtonState shown = _gazeUIButtonState;
    if (const ObjectList* own = ListOf(shown)) {
        // Others first, so an object listed in two states ends up shown.
        for (GazeUIButtonState other : kShownStates) {
            if (other == shown)
                continue;
            for (const auto& object : *ListOf(other)) {
                if (SceneObject* o = object.Get())
                    o->SetActive(false);
            }
        }
        for (const auto& object : *own) {
            if (SceneObject* o = object.Get())
                o->SetActive(true);
        }
        if (auto* animation = PrimitiveScriptedAnimation.Get()) {
            // The state passes by number, Gaze as 2 for example, so both enums have to number the
            // states alike.
            animation->ActivateState(
                static_cast<Animation::Custom::PrimitiveScriptedAnimationStatesTypes>(shown), std::string());
        }
    }
    // Outside the list check on purpose of None as well: in that state all five flags become
    // false.
    if (UI::Animator* animator = ButtonAnimator.Get()) {
        animator->SetBool("RegularState", shown == GazeUIButtonState::Regular);
        animator->SetBool("GazeState", shown == GazeUIButtonState::Gaze);
        animator->SetBool("HoverState", shown == GazeUIButtonState::Hover);
        animator->SetBool("ActiveState", shown == GazeUIButtonState::Active);
        animator->SetBool("DisabledState", shown == GazeUIButtonState::Disabled);
    }
}

void GazeUIButtonWithStates::SetGazeUIButtonState(GazeUIButtonState state) {
    GoTo(state);
}

void GazeUIButtonWithStates::GoTo(GazeUIButtonState state) {
    // Setting the shown state again does nothing, so after editing the object lists call
    // UpdateStateObjects directly.
    if (_gazeUIButtonState == state)
        return;
    _gazeUIButtonState = state;
    UpdateStateObjects();
}

void GazeUIButtonWithStates::ResetInSeconds(float secs) {
    // The main state is read when the delay ends, so a SetMainState made meanwhile counts.
    Invoke("ResetToMainState", secs, [this] { ResetToMainState(); });
}

void GazeUIButtonWithStates::Start() {
    // References set in the scene win; only empty ones are looked up on this object.
    if (!ButtonAnimator)
        ButtonAnimator = Ref<UI::Animator>(GetComponent<UI::Animator>());
    if (!PrimitiveScriptedAnimation) {
        PrimitiveScriptedAnimation = Ref<Animation::Custom::PrimitiveScriptedAnimation>(
            GetComponent<Animation::Custom::PrimitiveScriptedAnimation>());
    }
    onStartInitializationComplete_ = true;
    // The state begins as None, so even a Regular main state counts as a change and is shown. A
    // state set before Start is replaced here.
    GoTo(_mainState);
}

void GazeUIButtonWithStates::OnEnable() {
    // Skipped until Start has filled in the animator references.
    if (onStartInitializationComplete_)
        GoTo(_mainState);
}

void GazeUIButtonWithStates::OnDisable() {
    GoTo(_mainState);
    GazeUIButton::OnDisable();
}

void GazeUIButtonWithStates::OnPointerEnter(PointerEventData& eventData) {
    GazeUIButton::OnPointerEnter(eventData);
    GoTo(GazeUIButtonState::Gaze);
}

void GazeUIButtonWithStates::OnPointerExit(PointerEventData& eventData) {
    GazeUIButton::OnPointerExit(eventData);
    // With the reset flag off, a fired button stays Active after the gaze leaves, while one left
    // in Gaze goes back to the main state.
    if (ResetToMainStateAfterActivation || _gazeUIButtonState != GazeUIButtonState::Active)
        GoTo(_mainState);
}

void GazeUIButtonWithStates::OnPointerClick(PointerEventData& eventData) {
    GazeUIButton::OnPointerClick(eventData);
}

void GazeUIButtonWithStates::TriggerGaze() {
    // The state objects switch before the listeners run.
    GoTo(GazeUIButtonState::Active);
    GazeUIButton::TriggerGaze();
}

}  // namespace Lumo::UI
