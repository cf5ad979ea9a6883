/*
 * Ties the typed states of a button's animation to plain string names. RegisterName and the typed
 * ActivateState both take the name from PrimitiveScriptedAnimationStatesTypeName, so a state
 * registered under a type is asked for by the same string. MayStart answers whether a named state
 * may begin on the object as it is now.
 */
#include "gaze_ui/PrimitiveScriptedAnimation.h"

#include "platform/core/Log.h"

namespace Lumo::UI::Animation::Custom {

const char* PrimitiveScriptedAnimationStatesTypeName(PrimitiveScriptedAnimationStatesTypes type) {
    switch (type) {
        case PrimitiveScriptedAnimationStatesTypes::Regular:
            return "Regular";
        case PrimitiveScriptedAnimationStatesTypes::Gaze:
            return "Gaze";
        case PrimitiveScriptedAnimationStatesTypes::Hover:
            return "Hover";
        case PrimitiveScriptedAnimationStatesTypes::Active:
            return "Active";
        case PrimitiveScriptedAnimationStatesTypes::Disabled:
            return "Disabled";
        default:
            return "Custom";
    }
}

const std::string& PrimitiveScriptedAnimation::RegisterName(State& state) {
    // Overwrites whatever name a typed state carried: one of type Gaze becomes "Gaze". Only a
    // Custom state keeps its own.
    if (state.Type != PrimitiveScriptedAnimationStatesTypes::Custom) {
        state.Name = PrimitiveScriptedAnimationStatesTypeName(state.Type);
    }
    return state.Name;
}

bool PrimitiveScriptedAnimation::MayStart(const std::string& name) {
    // A disabled animation on an active object simply does not play.
    if (gameObject().activeInHierarchy())
        return IsActiveAndEnabled();
    Log::Warning("PrimitiveScriptedAnimation on '" + gameObject().name() + "' can't activate state '" + name +
                 "' because its object is inactive");
    return false;
}

void PrimitiveScriptedAnimation::ActivateState(PrimitiveScriptedAnimationStatesTypes type,
                                               const std::string& name) {
    // The name argument counts for Custom alone and is ignored for the other types.
    if (type == PrimitiveScriptedAnimationStatesTypes::Custom) {
        ActivateState(name);
    } else {
        ActivateState(std::string(PrimitiveScriptedAnimationStatesTypeName(type)));
    }
}

}  // namespace Lumo::UI::Animation::Custom
