// Graphic: the base of the UI elements that draw something (texts, images): a colour, and
// whether pointer and gaze rays stop on it (raycastTarget). A graphic needs a RectTransform on
// its object to be hit; canvas groups above it that do not block rays let rays pass it. An
// element may carry its own material (none: the default UI look), which animations swap.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Material.h"

namespace Lumo::UI {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;
};

}  // namespace Lumo::UI
