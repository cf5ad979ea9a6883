/*
 * Measures lines with one function shared by the whole program, or by character count when none is
 * installed.
 */
#include "platform/ui/TextMeasure.h"

#include <utility>

namespace Lumo::UI {

namespace {

TextWidthFunction& Installed() {
    static TextWidthFunction measure;
    return measure;
}

}  // namespace

void SetTextWidthFunction(TextWidthFunction measure) {
    Installed() = std::move(measure);
}

float TextWidth(std::u32string_view line, float fontSize) {
    if (const TextWidthFunction& measure = Installed())
        return measure(line, fontSize);
    // Ten characters at size 14 give 70.
    return static_cast<float>(line.size()) * fontSize / 2;
}

}  // namespace Lumo::UI
