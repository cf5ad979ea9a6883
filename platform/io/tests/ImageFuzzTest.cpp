// Damaged pictures as a download may deliver them: cut off anywhere, or with bytes changed. The
// decoder must answer every one with an error or a consistent picture, and never crash (these
// tests matter most in the sanitizer build).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/io/Image.h"
#include "platform/io/tests/TestImages.h"

namespace Lumo::IO {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Testing::JpegKind;

// Fills rows top to bottom with interleaved components. Sums above 255 wrap round: x=2, y=1, c=1
// gives 14 + 3 + 50 = 67, while x=40 would give 280, stored as 24.
Bytes Gradient(int width, int height, int components) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c)
                out.push_back(static_cast<std::uint8_t>(x * 7 + y * 3 + c * 50));
        }
    }
    return out;
}

struct Sample {
    const char* name;
    Bytes bytes;
};

// Small pictures that each take a different way through the decoder: interlaced, palette and
// 16-bit PNG, and baseline, progressive and CMYK JPEG. Their small size keeps it affordable to
// decode once per byte.
std::vector<Sample> Samples() {
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    Bytes indices;
    // Indices run 0 to 3, matching the four palette colours, so the undamaged picture is valid.
    // Only three alpha values are given below; PNG treats a colour without one as opaque.
    for (int i = 0; i < 20 * 12; ++i) indices.push_back(static_cast<std::uint8_t>(i % 4));
    return {
        {"png rgba interlaced", Testing::EncodePng({.width = 20,
                                                    .height = 12,
                                                    .colorType = PNG_COLOR_TYPE_RGBA,
                                                    .interlaced = true,
                                                    .rows = Gradient(20, 12, 4)})},
        {"png palette", Testing::EncodePng({.width = 20,
                                            .height = 12,
                                            .colorType = PNG_COLOR_TYPE_PALETTE,
                                            .rows = indices,
                                            .palette = palette,
                                            .paletteAlpha = {0, 255, 128}})},
        {"png rgb 16 bit",
         Testing::EncodePng({.width = 10, .height = 6, .depth = 16, .rows = Gradient(10, 6, 6)})},
        {"jpeg baseline", Testing::EncodeJpeg(24, 16, JpegKind::Rgb, Gradient(24, 16, 3), 90)},
        {"jpeg progressive", Testing::EncodeJpeg(24, 16, JpegKind::Rgb, Gradient(24, 16, 3), 90, true)},
        {"jpeg cmyk", Testing::EncodeJpeg(16, 16, JpegKind::Cmyk, Gradient(16, 16, 4), 90)},
    };
}

// Either an error and nothing else, or a picture whose buffer matches its size.
void ExpectSound(const DecodedImage& image) {
    if (!image.ok()) {
        EXPECT_FALSE(image.error.empty());
        EXPECT_TRUE(image.texture.rgba.empty());
        return;
    }
    EXPECT_GT(image.texture.width, 0);
    EXPECT_GT(image.texture.height, 0);
    EXPECT_LE(image.texture.width, kMaxImageSide);
    EXPECT_LE(image.texture.height, kMaxImageSide);
    // Four bytes per pixel, so 20 by 12 needs 960. The cast comes first so that the product is
    // computed as size_t and cannot overflow int.
    EXPECT_EQ(image.texture.rgba.size(), static_cast<size_t>(image.texture.width) * image.texture.height * 4);
}

TEST(ImageFuzzTest, ACutOffPictureIsAnErrorAtEveryCut) {
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        // The whole picture must decode first; otherwise the errors below would prove nothing
        // about the cut.
        ASSERT_TRUE(DecodeImage(sample.bytes).ok());
        // Runs from empty input to one byte short of the whole file. Even that last cut must fail,
        // so a partly decoded picture is not passed off as a good one.
        for (size_t cut = 0; cut < sample.bytes.size(); ++cut) {
            // Each cut gets a buffer of its own, so a read past the cut leaves the vector's data
            // and a sanitizer can catch it.
            const Bytes part(sample.bytes.begin(), sample.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            const DecodedImage image = DecodeImage(part);
            ASSERT_FALSE(image.ok()) << "cut at " << cut << " of " << sample.bytes.size();
            ASSERT_FALSE(image.error.empty());
            ASSERT_TRUE(image.texture.rgba.empty());
        }
    }
}

TEST(ImageFuzzTest, ChangedBytesNeverCrash) {
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(12345);
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        int errors = 0;
        // Every byte inverted in turn, then random bytes at random places.
        for (size_t at = 0; at < sample.bytes.size(); ++at) {
            Bytes changed = sample.bytes;
            // Flipping all eight bits guarantees that the byte differs from the original.
            changed[at] ^= 0xFF;
            const DecodedImage image = DecodeImage(changed);
            ExpectSound(image);
            errors += image.ok() ? 0 : 1;
        }
        for (int round = 0; round < 400; ++round) {
            Bytes changed = sample.bytes;
            // One to eight edits. Places may repeat and a new value may equal the old, so a round
            // can leave the picture unchanged; therefore either outcome is accepted as long as it
            // is consistent.
            const int edits = 1 + static_cast<int>(random() % 8);
            for (int e = 0; e < edits; ++e)
                changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
            ExpectSound(DecodeImage(changed));
        }
        // Headers and checksums catch most changes.
        EXPECT_GT(errors, 0);
    }
}

TEST(ImageFuzzTest, ASignatureFollowedByNoiseIsAnError) {
    std::mt19937 random(99);
    // The eight-byte PNG signature and the start of a JPEG, enough to get past format detection
    // and into each decoder.
    const Bytes signatures[] = {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, {0xFF, 0xD8, 0xFF}};
    for (const Bytes& signature : signatures) {
        for (int round = 0; round < 200; ++round) {
            Bytes bytes = signature;
            // Zero is possible, which tests a bare signature with nothing after it.
            const size_t length = random() % 2048;
            for (size_t i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
            const DecodedImage image = DecodeImage(bytes);
            EXPECT_FALSE(image.ok());
            ExpectSound(image);
        }
    }
}

}  // namespace
}  // namespace Lumo::IO
