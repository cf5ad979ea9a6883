// The VR keyboard as a scene builds it: a line that shows the typed text and, below it, gaze
// keys (each a GazeUIButton with its dwell ring) in a lower-case and an upper-case set of
// letters, digits and the signs of an e-mail address, and the function keys Shift, Back, Clear,
// Enter, Space and Hide; a button opens the keys again after Hide. The keys fire on a dwell of
// the gaze, on a mouse click, and the desktop keyboard types into the same text.
//
//     auto keyboard = App::BuildVRKeyboard(engine, *canvasObject);
//     ... keyboard.controller->ActiveInputText()  // e.g. the e-mail address typed
#pragma once

#include <map>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Engine.h"

class GazeUIButton;

namespace Lumo::UI {
class RichInputField;
namespace Keyboard {
class VRKeyboardController;
}
}  // namespace Lumo::UI

namespace Lumo::App {

struct VRKeyboardOptions {
    Vector2 keySize{52, 52};
    float gap = 6;
    // Types into this field instead of a line of the keyboard's own.
    UI::RichInputField* target = nullptr;
};

struct VRKeyboard {
    SceneObject* root = nullptr;
    UI::Keyboard::VRKeyboardController* controller = nullptr;
    UI::RichInputField* input = nullptr;
    SceneObject* keys = nullptr;
    SceneObject* lowercase = nullptr;
    SceneObject* uppercase = nullptr;
    SceneObject* openButton = nullptr;
    // Every key's gaze button by the name of its key object ("Key a", "Key A", "Key Shift").
    std::map<std::string, GazeUIButton*> buttons;
};

// Builds the keyboard under `parent` (a canvas, or an object below one), centred on it, shown
// and active when the builder returns.
VRKeyboard BuildVRKeyboard(Engine& engine, SceneObject& parent, const VRKeyboardOptions& options = {});

}  // namespace Lumo::App
