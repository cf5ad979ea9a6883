// Font: a TrueType face (FreeType) that lays out and rasterizes UI text into coverage
// bitmaps, one per label, which the UI renderer uploads as textures.
//
// Layout wraps at word boundaries within the box (and inside a word too long for a line),
// honours line breaks, aligns each line and the block by the label's anchor, and clips what
// falls outside the box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Text.h"

namespace Lumo::SdlGl {

// 8-bit coverage, rows from the top.
struct TextBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

struct TextLayout {
    int pixelSize = 14;
    int boxWidth = 0, boxHeight = 0;  // pixels
    UI::TextAnchor alignment = UI::TextAnchor::UpperLeft;
    bool wrap = true;
};

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with the reason in `error` when the file is missing or not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);

    // A box-sized bitmap with the text drawn into it.
    TextBitmap Render(std::string_view utf8, const TextLayout& layout);
    // The width in pixels of one line at that size (no wrapping).
    int MeasureLine(std::u32string_view line, int pixelSize);
    // Whether the text laid out at that size fits the box without clipping.
    bool Fits(std::string_view utf8, const TextLayout& layout);

private:
    struct Line {
        std::u32string text;
        int width = 0;
    };

    Font() = default;
    void SetSize(int pixelSize);
    int Advance(char32_t c);
    std::vector<Line> Wrap(std::u32string_view text, const TextLayout& layout);

    void* library_ = nullptr;
    void* face_ = nullptr;
    int size_ = 0;
};

}  // namespace Lumo::SdlGl
