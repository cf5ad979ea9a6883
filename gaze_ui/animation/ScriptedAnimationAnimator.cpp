/*
 * Looks states up by name and passes starts and stops on to them. The lookups go through
 * EnsureDictionary, which readies the listed states once. The dictionary and the states list share
 * the same objects and have to change together. Each key is a copy of the name at entry, so a
 * state's Name must stay as it is while the state is held here.
 */
#include "gaze_ui/animation/ScriptedAnimationAnimator.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Lumo::UI::Animation {

void ScriptedAnimationAnimator::Awake() {
    EnsureDictionary();
}

void ScriptedAnimationAnimator::EnsureDictionary() {
    if (built_)
        return;
    built_ = true;
    if (!actor)
        actor = Ref<Component>(this);
    // Null entries go first, since the loop below dereferences each one.
    std::erase(states, nullptr);
    for (const std::shared_ptr<State>& state : states) {
        // Initialize has to come before the entry because it names an unnamed state: two unnamed
        // ones would collide below. emplace keeps the first entry, so the later state stays in the
        // list but can't be reached by name.
        state->Initialize(Actor());
        if (!dictionary_.emplace(state->Name, state).second) {
            Log::Error("ScriptedAnimationAnimator on '" + gameObject().name() + "' has two states named '" +
                       state->Name + "'; the later one is ignored");
        }
    }
}

std::shared_ptr<State> ScriptedAnimationAnimator::FindState(const std::string& name) {
    EnsureDictionary();
    auto it = dictionary_.find(name);
    return it == dictionary_.end() ? nullptr : it->second;
}

void ScriptedAnimationAnimator::ActivateState(const std::string& name) {
    if (name.empty()) {
        Log::Warning("ScriptedAnimator ActivateState(string StateName),\nGiven StateName is null or empty");
        return;
    }
    const std::shared_ptr<State> state = FindState(name);
    if (!state) {
        Log::Warning("Tried to activate State *" + name + "* But it's not in states list");
        return;
    }
    // The others play backward in routines of their own while the new state plays forward; a state
    // that isn't active ignores the Stop.
    if (forceSingleState) {
        for (const auto& [otherName, other] : dictionary_) {
            if (other != state)
                other->Stop();
        }
    }
    state->Start();
}

void ScriptedAnimationAnimator::DeactivateState(const std::string& name) {
    if (name.empty()) {
        Log::Warning("ScriptedAnimator DeactivateState(string StateName),\nGiven StateName is null or empty");
        return;
    }
    const std::shared_ptr<State> state = FindState(name);
    if (!state) {
        Log::Warning("Tried to deactivate State *" + name + "* But it's not in states list");
        return;
    }
    state->Stop();
}

void ScriptedAnimationAnimator::AddState(std::shared_ptr<State> state) {
    if (!state) {
        Log::Warning("Tried to Add State To Scripted Animator but given State is null");
        return;
    }
    EnsureDictionary();
    state->Initialize(Actor());
    // Checked after Initialize, which may have just given the state the default name.
    if (dictionary_.count(state->Name) > 0) {
        Log::Warning("Tried to Add State To Scripted Animator but a state named *" + state->Name +
                     "* is already in it");
        return;
    }
    dictionary_.emplace(state->Name, state);
    states.push_back(std::move(state));
}

void ScriptedAnimationAnimator::RemoveState(const std::string& name) {
    if (name.empty()) {
        Log::Warning("Tried to remove scripted animator state but given statename is null");
        return;
    }
    EnsureDictionary();
    auto it = dictionary_.find(name);
    if (it == dictionary_.end()) {
        Log::Warning("Tried to remove scripted animator state but given state is not found in dictionary");
        return;
    }
    // This copy keeps the state alive for Halt once both the dictionary and the list have let go
    // of it.
    const std::shared_ptr<State> state = it->second;
    dictionary_.erase(it);
    std::erase(states, state);
    // Nothing could stop it by name any more.
    state->Halt();
}

void ScriptedAnimationAnimator::RemoveState(const std::shared_ptr<State>& state) {
    if (!state) {
        Log::Warning("Tried to remove scripted animator state but givenState is null");
        return;
    }
    if (state->Name.empty()) {
        Log::Warning("Tried to remove scripted animator state but givenState.Name is null or Empty");
        return;
    }
    RemoveState(state->Name);
}

}  // namespace Lumo::UI::Animation
