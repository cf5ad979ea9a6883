// Colliders: simple shapes that let rays hit scene objects that are not UI, such as pins.
//
// A BoxCollider is a box of `size` around `center` in the object's own space (turned and
// scaled with the object); a SphereCollider a ball of `radius` (scaled by the object's
// largest scale). RaycastColliders finds every active, enabled collider a ray meets, nearest
// first; the PhysicsRaycaster uses it to feed such hits to the event system.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Ray.h"

namespace Lumo::UI {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;
    Vector3 point;
    Vector3 normal;
};

class Collider : public Component {
public:
    // Where the ray first meets the shape, at a distance between 0 and maxDistance.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
};

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

// Every collider hit by the ray within maxDistance, nearest first.
std::vector<RaycastHit> RaycastColliders(const Engine& engine, const Ray& ray, float maxDistance);

}  // namespace Lumo::UI
