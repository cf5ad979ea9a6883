// Input: the queries components make about the keyboard, typed text, mouse, touch screen,
// gyroscope and window focus.
//
//     if (Input::GetKeyDown(Key::Escape)) ...          // true in the one frame of the press
//     if (Input::GetMouseButton(0)) ...                 // true while the left button is held
//     float dx = Input::GetAxis("Mouse X");             // this frame's horizontal motion
//
// Everything reads InputState::Current(), which the input backend updates at the start of each
// frame. Mouse buttons are 0 (left), 1 (right) and 2 (middle); positions are screen pixels with
// the origin at the bottom-left corner, y growing upwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputState.h"
#include "platform/input/Key.h"

namespace Lumo {

class Input {
public:
    // "Mouse X" and "Mouse Y" are the frame's mouse motion in pixels times this factor.
    static constexpr float kMouseAxisSensitivity = 0.1f;

    static bool GetKey(Key key) { return InputState::Current().KeyHeld(key); }
    static bool GetKeyDown(Key key) { return InputState::Current().KeyPressed(key); }
    static bool GetKeyUp(Key key) { return InputState::Current().KeyReleased(key); }
    static bool anyKey() { return InputState::Current().AnyKeyHeld(); }
    // The text typed this frame (UTF-8; empty in most frames); see InputState::AddInputString.
    static const std::string& inputString() { return InputState::Current().inputString(); }

    static bool GetMouseButton(int button) { return InputState::Current().MouseHeld(button); }
    static bool GetMouseButtonDown(int button) { return InputState::Current().MousePressed(button); }
    static bool GetMouseButtonUp(int button) { return InputState::Current().MouseReleased(button); }
    static Vector2 mousePosition() { return InputState::Current().mousePosition(); }
    static Vector2 mouseScrollDelta() { return {0, InputState::Current().scroll()}; }

    // "Mouse X", "Mouse Y" and "Mouse ScrollWheel"; any other name logs an error and gives 0.
    static float GetAxis(std::string_view axisName);

    static int touchCount() { return InputState::Current().touchCount(); }
    static const std::vector<Touch>& touches() { return InputState::Current().touches(); }
    // The touch at that index of touches(); a default touch when there is none.
    static Touch GetTouch(int index);

    static Gyroscope& gyro() { return InputState::Current().gyro; }

    static bool hasFocus() { return InputState::Current().hasFocus(); }
    static bool focusChanged() { return InputState::Current().focusChanged(); }

    static CursorLockMode cursorLockState() { return InputState::Current().cursorLockState; }
    static void SetCursorLockState(CursorLockMode mode) { InputState::Current().cursorLockState = mode; }
    static bool cursorVisible() { return InputState::Current().cursorVisible; }
    static void SetCursorVisible(bool visible) { InputState::Current().cursorVisible = visible; }
};

}  // namespace Lumo
