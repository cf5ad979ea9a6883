/*
 * Turns image bytes or an image file into a decoded texture, choosing the decoder by the leading
 * bytes and not by the file name. LoadImageFile reads the file and passes its bytes to
 * DecodeImage, which hands them to the PNG or JPEG decoder. Those decoders call back into the two
 * checks here before they allocate pixels. Failures travel as error text, and an empty string
 * means success.
 */
#include "platform/io/Image.h"

#include <array>
#include <fstream>

#include "platform/io/Files.h"

namespace Lumo::IO {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};

template <size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
    // The size test comes first, so input shorter than the signature is a mismatch and is not read
    // past its end.
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

std::string ImageDetail::CheckImageSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0)
        return "Image has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    // Testing the sides first keeps the product small enough for 64 bits. Both limits count:
    // 16384x8192 is exactly 2^27 pixels and passes, 16384x16384 has allowed sides but twice the
    // pixels.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return "Image is too large: " + std::to_string(width) + "x" + std::to_string(height);
    return {};
}

std::string ImageDetail::CheckImageData(std::int64_t width, std::int64_t height, std::uint64_t neededBytes,
                                        std::uint64_t presentBytes) {
    // Having exactly the needed number of bytes is enough.
    if (presentBytes >= neededBytes)
        return {};
    return "Image is cut short: a " + std::to_string(width) + "x" + std::to_string(height) +
           " picture needs at least " + std::to_string(neededBytes) + " bytes of data, the file holds " +
           std::to_string(presentBytes);
}

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return {{}, "Image data is empty"};
    if (StartsWith(bytes, kPngSignature))
        return ImageDetail::DecodePng(bytes);
    if (StartsWith(bytes, kJpegSignature))
        return ImageDetail::DecodeJpeg(bytes);
    return {{}, "Image is neither PNG nor JPEG"};
}

DecodedImage LoadImageFile(const std::filesystem::path& path) {
    // The length is checked before reading, so an oversized file costs no memory.
    const std::int64_t length = Files::FileLength(path);
    if (length > kMaxImageFileBytes)
        return {{}, "Could not load image " + path.string() + ": the file is too large"};
    std::vector<std::uint8_t> bytes;
    try {
        bytes = Files::ReadAllBytes(path);
    } catch (const IOError& e) {
        return {{}, "Could not load image " + path.string() + ": " + e.what()};
    }
    DecodedImage image = DecodeImage(bytes);
    // Puts the path in front of the decoder's own message, as in "Could not load image a.png:
    // Image data is empty".
    if (!image.ok())
        image.error = "Could not load image " + path.string() + ": " + image.error;
    return image;
}

}  // namespace Lumo::IO
