#include "platform/backends/sdl_gl/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "platform/core/Log.h"

namespace Lumo::SdlGl {

SdlClipboard::~SdlClipboard() {
    if (&Clipboard::Current() == this)
        Clipboard::SetCurrent(nullptr);
}

std::string SdlClipboard::GetText() {
    // SDL answers an empty string (never null) when the clipboard holds no text; it is ours to free.
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::string copy(text);
    SDL_free(text);
    return copy;
}

void SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning(std::string("The clipboard refused the text: ") + SDL_GetError());
}

}  // namespace Lumo::SdlGl
