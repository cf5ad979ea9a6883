/*
 * Lays out UTF-8 text with FreeType and rasterizes it into a box of coverage values. Measuring and
 * drawing share one wrapping pass, which splits the decoded text into lines with their widths;
 * these are then compared with the box or drawn glyph by glyph. The pixel size is state on the one
 * face, so it must be set before metrics or glyphs are read. Each glyph load overwrites the face's
 * glyph slot, so calls on one object must not overlap across threads.
 */
#include "platform/backends/sdl_gl/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "platform/ui/Utf8.h"

namespace Lumo::SdlGl {

namespace {

FT_Face Face(void* face) {
    return static_cast<FT_Face>(face);
}

// FreeType's metrics are 26.6 fixed point, so >> 6 gives whole pixels: 1050 becomes 16. The floor
// of 1 keeps lines from landing on top of one another when a face reports no height.
int LineHeight(FT_Face face) {
    const long h = face->size->metrics.height >> 6;
    return static_cast<int>(h > 0 ? h : 1);
}

}  // namespace

Font::~Font() {
    // The face goes first, because FT_Done_FreeType also frees faces still open and would leave
    // face_ dangling. Either handle is null when loading stopped part way.
    if (face_)
        FT_Done_Face(Face(face_));
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::unique_ptr<Font> font(new Font());
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    // Stored at once so that the destructor releases the library if opening the face fails.
    font->library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        error = "\"" + path + "\" is not a readable font";
        return nullptr;
    }
    font->face_ = face;
    font->SetSize(14);
    return font;
}

void Font::SetSize(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    if (pixelSize == size_)
        return;
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize));
    size_ = pixelSize;
}

int Font::Advance(char32_t c) {
    FT_Face face = Face(face_);
    // A character that fails to load counts as zero wide; drawing skips it without moving the pen,
    // so both agree.
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0)
        return 0;
    return static_cast<int>(face->glyph->advance.x >> 6);
}

int Font::MeasureLine(std::u32string_view line, int pixelSize) {
    SetSize(pixelSize);
    int width = 0;
    for (char32_t c : line) width += Advance(c);
    return width;
}

std::vector<Font::Line> Font::Wrap(std::u32string_view text, const TextLayout& layout) {
    SetSize(layout.pixelSize);
    // Starting with one empty line means empty text still takes up one line's height.
    std::vector<Line> lines(1);
    // -1 means no limit: with wrapping off or no box width, just line feeds start new lines.
    const int limit = layout.wrap && layout.boxWidth > 0 ? layout.boxWidth : -1;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == U'\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        // The next word with the spaces before it.
        size_t end = i;
        while (end < text.size() && text[end] == U' ') ++end;
        while (end < text.size() && text[end] != U' ' && text[end] != U'\n') ++end;
        std::u32string_view word = text.substr(i, end - i);
        int wordWidth = 0;
        for (char32_t c : word) wordWidth += Advance(c);
        if (limit >= 0 && !lines.back().text.empty() && lines.back().width + wordWidth > limit) {
            // The spaces that ended the line go with the break.
            lines.emplace_back();
            while (!word.empty() && word.front() == U' ') word.remove_prefix(1);
            wordWidth = MeasureLine(word, layout.pixelSize);
        }
        if (limit >= 0 && lines.back().text.empty() && wordWidth > limit) {
            // A word longer than a line breaks where the line is full.
            for (char32_t c : word) {
                const int advance = Advance(c);
                // With a limit of 100 and letters 30 wide, three fit (90) and the fourth starts a
                // new line. The check for an empty line lets a single character wider than the
                // limit stand alone instead of leaving a blank line before it.
                if (!lines.back().text.empty() && lines.back().width + advance > limit)
                    lines.emplace_back();
                lines.back().text += c;
                lines.back().width += advance;
            }
        } else {
            lines.back().text += word;
            lines.back().width += wordWidth;
        }
        i = end;
    }
    return lines;
}

bool Font::Fits(std::string_view utf8, const TextLayout& layout) {
    const std::vector<Line> lines = Wrap(UI::DecodeUtf8(utf8), layout);
    const int height = static_cast<int>(lines.size()) * LineHeight(Face(face_));
    if (height > layout.boxHeight)
        return false;
    // A line can be too wide even after layout, when wrapping is off or one character is wider
    // than the box.
    return std::all_of(lines.begin(), lines.end(), [&](const Line& l) { return l.width <= layout.boxWidth; });
}

TextBitmap Font::Render(std::string_view utf8, const TextLayout& layout) {
    TextBitmap bitmap;
    bitmap.width = std::max(1, layout.boxWidth);
    bitmap.height = std::max(1, layout.boxHeight);
    bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height), 0);

    // Must come before the metrics below are read, as wrapping is what sets the face to this
    // layout's size.
    const std::vector<Line> lines = Wrap(UI::DecodeUtf8(utf8), layout);
    FT_Face face = Face(face_);
    const int lineHeight = LineHeight(face);
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int blockHeight = static_cast<int>(lines.size()) * lineHeight;

    // Relies on the anchor values running row by row, three to a row: 5 gives column 2 and row 1,
    // the right end of the middle row.
    const int anchor = static_cast<int>(layout.alignment);
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    // A block taller than the box gets a negative top: 60 in a box of 40, centred, starts at -10
    // and loses 10 pixels at each end.
    int top = 0;
    if (row == 1)
        top = (bitmap.height - blockHeight) / 2;
    if (row == 2)
        top = bitmap.height - blockHeight;

    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        int penX = 0;
        if (column == 1)
            penX = (bitmap.width - line.width) / 2;
        if (column == 2)
            penX = bitmap.width - line.width;
        const int baseline = top + static_cast<int>(n) * lineHeight + ascender;
        for (char32_t c : line.text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& source = glyph->bitmap;
            const int x0 = penX + glyph->bitmap_left;
            // bitmap_top counts upwards from the baseline while bitmap rows count downwards, hence
            // the subtraction.
            const int y0 = baseline - glyph->bitmap_top;
            for (unsigned gy = 0; gy < source.rows; ++gy) {
                const int y = y0 + static_cast<int>(gy);
                if (y < 0 || y >= bitmap.height)
                    continue;
                for (unsigned gx = 0; gx < source.width; ++gx) {
                    const int x = x0 + static_cast<int>(gx);
                    if (x < 0 || x >= bitmap.width)
                        continue;
                    const std::uint8_t value = source.buffer[static_cast<long>(gy) * source.pitch + gx];
                    std::uint8_t& target =
                        bitmap.coverage[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) +
                                        static_cast<size_t>(x)];
                    // Neighbouring glyph bitmaps can overlap; keeping the larger value stops the
                    // blank edge of one from erasing the other.
                    target = std::max(target, value);
                }
            }
            penX += static_cast<int>(glyph->advance.x >> 6);
        }
    }
    return bitmap;
}

}  // namespace Lumo::SdlGl
