/*
 * Converts a pointer's position into a point in a UI element's own space. On a screen canvas the
 * pixel position becomes a point on the root canvas and is carried down the hierarchy by DownFrom;
 * on a world-space canvas a ray is intersected with the element's plane. The result may lie
 * outside the element's rectangle, as no bounds are checked here.
 */
#include "platform/ui/PointerGeometry.h"

#include <cmath>
#include <vector>

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Ray.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI {

namespace {

// The object's offset in its parent's space, as RectTransform places it.
Vector3 Placement(const SceneObject& object) {
    // Only a rectangle whose parent is one too takes x and y from its layout; z comes from
    // localPosition either way.
    const RectTransform* own = RectOf(&object);
    if (own && RectOf(object.parent())) {
        const Vector2 p = own->LocalPlacement();
        return {p.x, p.y, object.transform.localPosition.z};
    }
    return object.transform.localPosition;
}

// A zero scale gives 0 on that axis instead of infinity or NaN.
Vector3 DivideBy(const Vector3& v, const Vector3& s) {
    auto safe = [](float a, float b) { return b == 0 ? 0 : a / b; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

// A point in the ancestor's own space carried down to the object's own space.
Vector3 DownFrom(const SceneObject& ancestor, const SceneObject& object, Vector3 point) {
    // Collected from the object upwards, leaving out the ancestor, then walked backwards so that
    // the outermost transform is undone first. Each step takes off the placement, then the
    // rotation, then the scale.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o && o != &ancestor; o = o->parent()) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject& o = **it;
        point =
            DivideBy(Inverse(o.transform.localRotation).Rotate(point - Placement(o)), o.transform.localScale);
    }
    return point;
}

}  // namespace

std::optional<Vector2> PointerToLocalPoint(const RectTransform& element, const PointerEventData& data) {
    const Canvas* canvas = element.canvas();
    if (!canvas)
        return std::nullopt;
    const SceneObject& object = element.gameObject();
    if (canvas->renderMode != RenderMode::WorldSpace) {
        const SceneObject& root = canvas->gameObject();
        const RectTransform* rootRect = RectOf(&root);
        if (!rootRect)
            return std::nullopt;
        const float scale = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
        // With scaleFactor 2 and a root rectangle whose minimum is (-480, -270), pixel (400, 300)
        // becomes (200, 150) and then (-280, -120).
        const Vector2 p = Times(data.position, 1 / scale) + rootRect->rect().min();
        const Vector3 local = DownFrom(root, object, {p.x, p.y, 0});
        return Vector2{local.x, local.y};
    }
    Ray ray;
    // A ray supplied with the event wins over the camera, since such pointers do not aim through
    // their screen position.
    if (data.hasWorldRay) {
        ray = data.worldRay;
    } else if (const Camera* camera = canvas->eventCamera()) {
        ray = camera->ScreenPointToRay(data.position);
    } else {
        return std::nullopt;
    }
    const Vector3 origin = TransformPointUpTo(object, {}, nullptr);
    const Vector3 normal = object.transform.Rotation().Rotate({0, 0, 1});
    const float facing = Dot(ray.direction, normal);
    // A ray almost parallel to the plane has no usable intersection, and dividing by facing would
    // blow up.
    if (std::fabs(facing) < 1e-6f)
        return std::nullopt;
    // The sign of the normal cancels out, so the element can be hit from either side; a negative
    // distance means the plane lies behind the ray's start.
    const float distance = Dot(origin - ray.origin, normal) / facing;
    if (distance < 0)
        return std::nullopt;
    const Vector3 local = InverseTransformPoint(object, ray.GetPoint(distance));
    return Vector2{local.x, local.y};
}

}  // namespace Lumo::UI
