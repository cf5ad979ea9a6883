// Where pins stand and which way they face: the placement rule of a pin record, the turn that
// shows a pin's front to a viewer at the centre, and the sibling moves that decide which pin
// is drawn on top. Every pin and info panel places itself through these.
#pragma once

#include "content/GazableModel.h"
#include "platform/core/Math.h"

namespace Lumo {

class SceneObject;

// What the pins controller sets for every pin it spawns.
struct PinPlacement {
    // Yaw in degrees applied to every pin position; positive turns +z towards +x.
    float pinPlayerRotation = 0;
    // Stretches the stored direction of a format 1.0 pin to a position.
    float pinV1PlayerDistance = 70;
};

// The pin's position in the frame of the pins parent.
Vector3 PinLocalPosition(const GazableModel& model, const PinPlacement& placement);

// A rotation whose forward (+z) axis points along `direction`, with no roll; identity for a
// zero direction.
Quaternion LookRotation(const Vector3& direction);

// Turns the object so that its forward axis points at 2 × (its position − the camera's): its
// front then faces a viewer at the camera. The main camera is taken, the origin without one.
void FaceViewer(SceneObject& object);

// Moves the object to the last (drawn on top) or first place among its siblings.
void MoveToLastSibling(SceneObject& object);
void MoveToFirstSibling(SceneObject& object);

}  // namespace Lumo
