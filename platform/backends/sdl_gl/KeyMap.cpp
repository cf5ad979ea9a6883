/*
 * Finds the engine's key in two steps: by symbol for the runs of letters, digits and function
 * keys, then by scancode for single keys. What neither step knows becomes Key::None, for which
 * InputBridge reports nothing.
 */
#include "platform/backends/sdl_gl/KeyMap.h"

namespace Lumo::SdlGl {

namespace {

// Relies on the Key values from `first` on following one another without gaps, in SDL's order; a
// value inserted into such a run would shift the keys behind it.
Key Offset(Key first, int offset) {
    return static_cast<Key>(static_cast<int>(first) + offset);
}

}  // namespace

Key MapKey(const SDL_Keysym& keysym) {
    const SDL_Keycode sym = keysym.sym;
    // SDLK_c lies 2 after SDLK_a, so it gives the value 2 after Key::A.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return Offset(Key::A, sym - SDLK_a);
    // The keypad's digits have symbols outside this range and scancodes that are not listed below,
    // so they give Key::None.
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return Offset(Key::Alpha0, sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return Offset(Key::F1, sym - SDLK_F1);
    switch (keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_LGUI:
            return Key::LeftCommand;
        case SDL_SCANCODE_RGUI:
            return Key::RightCommand;
        default:
            return Key::None;
    }
}

}  // namespace Lumo::SdlGl
