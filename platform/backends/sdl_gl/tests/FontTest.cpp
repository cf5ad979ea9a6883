/*
 * Loads a real font, renders short strings into boxes of known size and judges the result by where
 * the ink lies, not by comparing glyph shapes. Rendered bitmaps go through InkOf, which reduces
 * them to one bounding rectangle, and the expectations compare its edges with the box. The fixture
 * loads the font anew for each test and skips where the font file is absent, while the test for a
 * failed load needs no font and runs regardless. Limits are loose by a few pixels because glyphs
 * have side bearings and lines reserve more height than they ink.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backends/sdl_gl/Font.h"

namespace Lumo::SdlGl {
namespace {

// The bounds start inverted, so the first inked pixel sets all four through min and max. A column
// is never negative, so right stays -1 exactly when nothing was inked.
struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool any() const { return right >= 0; }
};

Ink InkOf(const TextBitmap& bitmap) {
    Ink ink;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            // Coverage holds one byte per pixel, row after row. Pixels under half coverage are
            // skipped, so faint antialiased edges do not widen the rectangle.
            if (bitmap.coverage[static_cast<size_t>(y * bitmap.width + x)] < 128)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the bodies can
        // use the font pointer without checking it.
        if (!std::filesystem::exists(Font::kDefaultPath))
            GTEST_SKIP() << "DejaVu Sans is not installed";
        std::string error;
        font = Font::Load(Font::kDefaultPath, error);
        ASSERT_TRUE(font) << error;
    }
    std::unique_ptr<Font> font;
};

TEST(FontLoadTest, AFileThatIsNoFontIsRefusedWithItsName) {
    std::string error;
    EXPECT_FALSE(Font::Load("/nonexistent/font.ttf", error));
    EXPECT_EQ(error, "\"/nonexistent/font.ttf\" is not a readable font");
}

TEST_F(FontTest, TheAnchorPlacesTheTextInItsBox) {
    struct Case {
        UI::TextAnchor anchor;
        int column, row;  // 0 start, 1 centre, 2 end
    };
    const Case cases[] = {{UI::TextAnchor::UpperLeft, 0, 0},
                          {UI::TextAnchor::MiddleCenter, 1, 1},
                          {UI::TextAnchor::LowerRight, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const TextBitmap bitmap = font->Render(
            "Lumo",
            {.pixelSize = 20, .boxWidth = 200, .boxHeight = 100, .alignment = c.anchor, .wrap = true});
        ASSERT_EQ(bitmap.width, 200);
        ASSERT_EQ(bitmap.height, 100);
        const Ink ink = InkOf(bitmap);
        ASSERT_TRUE(ink.any());
        const int centreX = (ink.left + ink.right) / 2, centreY = (ink.top + ink.bottom) / 2;
        if (c.column == 0) {
            EXPECT_LE(ink.left, 3);
        }
        if (c.column == 1) {
            EXPECT_NEAR(centreX, 100, 4);
        }
        if (c.column == 2) {
            // The last column of the box is 199, so this allows a gap of four pixels at the right.
            EXPECT_GE(ink.right, 195);
        }
        // Lines keep room for ascenders and descenders, so the ink sits a little inside.
        if (c.row == 0) {
            EXPECT_LE(ink.top, 8);
        }
        if (c.row == 1) {
            EXPECT_NEAR(centreY, 50, 6);
        }
        if (c.row == 2) {
            // "Lumo" has no descender, so the room kept below the baseline stays empty: the last
            // row is 99 and up to 14 rows may be blank.
            EXPECT_GE(ink.bottom, 85);
        }
    }
}

TEST_F(FontTest, LongTextWrapsInsideANarrowBox) {
    const std::string text = "gaze at a pin until it fills to travel on";
    const TextLayout narrow{.pixelSize = 16, .boxWidth = 90, .boxHeight = 200};
    const Ink wrapped = InkOf(font->Render(text, narrow));
    ASSERT_TRUE(wrapped.any());
    EXPECT_LE(wrapped.right, 89);
    EXPECT_GT(wrapped.bottom - wrapped.top, 3 * 16) << "several lines";
    TextLayout oneLine = narrow;
    oneLine.wrap = false;
    const Ink unwrapped = InkOf(font->Render(text, oneLine));
    EXPECT_LT(unwrapped.bottom - unwrapped.top, 2 * 16) << "without wrapping the text stays on one line";
    // The unwrapped line is too wide for 90 pixels; the same text fits once it may wrap, because
    // the box is 200 high.
    EXPECT_FALSE(font->Fits(text, oneLine));
    EXPECT_TRUE(font->Fits(text, narrow));
    const TextLayout tiny{.pixelSize = 16, .boxWidth = 90, .boxHeight = 20};
    EXPECT_FALSE(font->Fits(text, tiny)) << "wrapped lines taller than the box do not fit";
}

TEST_F(FontTest, AWordLongerThanTheLineBreaksWithinItAndLineBreaksAreKept) {
    const Ink word =
        InkOf(font->Render("Panoramaaaaaaaaaaa", {.pixelSize = 16, .boxWidth = 60, .boxHeight = 200}));
    EXPECT_LE(word.right, 59);
    EXPECT_GT(word.bottom - word.top, 16);
    const Ink lines = InkOf(font->Render("A\nB\nC", {.pixelSize = 16, .boxWidth = 200, .boxHeight = 200}));
    // From the top of A to the foot of C lie two line advances and a capital's height, so three
    // kept lines exceed 32 pixels.
    EXPECT_GT(lines.bottom - lines.top, 2 * 16);
    // Letters side by side would reach past column 20, so this shows that each one starts a new
    // line.
    EXPECT_LT(lines.right, 20);
}

}  // namespace
}  // namespace Lumo::SdlGl
