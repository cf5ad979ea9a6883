// Decoding of PNG and JPEG pictures into RGBA textures.
//
// Images come from the content store, so their bytes are untrusted: every failure (an unknown
// format, a damaged or cut-off file, a picture larger than the limits below) is an error value
// with a message, never a crash or an exception. The limits are checked from the header, before
// the pixels are allocated.
//
// Every kind of PNG (gray, gray with alpha, palette with or without transparency, RGB, RGBA, 1 to
// 16 bits per channel, interlaced) and of JPEG (gray, YCbCr, CMYK and YCCK) becomes 8-bit RGBA;
// pictures without alpha are opaque.
//
// Before the pixels are allocated, the header is also checked against the data that follows it:
// deflate packs at most 1032 bytes into one, a sequential Huffman-coded JPEG needs at least two
// bits per 8x8 block, so a file far too short for the size it claims is refused at once. A
// progressive or arithmetic-coded JPEG is read to its end before the pixels are allocated.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/media/Texture.h"

namespace Lumo::IO {

inline constexpr int kMaxImageSide = 16384;
// 8192 x 16384, the largest equirectangular picture; 512 MiB once decoded.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 27;
// Files larger than this are not read at all.
inline constexpr std::int64_t kMaxImageFileBytes = std::int64_t{256} << 20;

struct DecodedImage {
    Media::Texture texture;  // empty on failure
    std::string error;       // empty on success

    bool ok() const { return error.empty(); }
};

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes);
// Reads the file and decodes it; the path is named in the error.
DecodedImage LoadImageFile(const std::filesystem::path& path);

namespace ImageDetail {
// One decoder per format; the bytes already start with the format's signature.
DecodedImage DecodePng(std::span<const std::uint8_t> bytes);
DecodedImage DecodeJpeg(std::span<const std::uint8_t> bytes);
// The message for a picture beyond the limits, or empty when it is within them.
std::string CheckImageSize(std::int64_t width, std::int64_t height);
// The message for a header that claims more pixels than the data after it can hold: a picture
// of that size needs at least `neededBytes` of compressed data, and `presentBytes` are there.
// Checked before the pixels are allocated, so a small file cannot make a large allocation.
std::string CheckImageData(std::int64_t width, std::int64_t height, std::uint64_t neededBytes,
                           std::uint64_t presentBytes);
}  // namespace ImageDetail

}  // namespace Lumo::IO
