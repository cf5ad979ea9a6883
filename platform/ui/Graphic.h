// Graphic: the base of the UI elements that draw something (texts, images): a colour, and
// whether pointer and gaze rays stop on it.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

}  // namespace Lumo::UI
