/*
 * Feeds desktop key input to the VR keyboard each frame, and registers as a keyboard taker from
 * OnEnable until OnDisable or destruction.
 */
#include "gaze_ui/VRKeyboardDesktopInput.h"

#include "platform/input/Input.h"
#include "platform/ui/InputFieldBase.h"

namespace Lumo::UI::Keyboard {

VRKeyboardDesktopInput::~VRKeyboardDesktopInput() {
    // The registered callback captures this, so it must not outlive the component.
    RemoveKeyboardTaker(this);
}

void VRKeyboardDesktopInput::OnEnable() {
    AddKeyboardTaker(this, [this] {
        const VRKeyboardController* keyboard = controller.Get();
        return keyboard != nullptr && keyboard->IsShown();
    });
}

void VRKeyboardDesktopInput::OnDisable() {
    RemoveKeyboardTaker(this);
}

void VRKeyboardDesktopInput::Update() {
    VRKeyboardController* keyboard = controller.Get();
    // A focused field already receives these keys, so forwarding them would enter each character
    // twice.
    if (keyboard == nullptr || !keyboard->IsShown() || keyboard->TargetIsEditingItself())
        return;
    keyboard->TypeSymbols(Input::inputString());
    if (Input::GetKeyDown(Key::Backspace))
        keyboard->PerformFunction(KeyboardButtonType::Backspace);
    if (Input::GetKeyDown(Key::Return))
        keyboard->PerformFunction(KeyboardButtonType::Enter);
}

}  // namespace Lumo::UI::Keyboard
