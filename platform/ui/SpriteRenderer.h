// SpriteRenderer: a flat picture drawn in the 3-D scene (a pin's face), tinted by its colour.
//
// Animations only tint it for now, so it carries the colour.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {

class SpriteRenderer : public Component {
public:
    Color color = Color::White();
};

}  // namespace Lumo::UI
