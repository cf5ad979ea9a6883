/*
 * Answers queries by touch index or axis name from the current input state, with a default value
 * when nothing matches.
 */
#include "platform/input/Input.h"

#include <string>

#include "platform/core/Log.h"

namespace Lumo {

Touch Input::GetTouch(int index) {
    const std::vector<Touch>& all = touches();
    if (index < 0 || static_cast<size_t>(index) >= all.size())
        return {};
    return all[static_cast<size_t>(index)];
}

float Input::GetAxis(std::string_view axisName) {
    const InputState& state = InputState::Current();
    if (axisName == "Mouse X")
        return state.mouseMotion().x * kMouseAxisSensitivity;
    if (axisName == "Mouse Y")
        return state.mouseMotion().y * kMouseAxisSensitivity;
    // Returned as it is; only the two motion axes are scaled.
    if (axisName == "Mouse ScrollWheel")
        return state.scroll();
    // An unknown name is logged on every call and reads as 0, like an axis at rest.
    Log::Error("Input axis '" + std::string(axisName) + "' is not set up");
    return 0;
}

}  // namespace Lumo
