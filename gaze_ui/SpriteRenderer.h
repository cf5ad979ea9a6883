// SpriteRenderer: a flat picture drawn in the 3-D scene (a pin's face), tinted by its colour.
//
// The pin animations only tint it, so it carries the colour and nothing the widgets do not use.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace Lumo::GazeUI {

class SpriteRenderer : public Component {
public:
    Color color = Color::White();
};

}  // namespace Lumo::GazeUI
