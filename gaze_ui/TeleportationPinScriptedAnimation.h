// TeleportationPinScriptedAnimation: the named visual states of a pin ("Regular", "Visited",
// "Gaze", "Active", "Locked", "LockedGazed"), eased into over each state's duration. The pin
// asks for the state named after its pin state, or stops the animation.
#pragma once

#include "gaze_ui/CustomStateAnimator.h"

namespace Lumo::UI::Animation::Custom {

class TeleportationPinScriptedAnimation : public CustomStateAnimator<TeleportationPinScriptedAnimationState> {
protected:
    const char* KindName() const override { return "TeleportationPinScriptedAnimation"; }
};

}  // namespace Lumo::UI::Animation::Custom
