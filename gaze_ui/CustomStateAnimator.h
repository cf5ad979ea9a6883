// CustomStateAnimator: the mechanism shared by the primitive and pin animations. It holds named
// states and runs at most one of them at a time: each frame, at the end of the frame, every
// change of the running state eases from its target's current value towards the state's value
// with a fraction that grows with the elapsed time and reaches 1 at animationDuration. Starting
// another state (or stopping) leaves the values where they are.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gaze_ui/CustomAnimationStates.h"
#include "platform/scene/Component.h"

namespace Lumo::UI::Animation::Custom {

template <class StateT>
class CustomStateAnimator : public Component {
public:
    using State = StateT;
    using ImageColorChange = Custom::ImageColorChange;
    using SpriteColorChange = Custom::SpriteColorChange;
    using RichTextColorChange = Custom::RichTextColorChange;
    using ActuatorChange = Custom::ActuatorChange;
    using ScaleChange = Custom::ScaleChange;
    using LocationChange = Custom::LocationChange;

    std::vector<StateT> states;

    // Stops the running state, if any, and starts the named one; an empty or unknown name does
    // nothing.
    void ActivateState(const std::string& name);
    void StopAllStates();
    bool IsAnimating() const { return routine_.IsRunning(); }
    // The state registered under that name, or null.
    StateT* FindState(const std::string& name);

    void Awake() override;

protected:
    // The name a state is registered under; may rename the state.
    virtual const std::string& RegisterName(StateT& state) { return state.Name; }
    // Whether a known state may start now; a refusal explains itself in the log.
    virtual bool MayStart(const std::string&) { return true; }
    virtual const char* KindName() const = 0;

private:
    Routine Animate(std::string name);

    std::map<std::string, size_t> dictionary_;
    RoutineHandle routine_;
};

}  // namespace Lumo::UI::Animation::Custom
