// TextMeasure: how wide one line of a label's text is, in canvas units, so that a text field can
// tell which character the pointer is over.
//
// The window's renderer installs its font's measure while it exists; without one (headless
// runs and tests) every character is half the font size wide.
#pragma once

#include <functional>
#include <string_view>

namespace Lumo::UI {

using TextWidthFunction = std::function<float(std::u32string_view line, float fontSize)>;

// An empty function restores the headless measure.
void SetTextWidthFunction(TextWidthFunction measure);
float TextWidth(std::u32string_view line, float fontSize);

}  // namespace Lumo::UI
