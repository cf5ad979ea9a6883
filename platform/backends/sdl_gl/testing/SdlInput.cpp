/*
 * Builds SDL events by hand and puts them in the queue for the next poll. Each one starts zeroed
 * and carries the window's ID, by which handlers tell windows apart. Pushing does not change the
 * mouse or keyboard state that SDL itself keeps.
 */
#include "platform/backends/sdl_gl/testing/SdlInput.h"

namespace Lumo::SdlGl::Testing {

void PushMouseMotion(SDL_Window* window, int x, int y, int xrel, int yrel) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    SDL_PushEvent(&e);
}

void PushMouseButton(SDL_Window* window, Uint32 type, int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    // The state is derived from the type, so the two cannot disagree.
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushKey(SDL_Window* window, Uint32 type, SDL_Scancode code, Uint16 modifiers) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    // The key code depends on the current keyboard layout.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = modifiers;
    SDL_PushEvent(&e);
}

void PushText(SDL_Window* window, const char* text) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    // The event holds a fixed array, so longer text is cut to fit, terminator included.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
}

}  // namespace Lumo::SdlGl::Testing
