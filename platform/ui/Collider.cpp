/*
 * Intersects rays with boxes and balls and collects the hits by distance. Both shapes place their
 * centre using the object's position, rotation and accumulated scale, then solve for the distance
 * t along the ray. Ray directions must have unit length: the ball's equation relies on it, and t
 * is a true distance only then.
 */
#include "platform/ui/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"

namespace Lumo::UI {

namespace {

// Multiplies the local scales axis by axis up to the root: 3 on the object and 2 on its parent
// give 6.
Vector3 WorldScale(const SceneObject& object) {
    Vector3 s{1, 1, 1};
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const Vector3& l = o->transform.localScale;
        s = {s.x * l.x, s.y * l.y, s.z * l.z};
    }
    return s;
}

Vector3 Mul(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    // Work in the box's frame, where it is axis-aligned; the rotation keeps distances.
    const Quaternion rotation = transform().Rotation();
    const Quaternion toLocal = Inverse(rotation);
    const Vector3 scale = WorldScale(gameObject());
    const Vector3 c = transform().Position() + rotation.Rotate(Mul(center, scale));
    const Vector3 half = Mul(size, scale) * 0.5f;
    const Vector3 o = toLocal.Rotate(ray.origin - c);
    const Vector3 d = toLocal.Rotate(ray.direction);
    const float origin[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
    const float extent[3] = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    // tMin..tMax is the part of the ray inside the slabs of the axes handled so far; starting at 0
    // ignores what lies behind. With extent 1, origin z = -5 and direction +z, the z slab gives
    // 4..6, so the ray enters at 4 through the face with normal -z.
    float tMin = 0, tMax = maxDistance;
    int entryAxis = -1;
    float entrySign = 0;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, and otherwise the axis sets no limit. This also avoids dividing by nearly zero.
        if (std::fabs(dir[a]) < 1e-8f) {
            if (origin[a] < -extent[a] || origin[a] > extent[a])
                return false;
            continue;
        }
        float t1 = (-extent[a] - origin[a]) / dir[a];
        float t2 = (extent[a] - origin[a]) / dir[a];
        float sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The latest entry over the axes is where the ray meets the box, so its axis gives the
        // normal. A ray starting inside keeps tMin at 0 and entryAxis at -1, and is reported as a
        // hit at distance 0.
        if (t1 > tMin) {
            tMin = t1;
            entryAxis = a;
            entrySign = sign;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax)
            return false;
    }
    Vector3 localNormal;
    if (entryAxis == 0)
        localNormal.x = entrySign;
    if (entryAxis == 1)
        localNormal.y = entrySign;
    if (entryAxis == 2)
        localNormal.z = entrySign;
    hit = {const_cast<BoxCollider*>(this), tMin, ray.GetPoint(tMin), rotation.Rotate(localNormal)};
    return true;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Vector3 scale = WorldScale(gameObject());
    // Absolute values keep the radius from turning negative under a mirrored scale.
    const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const Vector3 c = transform().Position() + transform().Rotation().Rotate(Mul(center, scale));
    const float r = radius * s;
    const Vector3 oc = ray.origin - c;
    const float b = Dot(oc, ray.direction);
    const float q = Dot(oc, oc) - r * r;
    // The distance solves t² + 2bt + q = 0. A ball of radius 1 straight ahead at 5 has b = -5 and
    // q = 24, so disc is 1 and the nearer root is 4.
    const float disc = b * b - q;
    if (disc < 0)
        return false;
    const float root = std::sqrt(disc);
    float t = -b - root;
    if (t < 0)
        t = -b + root;  // the ray starts inside the ball
    // A t still negative here means the whole ball lies behind the origin.
    if (t < 0 || t > maxDistance)
        return false;
    const Vector3 p = ray.GetPoint(t);
    hit = {const_cast<SphereCollider*>(this), t, p, (p - c).Normalized()};
    return true;
}

std::vector<RaycastHit> RaycastColliders(const Engine& engine, const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    for (Collider* collider : engine.FindObjectsOfType<Collider>()) {
        if (!collider->enabled())
            continue;
        RaycastHit hit;
        if (collider->Raycast(ray, maxDistance, hit))
            hits.push_back(hit);
    }
    // A stable sort keeps colliders at equal distance in the order they were found.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace Lumo::UI
