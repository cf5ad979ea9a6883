// VRKeyboardButton: one key of the VR keyboard. When its gaze button fires (the scene binds the
// trigger to ActivateButton), a symbol key types its symbols through the registered keyboard
// controller, a function key performs its function there, and a Custom key runs the custom
// behaviour found on its own object.
//
// A symbol key types what its label shows unless OvverideInputWithCustom says to type
// CustomSymbols instead; with OvverideVisualWithCustom the label shows CustomSymbols.
#pragma once

#include <string>

#include "gaze_ui/VRKeyboardCustomButton.h"
#include "gaze_ui/VRKeyboardTypes.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/RichText.h"

namespace Lumo::UI::Keyboard {

class VRKeyboardButton : public Component {
public:
    KeyboardButtonType ButtonType = KeyboardButtonType::SymbolInput;
    Ref<RichText> SymbolDisplayContainer;
    bool OvverideInputWithCustom = false;
    bool OvverideVisualWithCustom = false;
    std::string CustomSymbols;

    // The custom behaviour on the key's own object, or null.
    ICustomButtonBehaviour* CustomButtonBehaviour();

    void ActivateButton();

    void Start() override;

private:
    Ref<Component> customBehaviour_;
};

}  // namespace Lumo::UI::Keyboard
