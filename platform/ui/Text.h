// Text: a UI label showing one string in its colour.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace Lumo::UI {

class Text : public Graphic {
public:
    Text() { color = Color::Black(); }

    std::string text;
};

}  // namespace Lumo::UI
