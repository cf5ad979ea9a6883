// Where a pointer is in a UI element's own plane: the point that dragged controls (scroll
// views, scrollbars) follow while the pointer moves, also after it has left them.
#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::UI {

class RectTransform;

// The pointer's position in the space of element.rect(). A screen-space canvas maps the
// screen position; a world-space canvas meets the pointer's ray (its own world ray, else one
// from the canvas's camera) with the element's plane. Nothing when the element is on no
// canvas or the ray runs along or away from that plane.
std::optional<Vector2> PointerToLocalPoint(const RectTransform& element, const PointerEventData& data);

}  // namespace Lumo::UI
