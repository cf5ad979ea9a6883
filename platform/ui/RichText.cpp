#include "platform/ui/RichText.h"

namespace Lumo::UI {

std::string RichText::GetParsedText() const {
    if (!richText)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // A '<' that opens no tag (no closing '>', or a space right after it) is literal.
            if (close != std::string::npos && close > i + 1 && text[i + 1] != ' ') {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace Lumo::UI
