// VRKeyboardDesktopInput: lets the desktop's keyboard type into the VR keyboard's target while
// the keys are shown, so a viewer at a desk and one in the headset edit the same text. Typed
// characters go in as a symbol key would type them, Backspace and Return act as the keyboard's
// Backspace and Enter keys. A target input field that has the focus edits itself, so then this
// component stays out of the way.
#pragma once

#include "gaze_ui/VRKeyboardController.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI::Keyboard {

class VRKeyboardDesktopInput : public Component {
public:
    Ref<VRKeyboardController> controller;

    void Update() override;
};

}  // namespace Lumo::UI::Keyboard
