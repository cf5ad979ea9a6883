// The named states of the primitive (state button) and pin animations: how long the easing
// lasts and which changes it makes. The primitive states also carry a type, whose name becomes
// the state's name for every type but Custom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gaze_ui/CustomAnimationChanges.h"

namespace Lumo::UI::Animation::Custom {

// The same numbers as the state buttons' GazeUIButtonState.
enum class PrimitiveScriptedAnimationStatesTypes : std::int32_t {
    Custom = 0,
    Regular = 1,
    Gaze = 2,
    Hover = 3,
    Active = 4,
    Disabled = 5
};

// "Regular", "Gaze", ...; "Custom" for Custom and for numbers outside the enumeration.
const char* PrimitiveScriptedAnimationStatesTypeName(PrimitiveScriptedAnimationStatesTypes type);

struct PrimitiveScriptedAnimationState {
    std::string Name;
    PrimitiveScriptedAnimationStatesTypes Type = PrimitiveScriptedAnimationStatesTypes::Custom;
    float animationDuration = 0;
    std::vector<ImageColorChange> imageColors;
    std::vector<SpriteColorChange> spriteColors;
    std::vector<RichTextColorChange> richTexts;
    std::vector<ActuatorChange> activeStates;
    std::vector<ScaleChange> scaleTransitions;
    std::vector<LocationChange> locationTransitions;
    // Set once the changes whose targets are gone have been dropped.
    bool isNullFree = false;
};

struct TeleportationPinScriptedAnimationState {
    std::string Name;
    float animationDuration = 0;
    std::vector<ImageColorChange> imageColors;
    std::vector<SpriteColorChange> spriteColors;
    std::vector<RichTextColorChange> richTexts;
    std::vector<ActuatorChange> activeStates;
    std::vector<ScaleChange> scaleTransitions;
    std::vector<LocationChange> locationTransitions;
    bool isNullFree = false;
};

}  // namespace Lumo::UI::Animation::Custom
