/*
 * Converts between UTF-8 bytes and code points by hand. Both directions drop what is not a valid
 * character instead of failing or putting in a replacement. Decoding walks the bytes one sequence
 * at a time, encoding writes one to four bytes per code point, and no state is kept between calls.
 */
#include "platform/ui/Utf8.h"

namespace Lumo::UI {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t cp = 0;
        // The lowest code point that needs this many bytes. A smaller result is an overlong form:
        // C0 80 decodes to 0, below 0x80, and is dropped.
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1Fu;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0Fu;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07u;
            smallest = 0x10000;
        } else {
            ++i;  // a continuation byte without a lead, or a byte UTF-8 never uses
            continue;
        }
        size_t taken = 1;
        while (taken < length && i + taken < text.size() &&
               IsContinuation(static_cast<unsigned char>(text[i + taken]))) {
            // Six more bits per continuation byte: for C3 A9 the lead leaves 3, and (3 << 6) |
            // 0x29 is 0xE9.
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3Fu);
            ++taken;
        }
        // Skips just the bytes that fitted, so the byte that broke a sequence is read again as a
        // lead: E2 41 loses E2 but keeps the A.
        i += taken;
        if (taken < length || cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            continue;
        out.push_back(cp);
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    for (char32_t cp : text) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;  // a lone surrogate is no character
        // A value past 0x10FFFF matches none of these branches and adds nothing.
        if (cp < 0x80) {
            put(cp);
        } else if (cp < 0x800) {
            put(0xC0 | (cp >> 6));
            put(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            put(0xE0 | (cp >> 12));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        } else if (cp <= 0x10FFFF) {
            put(0xF0 | (cp >> 18));
            put(0x80 | ((cp >> 12) & 0x3F));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace Lumo::UI
