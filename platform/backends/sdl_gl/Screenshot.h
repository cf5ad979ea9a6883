// Screenshot: the picture of the current OpenGL framebuffer, and PNG files of pictures.
//
// Pictures are Media::Texture values (RGBA, rows from the top), the same as video frames and
// decoded images, so tests compare them with the same code.
#pragma once

#include <string>

#include "platform/media/Texture.h"

namespace Lumo::SdlGl {

// Reads the framebuffer that was drawn last (before it is swapped), width × height pixels.
Media::Texture ReadFramebuffer(int width, int height);

// Writes the picture as an 8-bit RGBA PNG. The file appears whole or not at all: it is written
// beside its destination and renamed into place. Answers false with the reason in `error`.
bool SavePng(const Media::Texture& picture, const std::string& path, std::string& error);
// Reads a PNG written by SavePng (or any 8-bit RGB or RGBA PNG).
bool LoadPng(const std::string& path, Media::Texture& picture, std::string& error);

}  // namespace Lumo::SdlGl
