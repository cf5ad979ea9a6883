// KeyMap: SDL's key codes translated into the engine's Key values.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include "platform/input/Key.h"

namespace Lumo::SdlGl {

// Letters and digits follow the keyboard layout (the key's symbol), the other keys their
// position; keys the engine does not know give Key::None.
Key MapKey(const SDL_Keysym& keysym);

}  // namespace Lumo::SdlGl
