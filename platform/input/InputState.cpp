/*
 * Keeps what the backend reports as per-frame state. Keys and mouse buttons share one scheme, a
 * byte of held, pressed and released bits edited by Change(), while touches sit in a list whose
 * phases advance. BeginFrame() has to run before the frame's reports, because it wipes the
 * one-frame parts and leaves the lasting ones: held bits, pointer position, unfinished touches and
 * focus.
 */
#include "platform/input/InputState.h"

#include <algorithm>

namespace Lumo {

InputState& InputState::Current() {
    static InputState state;
    return state;
}

void InputState::BeginFrame() {
    // Masking drops the edge bits: a slot at 3 (held and pressed) becomes 1, and one at 4
    // (released) becomes 0.
    for (auto& slot : keys_) slot &= kHeld;
    for (auto& slot : mouse_) slot &= kHeld;
    mouseMotion_ = {};
    scroll_ = 0;
    focusChanged_ = false;
    inputString_.clear();
    // Finished touches leave here and not in EndTouch(), so queries can still see the final phase
    // during the frame that reported it.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }
}

int InputState::touchCount() const {
    const int withPositions = static_cast<int>(touches_.size());
    return withPositions > touchCount_ ? withPositions : touchCount_;
}

void InputState::BeginTouch(int fingerId, Vector2 position) {
    // Finished touches are passed over, so a finger that lifts and lands again within one frame
    // gets a second entry with the same id.
    for (const Touch& touch : touches_) {
        if (touch.fingerId == fingerId && touch.phase != TouchPhase::Ended &&
            touch.phase != TouchPhase::Canceled) {
            MoveTouch(fingerId, position);
            return;
        }
    }
    touches_.push_back(
        {.fingerId = fingerId, .position = position, .deltaPosition = {}, .phase = TouchPhase::Began});
}

void InputState::MoveTouch(int fingerId, Vector2 position) {
    for (Touch& touch : touches_) {
        if (touch.fingerId != fingerId || touch.phase == TouchPhase::Ended ||
            touch.phase == TouchPhase::Canceled)
            continue;
        // Several moves in one frame add up: x going from 10 to 14 to 20 gives 4 + 6 = 10.
        touch.deltaPosition = touch.deltaPosition + (position - touch.position);
        touch.position = position;
        // A touch that began in this frame stays Began, so the press is not missed.
        if (touch.phase != TouchPhase::Began)
            touch.phase = TouchPhase::Moved;
        return;
    }
}

void InputState::EndTouch(int fingerId, bool canceled) {
    for (Touch& touch : touches_) {
        if (touch.fingerId != fingerId || touch.phase == TouchPhase::Ended ||
            touch.phase == TouchPhase::Canceled)
            continue;
        touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        return;
    }
}

void InputState::SetFocus(bool focused) {
    if (focused == focused_)
        return;
    focused_ = focused;
    focusChanged_ = true;
}

void InputState::Reset() {
    *this = InputState();
}

void InputState::Change(unsigned char& slot, bool down) {
    const bool held = slot & kHeld;
    // A repeated report of the same state sets no edge, so a held key is not pressed twice.
    if (down == held)
        return;
    if (down) {
        slot = static_cast<unsigned char>(slot | kHeld | kPressed);
    } else {
        // The pressed bit survives a release in the same frame: 0 becomes 3 on the press and 6
        // here, which reads as pressed and released but not held.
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
