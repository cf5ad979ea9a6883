// ScriptedAnimationAnimator: the scene component that holds named animation states and starts
// and stops them by name, as the scene's UI notifications ask (a button's gaze starts "Gaze",
// its exit stops it). The states' routines run on the actor, the animator itself unless another
// component is set; with forceSingleState, starting a state stops every other one.
//
// Names are looked up in a dictionary built from `states` when the animator is created (or at
// the first call, if that comes earlier). Empty and unknown names are logged as warnings and
// change nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gaze_ui/animation/ScriptedAnimationState.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI::Animation {

class ScriptedAnimationAnimator : public Component {
public:
    // Carried with the component; nothing reads it.
    bool isEnabled = true;
    Ref<Component> actor;
    bool forceSingleState = false;
    std::vector<std::shared_ptr<State>> states;

    Component* Actor() { return actor ? actor.Get() : this; }

    void ActivateState(const std::string& name);
    void DeactivateState(const std::string& name);
    void AddState(std::shared_ptr<State> state);
    void RemoveState(const std::string& name);
    void RemoveState(const std::shared_ptr<State>& state);
    // The state of that name, or null.
    std::shared_ptr<State> FindState(const std::string& name);

    void Awake() override;

private:
    void EnsureDictionary();

    std::map<std::string, std::shared_ptr<State>> dictionary_;
    bool built_ = false;
};

}  // namespace Lumo::UI::Animation
