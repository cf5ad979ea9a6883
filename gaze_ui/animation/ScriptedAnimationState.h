// State: a named set of scripted animations that a ScriptedAnimationAnimator starts and stops
// as one. Starting plays its animations forward, one tick per frame at the end of the frame, on
// the animator's actor; stopping plays them backward. Each direction has one routine, which
// runs until the other direction is asked for, and waits for the other one to end before it
// ticks, so the two never tick in the same frame.
//
// States are shared: the animator's list and dictionary and the state's running routines hold
// the same object, so a routine never outlives the state it ticks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gaze_ui/animation/ScriptedAnimation.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace Lumo::UI::Animation {

class State : public std::enable_shared_from_this<State> {
public:
    static constexpr const char* kDefaultName = "Scripted Animator State";

    std::string Name;
    std::vector<ScriptedAnimation> Animations;

    // Run time.
    bool isActive = false;
    RoutineHandle forwardRoutine;
    RoutineHandle backwardRoutine;
    bool shouldKeepForwardCycle = false;
    bool shouldKeepBackwardCycle = false;
    Ref<Component> actor;
    // Indices into Animations of the animations still playing in the current cycle.
    std::vector<size_t> ActiveAnimationsList;

    // Takes the actor unless the state has one, names an unnamed state, readies every
    // animation and ends any routine of an earlier life.
    void Initialize(Component* defaultActor);
    // Plays forward; nothing when already active or still playing forward.
    void Start();
    // Plays backward; nothing when not active or already playing backward.
    void Stop();
    // Ends both routines without playing anything more (the state left its animator).
    void Halt();

private:
    static Routine Cycle(std::shared_ptr<State> state, bool forward);
};

}  // namespace Lumo::UI::Animation
