/*
 * Runs a state's animations through one coroutine per direction. Start and Stop set the two keep
 * flags and launch Cycle on the actor; clearing the other direction's flag is what lets that
 * routine end, and the new one waits for it. Cycle ticks the animations listed in
 * ActiveAnimationsList and drops each as it finishes. The state must be owned by a shared_ptr,
 * since Start and Stop call shared_from_this.
 */
#include "gaze_ui/animation/ScriptedAnimationState.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Lumo::UI::Animation {

void State::Initialize(Component* defaultActor) {
    if (!actor)
        actor = Ref<Component>(defaultActor);
    if (Name.empty())
        Name = kDefaultName;
    ActiveAnimationsList.clear();
    for (size_t i = 0; i < Animations.size(); ++i) ActiveAnimationsList.push_back(i);
    for (ScriptedAnimation& animation : Animations) animation.Initialize();
    Halt();
}

void State::Halt() {
    shouldKeepForwardCycle = false;
    shouldKeepBackwardCycle = false;
    forwardRoutine.Stop();
    backwardRoutine.Stop();
    forwardRoutine = {};
    backwardRoutine = {};
}

void State::Start() {
    // A forward routine that has been told to stop but has not ended yet also turns a new Start
    // away.
    if (isActive || forwardRoutine.IsRunning())
        return;
    Component* runner = actor.Get();
    if (runner == nullptr) {
        Log::Warning("Scripted animator state '" + Name + "' can't start without an actor");
        return;
    }
    isActive = true;
    shouldKeepForwardCycle = true;
    shouldKeepBackwardCycle = false;
    forwardRoutine = runner->StartRoutine(Cycle(shared_from_this(), true));
    // An actor that cannot run routines now (inactive, disabled) leaves the state as it was, so
    // a later Start is not taken for a second one.
    if (!forwardRoutine.IsRunning()) {
        isActive = false;
        shouldKeepForwardCycle = false;
    }
}

void State::Stop() {
    if (!isActive || backwardRoutine.IsRunning())
        return;
    Component* runner = actor.Get();
    if (runner == nullptr) {
        Log::Warning("Scripted animator state '" + Name + "' can't stop without an actor");
        return;
    }
    isActive = false;
    shouldKeepForwardCycle = false;
    shouldKeepBackwardCycle = true;
    backwardRoutine = runner->StartRoutine(Cycle(shared_from_this(), false));
    if (!backwardRoutine.IsRunning())
        shouldKeepBackwardCycle = false;
}

Routine State::Cycle(std::shared_ptr<State> state, bool forward) {
    // A cycle removes what it finishes, so a list of another size is filled again: with three
    // animations, {} or {1} becomes {0, 1, 2}.
    if (state->ActiveAnimationsList.size() != state->Animations.size()) {
        state->ActiveAnimationsList.clear();
        for (size_t i = 0; i < state->Animations.size(); ++i) state->ActiveAnimationsList.push_back(i);
    }
    // A copy, because the other cycle clears its handle in the state as it ends.
    const RoutineHandle opposite = forward ? state->backwardRoutine : state->forwardRoutine;
    if (opposite.IsRunning())
        co_await WaitForRoutine(opposite);
    bool& keep = forward ? state->shouldKeepForwardCycle : state->shouldKeepBackwardCycle;
    while (keep) {
        co_await EndOfFrame();
        // The flag may have dropped during the wait; without this check one more tick would run in
        // the old direction.
        if (!keep)
            break;
        const float elapsed = Time().deltaTime;
        std::vector<size_t>& playing = state->ActiveAnimationsList;
        // Goes from the back so that an erase shifts only entries already visited.
        for (size_t i = playing.size(); i-- > 0;) {
            // The scene may have shortened the list of animations meanwhile.
            const size_t index = playing[i];
            if (index >= state->Animations.size() || state->Animations[index].Tick(elapsed, forward))
                playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    (forward ? state->forwardRoutine : state->backwardRoutine) = {};
}

}  // namespace Lumo::UI::Animation
