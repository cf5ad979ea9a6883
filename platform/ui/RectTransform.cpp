/*
 * Works out where UI elements lie: their sizes from anchors and the parent's size, and points
 * carried between an element's space and its ancestors'. No result is stored, so rect() climbs the
 * parents again on each call, until it meets a screen-space canvas or an object whose parent has
 * no rectangle. Points go up by scale, rotation and placement at each level; InverseTransformPoint
 * undoes those steps in reverse, from the root down.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Ray.h"
#include "platform/ui/Screen.h"

namespace Lumo::UI {

namespace {

Vector3 ScaleBy(const Vector3& v, const Vector3& s) {
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

// A component scaled to zero has lost its coordinate, so it comes back as 0 instead of an infinity
// or NaN.
Vector3 DivideBy(const Vector3& v, const Vector3& s) {
    auto safe = [](float a, float b) { return b == 0 ? 0 : a / b; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

// The object's offset inside its parent's space.
Vector3 Placement(const SceneObject& object) {
    const RectTransform* own = RectOf(&object);
    // Anchors need a rectangle on both sides; an element under a plain object, or at the root, is
    // placed by its whole localPosition.
    if (own && RectOf(object.parent())) {
        const Vector2 p = own->LocalPlacement();
        return {p.x, p.y, object.transform.localPosition.z};
    }
    return object.transform.localPosition;
}

Vector2 ParentSize(const RectTransform& rt) {
    const RectTransform* parent = RectOf(rt.gameObject().parent());
    return parent ? parent->size() : Vector2{};
}

}  // namespace

RectTransform* RectOf(const SceneObject* object) {
    return object ? object->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Vector2 size;
    const Canvas* own = gameObject().GetComponent<Canvas>();
    if (own && own->renderMode != RenderMode::WorldSpace) {
        const float scale = own->scaleFactor > 0 ? own->scaleFactor : 1;
        size = {static_cast<float>(Screen::width()) / scale, static_cast<float>(Screen::height()) / scale};
    } else {
        // In a parent 400 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 380.
        // Without a parent rectangle sizeDelta is the whole size.
        size = sizeDelta + Scale(anchorMax - anchorMin, ParentSize(*this));
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::LocalPlacement() const {
    const RectTransform* parent = RectOf(gameObject().parent());
    if (!parent)
        return anchoredPosition;
    const Rect parentRect = parent->rect();
    const Vector2 span = anchorMax - anchorMin;
    // The pivot picks the point between the anchors. With a parent spanning -200 to 200, anchors 0
    // and 1, pivot 0.25 and an anchoredPosition of 10, x is -200 + 100 + 10 = -90.
    const Vector2 anchorPoint = anchorMin + Scale(span, pivot);
    return parentRect.min() + Scale(anchorPoint, parentRect.size()) + anchoredPosition;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float newSize) {
    const Vector2 parentSize = ParentSize(*this);
    // Solves the size formula of rect() for sizeDelta: 150 wide between anchors 0.25 and 0.75 of a
    // parent 400 wide stores 150 - 200 = -50.
    if (axis == Axis::Horizontal) {
        sizeDelta.x = newSize - parentSize.x * (anchorMax.x - anchorMin.x);
    } else {
        sizeDelta.y = newSize - parentSize.y * (anchorMax.y - anchorMin.y);
    }
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float newSize) {
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    float& aMin = horizontal ? anchorMin.x : anchorMin.y;
    float& aMax = horizontal ? anchorMax.x : anchorMax.y;
    aMin = aMax = anchor;
    (horizontal ? sizeDelta.x : sizeDelta.y) = newSize;
    // The position is that of the pivot, not of the near edge: with pivot 0.5, inset 10 and size
    // 100 it is 60 from the left edge, or -60 from the right.
    const float p = horizontal ? pivot.x : pivot.y;
    (horizontal ? anchoredPosition.x : anchoredPosition.y) =
        fromEnd ? -inset - newSize * (1 - p) : inset + newSize * p;
}

std::array<Vector3, 4> RectTransform::GetCornersIn(const SceneObject* ancestor) const {
    const Rect r = rect();
    std::array<Vector3, 4> corners = {
        Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
        Vector3{r.x + r.width, r.y, 0}};
    TransformPointsUpTo(gameObject(), corners, ancestor);
    return corners;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    return GetCornersIn(nullptr);
}

Canvas* RectTransform::canvas() const {
    for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
        if (Canvas* c = o->GetComponent<Canvas>())
            return c;
    }
    return nullptr;
}

Vector3 TransformPointUpTo(const SceneObject& object, Vector3 point, const SceneObject* ancestor) {
    TransformPointsUpTo(object, std::span<Vector3>(&point, 1), ancestor);
    return point;
}

void TransformPointsUpTo(const SceneObject& object, std::span<Vector3> points, const SceneObject* ancestor) {
    // Stops before the ancestor, so its own scale, rotation and placement are not applied.
    for (const SceneObject* o = &object; o && o != ancestor; o = o->parent()) {
        // A placement under a rectangle walks the parents' rectangles: work it out once per level.
        const Vector3 placement = PlacementInParent(*o);
        for (Vector3& point : points) point = StepUp(*o, point, placement);
    }
}

Vector3 PlacementInParent(const SceneObject& object) {
    return Placement(object);
}

Vector3 StepUp(const SceneObject& object, Vector3 point, Vector3 placement) {
    return object.transform.localRotation.Rotate(ScaleBy(point, object.transform.localScale)) + placement;
}

Vector3 InverseTransformPoint(const SceneObject& object, Vector3 worldPoint) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject& o = **it;
        worldPoint = DivideBy(Inverse(o.transform.localRotation).Rotate(worldPoint - Placement(o)),
                              o.transform.localScale);
    }
    return worldPoint;
}

}  // namespace Lumo::UI
