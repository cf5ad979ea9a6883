/*
 * Turns each frame's touch or mouse input into pointer data and feeds it through the press, move,
 * drag and scroll steps. Process tries the touches first and falls back to the mouse only when
 * there are none. For each pointer the position, motion and raycast are brought up to date before
 * any step runs, because the steps read them from the shared pointer data. Mouse pointers keep
 * their data between frames, while a finger's data is dropped when it lifts.
 */
#include "platform/ui/StandaloneInputModule.h"

#include "platform/input/Input.h"

namespace Lumo::UI {

void MouseState::SetButtonState(PointerButton button, FramePressState state, PointerEventData& data) {
    ButtonState& slot = buttons_[static_cast<size_t>(button)];
    slot.button = button;
    // Only the address of the data is kept, so the pointer data must outlive the use of this slot.
    slot.buttonState = state;
    slot.buttonData = &data;
}

FramePressState StandaloneInputModule::StateForMouseButton(int buttonId) {
    const bool pressed = Input::GetMouseButtonDown(buttonId);
    const bool released = Input::GetMouseButtonUp(buttonId);
    // A quick click can go down and up within one frame; testing both first keeps either half from
    // being lost.
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    if (released)
        return FramePressState::Released;
    return FramePressState::NotChanged;
}

MouseState& StandaloneInputModule::GetMousePointerEventData() { return BuildMouseState(Input::mousePosition()); }

MouseState& StandaloneInputModule::BuildMouseState(Vector2 position) {
    bool created = false;
    PointerEventData& left = GetPointerData(kMouseLeftId, &created);
    left.used = false;
    // A new pointer starts at the current position, so its first motion is zero instead of a jump
    // from the default position.
    if (created)
        left.position = position;
    // Must come before the position is overwritten: from (10, 10) to (14, 10) the motion is (4,
    // 0).
    left.delta = position - left.position;
    left.position = position;
    left.scrollDelta = Input::mouseScrollDelta();
    left.button = PointerButton::Left;
    RaycastPointer(left);

    PointerEventData& right = GetPointerData(kMouseRightId);
    // The three buttons share one physical pointer, so the left one's raycast is done once and
    // copied. The button is set after the copy so that each pointer keeps its own.
    CopyFromTo(left, right);
    right.button = PointerButton::Right;
    PointerEventData& middle = GetPointerData(kMouseMiddleId);
    CopyFromTo(left, middle);
    middle.button = PointerButton::Middle;

    mouseState_.SetButtonState(PointerButton::Left, StateForMouseButton(0), left);
    mouseState_.SetButtonState(PointerButton::Right, StateForMouseButton(1), right);
    mouseState_.SetButtonState(PointerButton::Middle, StateForMouseButton(2), middle);
    return mouseState_;
}

void StandaloneInputModule::Process() {
    if (!ProcessTouchEvents())
        ProcessMouseEvent();
}

void StandaloneInputModule::ProcessMouseEvent() {
    MouseState& mouse = GetMousePointerEventData();
    const ButtonState& left = mouse.GetButtonState(PointerButton::Left);
    if (!left.buttonData)
        return;
    ProcessPress(*left.buttonData, left.PressedThisFrame(), left.ReleasedThisFrame());
    // Hovering and scrolling are handled once, through the left pointer; the other buttons only
    // press and drag.
    ProcessMove(*left.buttonData);
    ProcessDrag(*left.buttonData);
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle}) {
        const ButtonState& state = mouse.GetButtonState(button);
        if (!state.buttonData)
            continue;
        ProcessPress(*state.buttonData, state.PressedThisFrame(), state.ReleasedThisFrame());
        ProcessDrag(*state.buttonData);
    }
    ProcessScroll(*left.buttonData);
}

bool StandaloneInputModule::ProcessTouchEvents() {
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& touch : touches) {
        bool created = false;
        PointerEventData& data = GetPointerData(touch.fingerId, &created);
        data.used = false;
        // A finger seen for the first time counts as pressed even if its phase is already past
        // Began.
        const bool pressed = created || touch.phase == TouchPhase::Began;
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (created)
            data.position = touch.position;
        // On a press the stored position may belong to an earlier contact, so no motion is derived
        // from it.
        data.delta = pressed ? Vector2{} : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerButton::Left;
        // A cancelled touch gets an empty hit, so its release is processed with nothing under the
        // finger.
        if (touch.phase == TouchPhase::Canceled) {
            data.pointerCurrentRaycast = {};
        } else {
            RaycastPointer(data);
        }
        // A finger enters what it touches when it comes down and leaves it when it lifts.
        if (pressed)
            ProcessMove(data);
        ProcessPress(data, pressed, released);
        if (released) {
            HandlePointerExitAndEnter(data, nullptr);
            // Comes last, since the steps above still work on this entry.
            RemovePointerData(touch.fingerId);
        } else {
            ProcessMove(data);
            ProcessDrag(data);
        }
    }
    // Still true in the frame the last finger lifts, so the mouse is not processed in that frame.
    return !touches.empty();
}

}  // namespace Lumo::UI
