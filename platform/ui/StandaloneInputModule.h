// StandaloneInputModule: the mouse and touch-screen pointer. Each frame it processes the
// touches when fingers are down, otherwise the mouse with its three buttons and wheel.
//
// GetMousePointerEventData() builds the mouse's pointer data and per-button press state for
// the frame (position, motion, scroll, the top-most hit); a derived module that drives the
// pointer differently (a software cursor) overrides only that step and can use
// StateForMouseButton and the BaseInputModule helpers to do it.
#pragma once

#include <array>

#include "platform/ui/BaseInputModule.h"

namespace Lumo::UI {

enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

struct ButtonState {
    PointerButton button = PointerButton::Left;
    PointerEventData* buttonData = nullptr;
    FramePressState buttonState = FramePressState::NotChanged;

    bool PressedThisFrame() const {
        return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame() const {
        return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
    }
};

class MouseState {
public:
    void SetButtonState(PointerButton button, FramePressState state, PointerEventData& data);
    const ButtonState& GetButtonState(PointerButton button) const {
        return buttons_[static_cast<size_t>(button)];
    }

private:
    std::array<ButtonState, 3> buttons_{};
};

class StandaloneInputModule : public BaseInputModule {
public:
    void Process() override;

protected:
    virtual MouseState& GetMousePointerEventData();
    // The mouse pointers (left, right, middle) at `position`, raycast, with this frame's button
    // states; what GetMousePointerEventData builds from wherever its pointer is.
    MouseState& BuildMouseState(Vector2 position);
    // The frame's press state of a mouse button (0 left, 1 right, 2 middle) from the input.
    static FramePressState StateForMouseButton(int buttonId);

    void ProcessMouseEvent();
    // Returns whether any finger was down.
    bool ProcessTouchEvents();

private:
    MouseState mouseState_;
};

}  // namespace Lumo::UI
