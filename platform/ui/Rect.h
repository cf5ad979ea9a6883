// Rect: an axis-aligned rectangle in a UI element's own plane (x to the right, y up).
#pragma once

#include "platform/core/Math.h"

namespace Lumo::UI {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    bool operator==(const Rect&) const = default;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    Vector2 size() const { return {width, height}; }
    // Edges count as inside, so neighbouring elements leave no gap between them.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

inline Vector2 Scale(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
inline Vector2 Times(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}

}  // namespace Lumo::UI
