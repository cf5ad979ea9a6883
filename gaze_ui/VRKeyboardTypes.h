// The kinds of keys of the VR keyboard and the kinds of text it can type into.
#pragma once

#include <cstdint>

namespace Lumo::UI::Keyboard {

enum class KeyboardButtonType : std::int32_t {
    SymbolInput = 0,
    Shift = 1,
    ShiftToUp = 2,
    ShiftToLow = 3,
    Caps = 4,
    CapsToUp = 5,
    CapsToLow = 6,
    Ctrl = 7,
    Alt = 8,
    Backspace = 9,
    Space = 10,
    Enter = 11,
    Esc = 12,
    Fn = 13,
    Copy = 14,
    Cut = 15,
    Paste = 16,
    Tab = 17,
    MoveLeft = 18,
    MoveRight = 19,
    MoveUp = 20,
    MoveDown = 21,
    MoveStart = 22,
    MoveEnd = 23,
    Custom = 24,
    ClearAllText = 25
};

// The kind of the keyboard's target text, in the order in which a controller that determines
// its kind looks for a target.
enum class VRKeyboardType : std::int32_t {
    RichInputField = 0,
    PlainInputField = 1,
    RichTextLabel = 2,
    PlainTextLabel = 3,
    RichWorldText = 4
};

}  // namespace Lumo::UI::Keyboard
