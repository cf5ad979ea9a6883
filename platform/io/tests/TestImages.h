// Pictures for the image decoder tests, written in memory with libpng and libjpeg so every pixel
// value is known, and small byte-level edits of encoded files.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace Lumo::IO::Testing {

struct PngRecipe {
    int width = 0, height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows{};  // packed the way libpng takes them, rows one after the other
    std::vector<png_color> palette{};
    std::vector<std::uint8_t> paletteAlpha{};  // tRNS for palette pictures
    bool hasKeyColour = false;                 // tRNS for gray and RGB pictures
    png_color_16 keyColour{};
};
std::vector<std::uint8_t> EncodePng(const PngRecipe& recipe);

enum class JpegKind { Rgb, Gray, Cmyk, Ycck };
// `pixels` holds `components` bytes per pixel: 3 for Rgb, 1 for Gray, 4 (inverted inks, as
// Adobe writes them) for Cmyk and Ycck.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, JpegKind kind,
                                     const std::vector<std::uint8_t>& pixels, int quality = 100,
                                     bool progressive = false);

// Rewrites the width and height in a PNG's header (with a fresh checksum) or a JPEG's frame
// header, to make pictures that claim any size.
void PatchPngSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height);
void PatchJpegSize(std::vector<std::uint8_t>& jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace Lumo::IO::Testing
