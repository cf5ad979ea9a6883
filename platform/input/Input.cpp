#include "platform/input/Input.h"

#include <string>

#include "platform/core/Log.h"

namespace Lumo {

float Input::GetAxis(std::string_view axisName) {
    const InputState& state = InputState::Current();
    if (axisName == "Mouse X")
        return state.mouseMotion().x * kMouseAxisSensitivity;
    if (axisName == "Mouse Y")
        return state.mouseMotion().y * kMouseAxisSensitivity;
    if (axisName == "Mouse ScrollWheel")
        return state.scroll();
    Log::Error("Input axis '" + std::string(axisName) + "' is not set up");
    return 0;
}

}  // namespace Lumo
