// Input for window tests: SDL events pushed to a window as the system would deliver them, so
// they go through the window's own event handling. Coordinates are window pixels from the top
// left, as SDL gives them. Each call pushes its events and leaves running frames to the caller.
#pragma once

#include <SDL2/SDL.h>

namespace Lumo::SdlGl::Testing {

void PushMouseMotion(SDL_Window* window, int x, int y, int xrel = 0, int yrel = 0);
// SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP of the left button.
void PushMouseButton(SDL_Window* window, Uint32 type, int x, int y);
// SDL_KEYDOWN or SDL_KEYUP; the key code follows the scan code.
void PushKey(SDL_Window* window, Uint32 type, SDL_Scancode code, Uint16 modifiers = KMOD_NONE);
void PushText(SDL_Window* window, const char* text);

}  // namespace Lumo::SdlGl::Testing
