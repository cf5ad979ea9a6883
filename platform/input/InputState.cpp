#include "platform/input/InputState.h"

#include <algorithm>

namespace Lumo {

InputState& InputState::Current() {
    static InputState state;
    return state;
}

void InputState::BeginFrame() {
    for (auto& slot : keys_) slot &= kHeld;
    for (auto& slot : mouse_) slot &= kHeld;
    mouseMotion_ = {};
    scroll_ = 0;
}

void InputState::Reset() {
    *this = InputState();
}

void InputState::Change(unsigned char& slot, bool down) {
    const bool held = slot & kHeld;
    if (down == held)
        return;
    if (down) {
        slot = static_cast<unsigned char>(slot | kHeld | kPressed);
    } else {
        slot = static_cast<unsigned char>((slot & ~kHeld) | kReleased);
    }
}

void InputState::SetKey(Key key, bool down) {
    const auto index = static_cast<std::size_t>(key);
    if (key == Key::None || index >= kKeys)
        return;
    Change(keys_[index], down);
}

void InputState::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons)
        return;
    Change(mouse_[static_cast<std::size_t>(button)], down);
}

bool InputState::AnyKeyHeld() const {
    return std::any_of(keys_.begin(), keys_.end(), [](unsigned char s) { return (s & kHeld) != 0; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](unsigned char s) { return (s & kHeld) != 0; });
}

}  // namespace Lumo
