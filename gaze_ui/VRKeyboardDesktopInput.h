// VRKeyboardDesktopInput: lets the desktop's keyboard type into the VR keyboard's target while
// the keys are shown, so a viewer at a desk and one in the headset edit the same text. Typed
// characters go in as a symbol key would type them, Backspace and Return act as the keyboard's
// Backspace and Enter keys. A target input field that has the focus edits itself, so then this
// component stays out of the way. While the keys are shown it counts as a keyboard taker
// (UI::TextFieldHasKeyboard), so no shortcut acts on what is typed.
#pragma once

#include "gaze_ui/VRKeyboardController.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI::Keyboard {

class VRKeyboardDesktopInput : public Component {
public:
    Ref<VRKeyboardController> controller;

    ~VRKeyboardDesktopInput() override;
    // While the keys are shown the desktop's keys type: the app's shortcuts stand aside.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace Lumo::UI::Keyboard
