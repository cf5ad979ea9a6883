// PrimitiveScriptedAnimation: the named visual states of a state button (Regular, Gaze, Hover,
// Active, Disabled, or custom ones), eased into over each state's duration. States of a type
// other than Custom are named after their type, so the button asks for them by type.
#pragma once

#include <string>

#include "gaze_ui/CustomStateAnimator.h"

namespace Lumo::UI::Animation::Custom {

class PrimitiveScriptedAnimation : public CustomStateAnimator<PrimitiveScriptedAnimationState> {
public:
    using CustomStateAnimator::ActivateState;
    // Custom activates the state of that name; any other type the state named after the type.
    void ActivateState(PrimitiveScriptedAnimationStatesTypes type, const std::string& name);

protected:
    const std::string& RegisterName(State& state) override;
    bool MayStart(const std::string& name) override;
    const char* KindName() const override { return "PrimitiveScriptedAnimation"; }
};

}  // namespace Lumo::UI::Animation::Custom
