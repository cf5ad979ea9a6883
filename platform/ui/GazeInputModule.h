// GazeInputModule: the head-gaze pointer. Each frame it casts the ray through the centre of
// the head camera (its forward axis) into the UI and the colliders, delivers enter and exit as
// the gaze moves, places the reticle object at the hit point (or straight ahead at
// reticleDistanceWithoutHit when nothing is hit) and, with clickOnTrigger, turns the
// viewer's trigger (the left mouse button or a touch of the screen) into press, release and
// click on what is gazed at. ViewerPointerInputModule is the same pointer for the phone kit.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/BaseInputModule.h"

namespace Lumo::UI {

class Camera;

class GazeInputModule : public BaseInputModule {
public:
    Ref<Camera> headCamera;  // Camera::main() when not set
    Ref<SceneObject> reticle;
    float reticleDistanceWithoutHit = 10;
    bool clickOnTrigger = true;

    void Process() override;

    Camera* HeadCamera() const;
    const PointerEventData* gazePointer() const { return FindPointerData(kGazeId); }

private:
    void PlaceReticle(const Camera& camera, const RaycastResult& hit);
};

class ViewerPointerInputModule : public GazeInputModule {};

}  // namespace Lumo::UI
