#include "gaze_ui/VRKeyboardDesktopInput.h"

#include "platform/input/Input.h"

namespace Lumo::UI::Keyboard {

void VRKeyboardDesktopInput::Update() {
    VRKeyboardController* keyboard = controller.Get();
    if (keyboard == nullptr || !keyboard->IsShown() || keyboard->TargetIsEditingItself())
        return;
    keyboard->TypeSymbols(Input::inputString());
    if (Input::GetKeyDown(Key::Backspace))
        keyboard->PerformFunction(KeyboardButtonType::Backspace);
    if (Input::GetKeyDown(Key::Return))
        keyboard->PerformFunction(KeyboardButtonType::Enter);
}

}  // namespace Lumo::UI::Keyboard
