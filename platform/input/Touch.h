// Touch: one finger on the touch screen as the input backend reports it in a frame.
//
// A touch begins (Began, for one frame), moves or rests (Moved / Stationary), and ends (Ended
// or Canceled, for one frame, after which it is gone). Positions are screen pixels with the
// origin bottom-left; fingerId stays the same for the life of the touch.
#pragma once

#include "platform/core/Math.h"

namespace Lumo {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // motion in this frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// The phone's attitude sensor. Code switches it on with `enabled`; the backend reports the
// attitude (the device's rotation in space) while it is on.
struct Gyroscope {
    bool enabled = false;
    Quaternion attitude = Quaternion::Identity();
    Vector3 rotationRate;  // radians per second about each axis
};

}  // namespace Lumo
