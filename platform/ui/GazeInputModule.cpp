/*
 * Turns the head camera's forward axis into a pointer that the shared input module helpers treat
 * like any other. Process fills the pointer data, casts the ray, delivers enter and exit, then
 * handles the trigger and finally places the reticle at the hit.
 */
#include "platform/ui/GazeInputModule.h"

#include "platform/input/Input.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace Lumo::UI {

namespace {

bool AnyTouchIn(TouchPhase a, TouchPhase b) {
    for (const Touch& touch : Input::touches()) {
        if (touch.phase == a || touch.phase == b)
            return true;
    }
    return false;
}

}  // namespace

Camera* GazeInputModule::HeadCamera() const {
    if (Camera* camera = headCamera.Get())
        return camera;
    return Camera::main();
}

void GazeInputModule::Process() {
    const Camera* camera = HeadCamera();
    if (!camera) {
        // Without a camera there is no ray, so no pointer state is kept from the last frame.
        ClearAllPointers();
        return;
    }
    PointerEventData& data = GetPointerData(kGazeId);
    data.used = false;
    data.position = {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};
    data.delta = {};
    data.scrollDelta = {};
    data.button = PointerButton::Left;
    data.hasWorldRay = true;
    data.worldRay = {camera->transform().Position(), camera->transform().Forward()};
    // Comes before ProcessMove and ProcessPress, which act on the hit this stores in the data.
    const RaycastResult hit = RaycastPointer(data);
    ProcessMove(data);
    if (clickOnTrigger) {
        const bool pressed = Input::GetMouseButtonDown(0) || AnyTouchIn(TouchPhase::Began, TouchPhase::Began);
        // A canceled touch counts as a release too, or the press would stay held.
        const bool released =
            Input::GetMouseButtonUp(0) || AnyTouchIn(TouchPhase::Ended, TouchPhase::Canceled);
        ProcessPress(data, pressed, released);
    }
    PlaceReticle(*camera, hit);
}

void GazeInputModule::PlaceReticle(const Camera& camera, const RaycastResult& hit) {
    SceneObject* marker = reticle.Get();
    if (!marker)
        return;
    // Process has filled this entry earlier in the same frame.
    const Ray& ray = m_PointerData[kGazeId].worldRay;
    const Vector3 world = hit.isValid() ? hit.worldPosition : ray.GetPoint(reticleDistanceWithoutHit);
    // The reticle faces the viewer, turned like the head.
    Quaternion rotation = camera.transform().Rotation();
    if (SceneObject* parent = marker->parent()) {
        marker->transform.localPosition = InverseTransformPoint(*parent, world);
        // Takes the parent's turn out of the head's: with the parent turned 30 degrees and the
        // head 50 about the same axis, the local turn is 20.
        rotation = Inverse(parent->transform.Rotation()) * rotation;
    } else {
        marker->transform.localPosition = world;
    }
    marker->transform.localRotation = rotation;
}

}  // namespace Lumo::UI
