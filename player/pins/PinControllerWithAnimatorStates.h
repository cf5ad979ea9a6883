// PinControllerWithAnimatorStates: a teleportation pin whose look is a named visual state
// ("Regular", "Visited", "Gaze", "Active", "Locked", "LockedGazed") played by an animator, a
// scripted pin animation, or both. A locked pin shows its locked states and never acts.
#pragma once

#include <cstdint>

#include "player/pins/GazableBase.h"
#include "player/pins/PinDestination.h"

namespace Lumo::UI {
class RichText;
class Text;
}  // namespace Lumo::UI
namespace Lumo::UI::Animation::Custom {
class TeleportationPinScriptedAnimation;
}

namespace Lumo::Player {

class PinControllerWithAnimatorStates : public GazableBase {
public:
    enum class AnimatorStates : std::int32_t {
        None = -1,
        Regular = 0,
        Visited = 1,
        Gaze = 2,
        Active = 3,
        Locked = 4,
        LockedGazed = 5
    };

    std::int32_t transitionToVideoID = 0;
    Ref<UI::Text> labelUIText;
    Ref<UI::Text> customUIText;
    Ref<UI::RichText> labelRichText;
    Ref<UI::RichText> customRichText;
    Ref<UI::Animation::Custom::TeleportationPinScriptedAnimation> ScriptedAnimation;
    // Scene-set.
    bool shouldUseVideoAltName = false;
    bool videoIsLocked = false;

    AnimatorStates StateId() const { return _StateId; }
    // A new value goes to the animator as "State" (the locked states as their unlocked
    // counterparts) and to the scripted animation by name.
    void SetStateId(AnimatorStates value);

    void SetupGazable(const GazableModel& newModel) override;
    void UpdateGazable() override;
    void OnStartGaze() override;
    void OnEndGaze() override;
    void ActivateGazable() override;

    // "Regular", "Visited", ... ; empty for None.
    static const char* StateName(AnimatorStates value);

private:
    AnimatorStates _StateId = AnimatorStates::None;
};

}  // namespace Lumo::Player
