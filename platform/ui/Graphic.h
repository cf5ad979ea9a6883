// Graphic: the base of the UI elements that draw something (texts, images): a colour, and
// whether pointer and gaze rays stop on it (raycastTarget). A graphic needs a RectTransform on
// its object to be hit; canvas groups above it that do not block rays let rays pass it.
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
