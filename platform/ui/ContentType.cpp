/*
 * Decides whether one typed character may enter a field's text, from the character itself and the
 * text around the caret. The caller asks before inserting, since the rules for the minus, the "@"
 * and the dots look at the text as it stands without the new character.
 */
#include "platform/ui/ContentType.h"

#include <string_view>

namespace Lumo::UI {

namespace {

bool IsDigit(char32_t ch) {
    return ch >= U'0' && ch <= U'9';
}

bool IsLetter(char32_t ch) {
    return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
}

bool IsControl(char32_t ch) {
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0x2028 || ch == 0x2029;
}

}  // namespace

bool AcceptsCharacter(ContentType type, const std::u32string& text, size_t caret, char32_t ch) {
    // A caret equal to text.size() means appending and is fine; a larger one is refused, which
    // keeps text[caret - 1] below in range.
    if (IsControl(ch) || caret > text.size())
        return false;
    switch (type) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Alphanumeric:
            return IsLetter(ch) || IsDigit(ch);
        case ContentType::IntegerNumber:
            // Nothing goes in front of a leading minus.
            if (caret == 0 && !text.empty() && text.front() == U'-')
                return false;
            return IsDigit(ch) || (ch == U'-' && caret == 0);
        case ContentType::EmailAddress: {
            if (IsLetter(ch) || IsDigit(ch))
                return true;
            if (ch == U'@')
                return text.find(U'@') == std::u32string::npos;
            if (ch == U'.') {
                // In "a.b" a dot is refused at caret 1 or 2 and accepted at 0 or 3.
                const bool dotBefore = caret > 0 && text[caret - 1] == U'.';
                const bool dotAfter = caret < text.size() && text[caret] == U'.';
                return !dotBefore && !dotAfter;
            }
            constexpr std::u32string_view kSpecial = U"!#$%&'*+-/=?^_`{|}~";
            return kSpecial.find(ch) != std::u32string_view::npos;
        }
    }
    return false;
}

}  // namespace Lumo::UI
