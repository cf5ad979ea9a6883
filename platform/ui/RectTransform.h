// RectTransform: the rectangle a UI element occupies inside its parent's rectangle.
//
// The element's corners follow anchors given as fractions of the parent rectangle
// (anchorMin/anchorMax: equal anchors pin a point, different ones stretch); sizeDelta is the
// size beyond the anchors' span, pivot the element's own reference point as a fraction of its
// size, and anchoredPosition the pivot's offset from the anchor point. Under a parent with a
// rectangle the element's x/y placement comes from these fields (the transform's
// localPosition contributes only z); rotation and scale still come from the transform.
//
// The object of a screen-space canvas covers the screen: its size is the screen's divided by
// the canvas's scaleFactor, whatever its fields say.
#pragma once

#include <array>
#include <span>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace Lumo::UI {

class Canvas;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    // The rectangle in the element's own space, whose origin is the pivot.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Where the pivot sits in the parent's own space (the parent's pivot is the origin).
    Vector2 LocalPlacement() const;

    // Sizes the element along one axis, keeping its anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Pins the element to one edge of the parent: inset from that edge, and the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Corners in the space of an ancestor object (the canvas, usually), same order.
    std::array<Vector3, 4> GetCornersIn(const SceneObject* ancestor) const;

    // The canvas the element is drawn on: the nearest one at or above its object.
    Canvas* canvas() const;
};

RectTransform* RectOf(const SceneObject* object);

// A point in the object's own space carried up to the ancestor's space (world space when the
// ancestor is null or not above the object), through rectangle placements where they apply.
Vector3 TransformPointUpTo(const SceneObject& object, Vector3 point, const SceneObject* ancestor);
// The same for several points of the object at once.
void TransformPointsUpTo(const SceneObject& object, std::span<Vector3> points, const SceneObject* ancestor);
// The two halves of one level of that walk, for callers that walk down a hierarchy and keep
// each level's placement: where the object's origin sits in its parent's space, and a point
// of the object's space carried there.
Vector3 PlacementInParent(const SceneObject& object);
Vector3 StepUp(const SceneObject& object, Vector3 point, Vector3 placement);
// World space to the object's own space.
Vector3 InverseTransformPoint(const SceneObject& object, Vector3 worldPoint);

}  // namespace Lumo::UI
