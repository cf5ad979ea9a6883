#include "player/pins/PinPlacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"

namespace Lumo {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;


// Re-attaches the object under the same parent, which puts it last. A detour through the root
// would wake or put to sleep components under an inactive parent, so only then it is skipped.
void Reattach(SceneObject& object, SceneObject& parent) {
    object.SetParent(nullptr);
    object.SetParent(&parent);
}

}  // namespace

Vector3 PinLocalPosition(const GazableModel& model, const PinPlacement& placement) {
    Vector3 position = Quaternion::Euler(0, placement.pinPlayerRotation, 0).Rotate(model.initialPosition);
    if (model.toolVersion <= 1.0f)
        position = position * placement.pinV1PlayerDistance;
    return position;
}

Quaternion LookRotation(const Vector3& direction) {
    const float length = direction.Magnitude();
    if (length < 1e-6f)
        return Quaternion::Identity();
    const float yaw = std::atan2(direction.x, direction.z) * kDegrees;
    // A positive turn about x tilts the forward axis downwards.
    const float pitch = -std::asin(std::clamp(direction.y / length, -1.0f, 1.0f)) * kDegrees;
    return Quaternion::Euler(pitch, yaw, 0);
}

void FaceViewer(SceneObject& object) {
    Vector3 camera;
    if (UI::Camera* main = UI::Camera::main())
        camera = main->transform().Position();
    const Vector3 position = object.transform.Position();
    const Vector3 target = (position - camera) * 2;
    const Quaternion world = LookRotation(target - position);
    const Quaternion parent = object.parent() ? object.parent()->transform.Rotation() : Quaternion::Identity();
    object.transform.localRotation = Inverse(parent) * world;
}

void MoveToLastSibling(SceneObject& object) {
    SceneObject* parent = object.parent();
    if (!parent || !parent->activeInHierarchy() || parent->children().back() == &object)
        return;
    Reattach(object, *parent);
}

void MoveToFirstSibling(SceneObject& object) {
    SceneObject* parent = object.parent();
    if (!parent || !parent->activeInHierarchy() || parent->children().front() == &object)
        return;
    const std::vector<SceneObject*> others = parent->children();
    for (SceneObject* other : others) {
        if (other != &object)
            Reattach(*other, *parent);
    }
}

}  // namespace Lumo
