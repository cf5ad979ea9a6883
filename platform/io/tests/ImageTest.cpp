/*
 * Checks that DecodeImage and LoadImageFile turn PNG and JPEG bytes into 8-bit RGBA pixels, or
 * into an error text with no pixels. Source pictures are encoded in memory, so a table row can
 * hold both the raw samples and the picture they must become. Damaged files start as valid ones
 * whose header size or checksum is then overwritten. Each table loop names its case with
 * SCOPED_TRACE, decodes, and compares ok(), error and texture. PNG pixels must match exactly,
 * while JPEG colours get a small tolerance because the format is lossy.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/io/Image.h"
#include "platform/io/tests/TestImages.h"
#include "platform/testing/TempDir.h"

namespace Lumo::IO {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Testing::EncodeJpeg;
using Testing::EncodePng;
using Testing::JpegKind;
using Testing::PngRecipe;

// One row of the PNG table. The recipe holds samples in the file's own colour type and depth; the
// expected bytes are always 2 x 2 x 4 = 16, row by row from the top left.
struct PngCase {
    const char* name;
    PngRecipe recipe;
    Bytes rgba;  // what the 2x2 picture must decode to
};

TEST(ImageTest, EveryKindOfPngBecomesRgba8) {
    // Indices 0, 1 and 2 stand for red, green and blue, so a wrong lookup shows up as a plainly
    // wrong colour.
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // The key matches a pixel on all three channels. Red and blue stay zero from the braces, so
    // just pure green (0, 255, 0) turns transparent.
    png_color_16 greenKey{};
    greenKey.green = 255;
    png_color_16 grayKey{};
    grayKey.gray = 9;
    // Samples narrower than a byte are packed from the high bit: 0b1000'0000 is white then black,
    // and the 4-bit bytes 0x01, 0x20 are indices 0, 1 and 2, 0. Sixteen-bit samples keep their
    // high byte without rounding, so 0x01FF becomes 0x01, not 0x02. A pixel equal to the key
    // colour keeps its colour and gets alpha 0. Palette entries past the end of paletteAlpha are
    // opaque: with {0, 128}, index 2 gets 255.
    const PngCase cases[] = {
        {"rgb",
         {.width = 2, .height = 2, .rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}},
        {"rgba",
         {.width = 2,
          .height = 2,
          .colorType = PNG_COLOR_TYPE_RGBA,
          .rows = {1, 2, 3, 0, 4, 5, 6, 100, 7, 8, 9, 200, 10, 11, 12, 255}},
         {1, 2, 3, 0, 4, 5, 6, 100, 7, 8, 9, 200, 10, 11, 12, 255}},
        {"gray",
         {.width = 2, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {0, 128, 255, 7}},
         {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 7, 7, 7, 255}},
        {"gray 1 bit",
         {.width = 2,
          .height = 2,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .depth = 1,
          .rows = {0b1000'0000, 0b0100'0000}},
         {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"gray with alpha",
         {.width = 2,
          .height = 2,
          .colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
          .rows = {100, 50, 0, 255, 255, 0, 30, 128}},
         {100, 100, 100, 50, 0, 0, 0, 255, 255, 255, 255, 0, 30, 30, 30, 128}},
        {"gray with a key colour",
         {.width = 2,
          .height = 2,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .rows = {9, 10, 9, 11},
          .hasKeyColour = true,
          .keyColour = grayKey},
         {9, 9, 9, 0, 10, 10, 10, 255, 9, 9, 9, 0, 11, 11, 11, 255}},
        {"palette with transparency",
         {.width = 2,
          .height = 2,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .rows = {0, 1, 2, 1},
          .palette = palette,
          .paletteAlpha = {0, 128}},
         {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 0, 255, 0, 128}},
        {"palette 4 bit",
         {.width = 2,
          .height = 2,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .depth = 4,
          .rows = {0x01, 0x20},
          .palette = palette},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255}},
        {"rgb with a key colour",
         {.width = 2,
          .height = 2,
          .rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0},
          .hasKeyColour = true,
          .keyColour = greenKey},
         {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 0, 255, 0, 0}},
        {"rgb 16 bit",
         {.width = 2, .height = 2, .depth = 16, .rows = {0x12, 0x34, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80,
                                                         0x01, 0xFF, 0xFE, 0x01, 0,    0,    0,    0,
                                                         0,    0,    0xAB, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD}},
         {0x12, 0xFF, 0x00, 255, 0x80, 0x01, 0xFE, 255, 0, 0, 0, 255, 0xAB, 0xAB, 0xAB, 255}},
        {"gray with alpha 16 bit",
         {.width = 2,
          .height = 2,
          .colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
          .depth = 16,
          .rows = {0x40, 0, 0xFF, 0xFF, 0x80, 0, 0x10, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x7F, 0xFF}},
         {0x40, 0x40, 0x40, 255, 0x80, 0x80, 0x80, 0x10, 0, 0, 0, 0, 255, 255, 255, 0x7F}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes png = EncodePng(c.recipe);
        DecodedImage image = DecodeImage(png);
        // A failed ASSERT leaves the whole test, so the rows after it are not run; the EXPECT
        // checks below let the loop go on.
        ASSERT_TRUE(image.ok()) << image.error;
        EXPECT_EQ(image.texture.width, 2);
        EXPECT_EQ(image.texture.height, 2);
        EXPECT_EQ(image.texture.rgba, c.rgba);
    }
}

TEST(ImageTest, AnInterlacedPngDecodesLikeAPlainOne) {
    // At 13 x 9 all seven passes of PNG interlacing hold pixels, and neither side is a multiple of
    // the 8-pixel pattern, so passes of uneven size are covered too.
    PngRecipe recipe{.width = 13, .height = 9, .colorType = PNG_COLOR_TYPE_RGBA};
    for (int y = 0; y < recipe.height; ++y) {
        for (int x = 0; x < recipe.width; ++x) {
            // The factors keep each channel within a byte, so the casts lose nothing: 12 * 19 =
            // 228, 8 * 28 = 224, 12 * 8 = 96, and alpha runs from 255 down to 243. Red tells the
            // columns apart and green the rows, which exposes a pixel put in the wrong place.
            recipe.rows.insert(recipe.rows.end(),
                             {static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 28),
                              static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - x)});
        }
    }
    DecodedImage plain = DecodeImage(EncodePng(recipe));
    // The samples stay the same and in plain row order; just the way the file stores them changes.
    recipe.interlaced = true;
    DecodedImage interlaced = DecodeImage(EncodePng(recipe));
    ASSERT_TRUE(plain.ok() && interlaced.ok()) << plain.error << interlaced.error;
    // The source is already 8-bit RGBA, so its rows serve directly as the expected output.
    // Comparing both pictures with them, not with each other, also catches a mistake the two would
    // share.
    EXPECT_EQ(plain.texture.rgba, recipe.rows);
    EXPECT_EQ(interlaced.texture.rgba, recipe.rows);
}

// A picture of one colour; JPEG keeps flat colours nearly exactly.
Bytes Flat(int width, int height, std::initializer_list<std::uint8_t> pixel) {
    Bytes out;
    // The length of the list sets the channel count, so it must suit the JpegKind: a 24 x 16
    // picture takes 384 bytes in gray, 1152 in RGB and 1536 in CMYK.
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), pixel);
    return out;
}

// Checks a whole picture against one colour. The ASSERT macros return from this helper at the
// first bad pixel, which avoids one message per pixel, but they do not end the calling test, so
// its loop moves on to the next case.
void ExpectColour(const Media::Texture& texture, int r, int g, int b) {
    // The loop below reads four bytes at a time, so the size has to be right before any pixel is
    // touched.
    ASSERT_EQ(texture.rgba.size(), static_cast<size_t>(texture.width * texture.height * 4));
    for (size_t i = 0; i < texture.rgba.size(); i += 4) {
        ASSERT_NEAR(texture.rgba[i], r, 4) << "pixel " << i / 4;
        ASSERT_NEAR(texture.rgba[i + 1], g, 4) << "pixel " << i / 4;
        ASSERT_NEAR(texture.rgba[i + 2], b, 4) << "pixel " << i / 4;
        // Alpha is compared without tolerance: JPEG carries none, so the decoder has to fill in
        // 255 itself.
        ASSERT_EQ(texture.rgba[i + 3], 255) << "pixel " << i / 4;
    }
}

TEST(ImageTest, EveryKindOfJpegBecomesOpaqueRgba8) {
    // The pixels are in the channels of their kind, while r, g and b are the RGB result. For the
    // half black row, inverted storage makes 255 mean no ink, so white scaled by 128 / 255 gives
    // 128 in each channel.
    struct Case {
        const char* name;
        JpegKind kind;
        Bytes pixels;
        int r, g, b;
        bool progressive;
    };
    // CMYK inks are stored inverted, as Adobe's files do: red is no cyan, full magenta and yellow.
    const Case cases[] = {
        {"rgb", JpegKind::Rgb, Flat(24, 16, {200, 40, 90}), 200, 40, 90, false},
        {"progressive rgb", JpegKind::Rgb, Flat(24, 16, {20, 240, 160}), 20, 240, 160, true},
        {"gray", JpegKind::Gray, Flat(24, 16, {77}), 77, 77, 77, false},
        {"cmyk red", JpegKind::Cmyk, Flat(24, 16, {255, 0, 0, 255}), 255, 0, 0, false},
        {"cmyk half black", JpegKind::Cmyk, Flat(24, 16, {255, 255, 255, 128}), 128, 128, 128, false},
        {"ycck blue", JpegKind::Ycck, Flat(24, 16, {0, 0, 255, 255}), 0, 0, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image = DecodeImage(EncodeJpeg(24, 16, c.kind, c.pixels, 100, c.progressive));
        ASSERT_TRUE(image.ok()) << image.error;
        // Width and height differ, so swapping them would be noticed.
        EXPECT_EQ(image.texture.width, 24);
        EXPECT_EQ(image.texture.height, 16);
        ExpectColour(image.texture, c.r, c.g, c.b);
    }
}

TEST(ImageTest, JpegRowsComeFromTheTop) {
    // White on top, black below.
    Bytes pixels = Flat(16, 16, {255, 255, 255});
    // Skips 8 rows of 16 pixels of 3 bytes, 384 in all, and blacks out the remaining 384. The edge
    // lies between two rows of 8 x 8 JPEG blocks, so each block is flat and the colours do not
    // bleed into one another.
    std::fill(pixels.begin() + 16 * 8 * 3, pixels.end(), 0);
    DecodedImage image = DecodeImage(EncodeJpeg(16, 16, JpegKind::Rgb, pixels));
    ASSERT_TRUE(image.ok()) << image.error;
    EXPECT_GT(image.texture.rgba[0], 240);
    // Four bytes before the end is the red channel of the last pixel; the very last byte would be
    // its alpha.
    EXPECT_LT(image.texture.rgba[image.texture.rgba.size() - 4], 15);
}

TEST(ImageTest, BadInputGivesAClearError) {
    Bytes wide = EncodePng({.width = 2, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {1, 2, 3, 4}});
    // One pixel past the side limit, with a height of 1, so the total pixel count cannot be what
    // refuses it.
    Testing::PatchPngSize(wide, 16385, 1);
    Bytes huge = wide;
    // Both sides are within the limit here, but together they make 268,435,456 pixels. Half of
    // that, 16384 x 8192, passes the size check in the next test.
    Testing::PatchPngSize(huge, 16384, 16384);
    Bytes badChecksum =
        EncodePng({.width = 2, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {1, 2, 3, 4}});
    // The signature takes bytes 0 to 7, the header chunk's length and type 8 to 15 and its data 16
    // to 28, so byte 30 lies inside the checksum at 29 to 32. The size fields stay valid.
    badChecksum[30] ^= 0x55;
    Bytes zeroWide = wide;
    Testing::PatchPngSize(zeroWide, 0, 2);
    Bytes bigJpeg = EncodeJpeg(16, 16, JpegKind::Gray, Flat(16, 16, {1}));
    Testing::PatchJpegSize(bigJpeg, 60000, 20000);
    Bytes tallJpeg = bigJpeg;
    Testing::PatchJpegSize(tallJpeg, 8192, 16385);

    struct Case {
        const char* name;
        Bytes bytes;
        std::string error;  // exact, or the start of it when it ends in ": "
    };
    // The first bytes alone choose the format: a bare PNG signature or JPEG marker is reported as
    // a damaged picture of that format, while the GIF header is recognised as neither.
    const Case cases[] = {
        {"empty", {}, "Image data is empty"},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "Image is neither PNG nor JPEG"},
        {"png signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "PNG image is damaged: "},
        {"too wide png", wide, "Image is too large: 16385x1"},
        {"too many pixels png", huge, "Image is too large: 16384x16384"},
        {"png header checksum", badChecksum, "PNG image is damaged: "},
        {"png of no width", zeroWide, "PNG image is damaged: "},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF}, "JPEG image is damaged: "},
        {"too large jpeg", bigJpeg, "Image is too large: 60000x20000"},
        {"too tall jpeg", tallJpeg, "Image is too large: 8192x16385"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image = DecodeImage(c.bytes);
        EXPECT_FALSE(image.ok());
        // A failed decode must not hand over a partly filled picture.
        EXPECT_TRUE(image.texture.rgba.empty());
        if (c.error.ends_with(": ")) {
            EXPECT_TRUE(image.error.starts_with(c.error)) << image.error;
            // After the fixed prefix some reason has to follow; its wording is left open.
            EXPECT_GT(image.error.size(), c.error.size());
        } else {
            EXPECT_EQ(image.error, c.error);
        }
    }
}

// A header may claim any size within the limits; a file far too short for it is refused from
// the header, before the pixels are allocated, while real pictures that pack very well still
// decode.
TEST(ImageTest, AHeaderClaimingMoreThanItsDataCanHoldIsRefusedBeforeAllocating) {
    const Bytes smallPng =
        EncodePng({.width = 2, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {1, 2, 3, 4}});
    Bytes tallPng = smallPng;
    // 8192 x 16385 bytes make 134,225,920, which divided by 1032 and rounded up gives the 130064
    // of the expected message.
    Testing::PatchPngSize(tallPng, 16384, 8192);
    Bytes rgbaPng =
        EncodePng({.width = 1, .height = 1, .colorType = PNG_COLOR_TYPE_RGB_ALPHA, .rows = {1, 2, 3, 4}});
    // Four channels make a row 1 + 4000 * 4 = 16001 bytes. 4000 such rows are 64,004,000 bytes, or
    // at least 62020 once packed.
    Testing::PatchPngSize(rgbaPng, 4000, 4000);
    Bytes hugePng = smallPng;
    Testing::PatchPngSize(hugePng, 30000, 30000);
    const Bytes smallJpeg = EncodeJpeg(16, 16, JpegKind::Gray, Flat(16, 16, {1}));
    Bytes bigJpeg = smallJpeg;
    // 1,048,576 blocks at two bits each are 2,097,152 bits, or 262,144 bytes.
    Testing::PatchJpegSize(bigJpeg, 8192, 8192);
    // The same claimed size in a progressive file is expected to end as a damaged picture, without
    // the byte count that the plain file gets.
    Bytes bigProgressive = EncodeJpeg(16, 16, JpegKind::Gray, Flat(16, 16, {1}), 100, true);
    Testing::PatchJpegSize(bigProgressive, 8192, 8192);
    Bytes hugeJpeg = smallJpeg;
    // Too large and too short at once: the size limit is the error that must be reported.
    Testing::PatchJpegSize(hugeJpeg, 30000, 30000);

    struct Case {
        const char* name;
        Bytes bytes;
        std::string error;  // exact, or the start of it when it ends in ": " or "holds "
    };
    const Case cases[] = {
        // 8192 rows of 1 + 16384 bytes, at most 1032 to one byte of deflate.
        {"png 16384x8192 gray", tallPng,
         "Image is cut short: a 16384x8192 picture needs at least 130064 bytes of data, the file holds "},
        {"png 4000x4000 rgba", rgbaPng,
         "Image is cut short: a 4000x4000 picture needs at least 62020 bytes of data, the file holds "},
        {"png 30000x30000", hugePng, "Image is too large: 30000x30000"},
        // 1024 x 1024 blocks of at least two bits.
        {"jpeg 8192x8192 gray", bigJpeg,
         "Image is cut short: a 8192x8192 picture needs at least 262144 bytes of data, the file holds "},
        {"progressive jpeg 8192x8192", bigProgressive, "JPEG image is damaged: "},
        {"jpeg 30000x30000", hugeJpeg, "Image is too large: 30000x30000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the inputs honest: each file has to be far below the smallest need in the table,
        // 62020 bytes.
        ASSERT_LT(c.bytes.size(), 1000u);
        const DecodedImage image = DecodeImage(c.bytes);
        EXPECT_FALSE(image.ok());
        EXPECT_TRUE(image.texture.rgba.empty());
        if (c.error.ends_with("holds ")) {
            ASSERT_TRUE(image.error.starts_with(c.error)) << image.error;
            // What follows the header, never more than the file.
            const std::string held = image.error.substr(c.error.size());
            // std::stoul throws when it finds no digits, so an empty rest is caught here first.
            ASSERT_FALSE(held.empty());
            EXPECT_LT(std::stoul(held), c.bytes.size());
        } else if (c.error.ends_with(": ")) {
            EXPECT_TRUE(image.error.starts_with(c.error)) << image.error;
        } else {
            EXPECT_EQ(image.error, c.error);
        }
    }

    // Flat pictures pack about as densely as their formats allow, and still decode.
    const Bytes flatPng = EncodePng({.width = 4096,
                                     .height = 2048,
                                     .colorType = PNG_COLOR_TYPE_GRAY,
                                     .rows = Bytes(std::size_t{4096} * 2048, 7)});
    // The rows unpack to 2048 * 4097 = 8,390,656 bytes, so the smallest size the estimate could
    // ask for is 8131 bytes. A flat picture comes near that, and a stricter estimate could refuse
    // it.
    DecodedImage png = DecodeImage(flatPng);
    ASSERT_TRUE(png.ok()) << png.error << " (" << flatPng.size() << " bytes)";
    EXPECT_EQ(png.texture.width, 4096);
    // The first pixel of the last row, which shows that decoding reached the bottom.
    EXPECT_EQ(png.texture.rgba[4 * 4096 * 2047], 7);
    // 128 x 128 blocks at two bits each put the lower bound for this picture at 4096 bytes.
    const Bytes flatJpeg = EncodeJpeg(1024, 1024, JpegKind::Gray, Flat(1024, 1024, {9}), 50);
    DecodedImage jpeg = DecodeImage(flatJpeg);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error << " (" << flatJpeg.size() << " bytes)";
    EXPECT_EQ(jpeg.texture.height, 1024);
    EXPECT_NEAR(jpeg.texture.rgba[4 * 1024 * 1023], 9, 2);
}

TEST(ImageTest, LoadImageFileNamesThePathInItsErrors) {
    Lumo::Testing::TempDir dir;
    const Bytes png =
        EncodePng({.width = 2, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {1, 2, 3, 4}});
    // The string is built from a range, so zero bytes inside the PNG are kept. The subfolder and
    // the space in the name are part of what is tested.
    const std::string good = dir.Write("pins/old town.png", std::string(png.begin(), png.end()));
    const std::string bad = dir.Write("broken.jpg", "not a picture");
    const std::string missing = (dir.Path() / "gone.png").string();

    DecodedImage loaded = LoadImageFile(good);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.texture.rgba.size(), 16u);
    // The message is the path prefix followed by the error DecodeImage gives for the same bytes.
    // The .jpg ending does not make the text count as a JPEG.
    EXPECT_EQ(LoadImageFile(bad).error, "Could not load image " + bad + ": Image is neither PNG nor JPEG");
    const DecodedImage gone = LoadImageFile(missing);
    // Only the prefix is fixed; the reason for a file that cannot be read is left open.
    EXPECT_TRUE(gone.error.starts_with("Could not load image " + missing + ": ")) << gone.error;
    EXPECT_TRUE(gone.texture.rgba.empty());
}

}  // namespace
}  // namespace Lumo::IO
