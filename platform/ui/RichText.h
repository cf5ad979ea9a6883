// RichText: a UI label whose string may carry markup tags (<b>, <color=...>, <size=...>) and
// that can be auto-sized between a minimum and maximum font size; the labels of pins, cards
// and the VR keyboard use it. The markup is kept as given; drawing interprets it.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Lumo::UI {

class RichText : public Graphic {
public:
    RichText() { color = Color::White(); }

    std::string text;
    float fontSize = 36;
    bool enableAutoSizing = false;
    float fontSizeMin = 18;
    float fontSizeMax = 72;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool enableWordWrapping = true;

    // The text without markup tags: what a reader sees.
    std::string GetParsedText() const;
};

}  // namespace Lumo::UI
