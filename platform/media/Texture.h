// Texture: a picture in memory, RGBA with 8 bits per channel, rows from the top.
//
// A video player renders into one (its target texture); an empty pixel buffer means the
// texture's memory has been released and is made again by the next render. A backend that
// draws on the graphics card leaves the pixels empty and hands over a GpuPicture instead,
// which the window's renderer samples where it would otherwise upload the pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Lumo::Media {

// A picture kept in the graphics card's memory by the backend that draws it. The backend
// owns the OpenGL texture and clears `glTexture` when it lets it go, so a holder of the
// picture never samples a texture name that has been deleted (or given to something else).
struct GpuPicture {
    unsigned glTexture = 0;  // RGBA, row 0 the top of the picture; 0 while there is none
    int width = 0, height = 0;
    std::uint64_t frames = 0;  // pictures drawn into it so far: a change is a new picture
};

struct Texture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba{};
    std::shared_ptr<const GpuPicture> gpu{};
};

}  // namespace Lumo::Media
