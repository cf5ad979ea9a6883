// GazeUIButtonWithStates: a gaze button that shows visual states. Each state (Regular, Gaze,
// Hover, Active, Disabled) has a list of objects shown in it, a boolean parameter of an optional
// animation state machine, and an optional primitive state animation. The button rests in its
// main state, shows Gaze while looked at and Active once it fired; leaving returns it to the
// main state, except that a fired button stays Active unless told to reset.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Animator.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/PrimitiveScriptedAnimation.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::UI {

enum class GazeUIButtonState : std::int32_t {
    None = 0,
    Regular = 1,
    Gaze = 2,
    Hover = 3,
    Active = 4,
    Disabled = 5
};

class GazeUIButtonWithStates : public GazeUIButton {
public:
    using ObjectList = std::vector<Ref<SceneObject>>;

    bool ResetToMainStateAfterActivation = false;
    ObjectList RegularStateObjects;
    ObjectList GazeStateObjects;
    ObjectList HoverStateObjects;
    ObjectList ActiveStateObjects;
    ObjectList DisabledStateObjects;
    Ref<UI::Animator> ButtonAnimator;
    Ref<Animation::Custom::PrimitiveScriptedAnimation> PrimitiveScriptedAnimation;

    GazeUIButtonState MainState() const { return _mainState; }
    // Only stores it; the button shows it the next time it returns to its main state.
    void SetMainState(GazeUIButtonState state) { _mainState = state; }
    GazeUIButtonState GetGazeUIButtonState() const { return _gazeUIButtonState; }
    // A different state is shown at once.
    void SetGazeUIButtonState(GazeUIButtonState state);
    bool OnStartInitializationComplete() const { return onStartInitializationComplete_; }

    void ResetToMainState() { GoTo(_mainState); }
    void ResetInSeconds(float secs);
    // Shows the current state again.
    void UpdateStateObjects();

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void TriggerGaze() override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void GoTo(GazeUIButtonState state);
    const ObjectList* ListOf(GazeUIButtonState state) const;

    GazeUIButtonState _mainState = GazeUIButtonState::Regular;
    GazeUIButtonState _gazeUIButtonState = GazeUIButtonState::None;
    bool onStartInitializationComplete_ = false;
};

}  // namespace Lumo::UI
