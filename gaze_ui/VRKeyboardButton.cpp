/*
 * Turns a key press into an action chosen by ButtonType. Start first settles which symbols the key
 * types and what its label shows; ActivateButton then sends symbols or a function to the
 * registered controller, or calls the behaviour component on the key's own object.
 */
#include "gaze_ui/VRKeyboardButton.h"

#include "gaze_ui/VRKeyboardController.h"
#include "platform/core/Log.h"

namespace Lumo::UI::Keyboard {

void VRKeyboardButton::Start() {
    // Must come before the label is written below, so that the symbols are read from the label's
    // original text.
    if (ButtonType == KeyboardButtonType::SymbolInput && !OvverideInputWithCustom) {
        if (const RichText* label = SymbolDisplayContainer.Get())
            CustomSymbols = label->text;
    }
    if (OvverideVisualWithCustom) {
        if (RichText* label = SymbolDisplayContainer.Get())
            label->text = CustomSymbols;
    }
}

ICustomButtonBehaviour* VRKeyboardButton::CustomButtonBehaviour() {
    // A behaviour once found is kept; when there is none, the next call searches again.
    if (!customBehaviour_) {
        for (const auto& component : gameObject().components()) {
            if (dynamic_cast<ICustomButtonBehaviour*>(component.get()) != nullptr) {
                customBehaviour_ = Ref<Component>(component.get());
                break;
            }
        }
    }
    return dynamic_cast<ICustomButtonBehaviour*>(customBehaviour_.Get());
}

void VRKeyboardButton::ActivateButton() {
    // Handled before the controller lookup, so a Custom key works without a keyboard controller.
    if (ButtonType == KeyboardButtonType::Custom) {
        if (ICustomButtonBehaviour* behaviour = CustomButtonBehaviour())
            behaviour->ActivateButton();
        return;
    }
    VRKeyboardController* controller = VRKeyboardController::instance();
    if (controller == nullptr) {
        Log::Warning("The key '" + gameObject().name() + "' has no keyboard controller to type into");
        return;
    }
    if (ButtonType == KeyboardButtonType::SymbolInput)
        controller->TypeSymbols(CustomSymbols);
    else
        controller->PerformFunction(ButtonType);
}

}  // namespace Lumo::UI::Keyboard
