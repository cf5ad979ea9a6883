/*
 * Registers the states by name on waking and plays one of them in a single routine. Activation
 * checks the name, asks the subclass for leave, stops the running routine and starts a new one,
 * which drops dead changes, resets the per-activation data and then steps all changes once a frame
 * until the duration is reached. Names map to positions in the states list, so a state is looked
 * up afresh after each wait rather than held by pointer.
 */
#include "gaze_ui/CustomStateAnimator.h"

#include <algorithm>

#include "gaze_ui/animation/Lerp.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Lumo::UI::Animation::Custom {

namespace {

template <class Change>
void DropMissing(std::vector<Change>& changes) {
    std::erase_if(changes, [](const Change& c) { return c.ContainsNullRefferance(); });
}

template <class StateT>
bool HasNoChanges(const StateT& s) {
    return s.imageColors.empty() && s.spriteColors.empty() && s.richTexts.empty() && s.activeStates.empty() &&
           s.scaleTransitions.empty() && s.locationTransitions.empty();
}

// The current value is itself the start of each step, so progress compounds: from 0 towards 1 at
// fractions 0.25, 0.5, 0.75 and 1 the value goes 0.25, 0.625, about 0.906 and 1.
template <class Change>
void EaseColor(Change& change, Color& current, float t) {
    if (current != change.NewColor)
        current = Lerp(current, change.NewColor, t);
}

// One easing step at fraction t. Targets may have gone since the state was cleaned; those are
// skipped.
template <class StateT>
void Step(StateT& s, float t) {
    for (auto& c : s.imageColors) {
        if (Image* image = c.TargetImage.Get())
            EaseColor(c, image->color, t);
    }
    for (auto& c : s.spriteColors) {
        if (UI::SpriteRenderer* sprite = c.TargetSprite.Get())
            EaseColor(c, sprite->color, t);
    }
    for (auto& c : s.richTexts) {
        if (auto* text = c.TargetText.Get())
            EaseColor(c, text->color, t);
    }
    for (auto& c : s.activeStates) {
        SceneObject* target = c.Target.Get();
        // Once switched, an object is left alone for the rest of the activation, even if other
        // code switches it back.
        if (c.isDone || target == nullptr)
            continue;
        // A target that already has the wanted state is looked at again next step.
        if (target->activeSelf() != c.newState) {
            target->SetActive(c.newState);
            c.isDone = true;
        }
    }
    for (auto& c : s.scaleTransitions) {
        SceneObject* target = c.Target.Get();
        if (target == nullptr)
            continue;
        Vector3& scale = target->transform.localScale;
        Vector3 goal = c.NewScale;
        if (c.shouldMultiply) {
            // The goal is fixed at the first step; multiplying the already eased scale again in
            // each frame would make it run away.
            if (!c.hasMultipliedScale) {
                c.multipliedScale = {scale.x * c.NewScale.x, scale.y * c.NewScale.y, scale.z * c.NewScale.z};
                c.hasMultipliedScale = true;
            }
            goal = c.multipliedScale;
        }
        if (scale != goal)
            scale = Lerp(scale, goal, t);
    }
    for (auto& c : s.locationTransitions) {
        RectTransform* target = c.Target.Get();
        if (target == nullptr)
            continue;
        if (target->anchoredPosition != c.newLocation) {
            target->anchoredPosition = Lerp(target->anchoredPosition, c.newLocation, t);
        }
    }
}

}  // namespace

template <class StateT>
void CustomStateAnimator<StateT>::Awake() {
    dictionary_.clear();
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string& name = RegisterName(states[i]);
        // The first state of a name wins, since emplace leaves an existing entry as it is.
        if (!dictionary_.emplace(name, i).second) {
            Log::Error(std::string(KindName()) + " on '" + gameObject().name() + "' has two states named '" +
                       name + "'; the later one is ignored");
        }
    }
}

template <class StateT>
StateT* CustomStateAnimator<StateT>::FindState(const std::string& name) {
    auto it = dictionary_.find(name);
    // The list may have shrunk since the names were registered, so the stored position is checked
    // before use.
    if (it == dictionary_.end() || it->second >= states.size())
        return nullptr;
    return &states[it->second];
}

template <class StateT>
void CustomStateAnimator<StateT>::ActivateState(const std::string& name) {
    if (name.empty() || dictionary_.find(name) == dictionary_.end())
        return;
    // Leave is asked before the running state is stopped, so a refusal lets that state play on.
    if (!MayStart(name))
        return;
    routine_.Stop();
    routine_ = StartRoutine(Animate(name));
}

template <class StateT>
void CustomStateAnimator<StateT>::StopAllStates() {
    routine_.Stop();
    routine_ = {};
}

// The name is taken by value because the routine outlives the call, and the caller's string may be
// gone after the first wait.
template <class StateT>
Routine CustomStateAnimator<StateT>::Animate(std::string name) {
    StateT* state = FindState(name);
    if (state == nullptr) {
        routine_ = {};
        co_return;
    }
    // Cleaning happens once per state; targets that vanish later are skipped in Step.
    if (!state->isNullFree) {
        DropMissing(state->imageColors);
        DropMissing(state->spriteColors);
        DropMissing(state->richTexts);
        DropMissing(state->activeStates);
        DropMissing(state->scaleTransitions);
        DropMissing(state->locationTransitions);
        state->isNullFree = true;
    }
    // Without the reset, a second activation would switch no objects and reuse the old scale goal.
    // With it, a multiplying change of 2 takes a scale of 1 to 2, and the next activation takes it
    // to 4.
    for (auto& c : state->activeStates) c.ResetInnerVariables();
    for (auto& c : state->scaleTransitions) c.ResetInnerVariables();
    if (HasNoChanges(*state)) {
        routine_ = {};
        co_return;
    }
    float elapsed = 0;
    while (true) {
        // The states list belongs to the scene; look the state up again after each wait.
        state = FindState(name);
        if (state == nullptr)
            break;
        elapsed += Time().deltaTime;
        // A duration of zero makes the first step the last one, so the division below is never
        // reached with zero. The final step uses exactly 1 to land on the goal, however far the
        // frame overshot.
        const bool last = elapsed >= state->animationDuration;
        Step(*state, last ? 1.0f : elapsed / state->animationDuration);
        if (last)
            break;
        co_await EndOfFrame();
    }
    routine_ = {};
}

// The member bodies are visible only here, so each state type in use needs its own instantiation.
template class CustomStateAnimator<PrimitiveScriptedAnimationState>;
template class CustomStateAnimator<TeleportationPinScriptedAnimationState>;

}  // namespace Lumo::UI::Animation::Custom
