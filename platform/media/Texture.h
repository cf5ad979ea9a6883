// Texture: a picture in memory, RGBA with 8 bits per channel, rows from the top.
//
// A video player renders into one (its target texture); an empty pixel buffer means the
// texture's memory has been released and is made again by the next render.
#pragma once

#include <cstdint>
#include <vector>

namespace Lumo::Media {

struct Texture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba{};
};

}  // namespace Lumo::Media
