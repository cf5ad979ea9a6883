// ViewControl: turns the desktop viewer's camera with the mouse and the arrow keys.
//
// A drag grabs the picture: it moves with the pointer, so dragging to the right turns the
// view to the left. With the cursor locked the mouse looks instead, as in a game: moving it to
// the right turns the view to the right. The arrow keys turn at a steady speed. The camera's
// local yaw and pitch change (its rig keeps the set's initial rotation), the pitch stays within
// ±pitchLimit so the viewer never turns upside down, and the roll is left alone.
#pragma once

#include "platform/core/Math.h"

namespace Lumo {
class InputState;
class SceneObject;
}  // namespace Lumo

namespace Lumo::SdlGl {

struct ViewControlSettings {
    float mouseSensitivity = 0.15f;  // degrees per pixel
    float keyTurnSpeed = 90;         // degrees per second
    float pitchLimit = 85;           // degrees above and below the horizon
};

class ViewControl {
public:
    explicit ViewControl(ViewControlSettings settings = {}) : settings_(settings) {}

    // `look` is this frame's motion in pixels (x right, y up); `grab` tells a drag (true) from
    // locked-cursor motion; `seconds` is the real time of the frame, so the keys also turn the
    // view while the game is paused. Answers whether the camera turned.
    bool Apply(SceneObject& camera, Vector2 look, bool grab, const InputState& input, float seconds) const;

    const ViewControlSettings& settings() const { return settings_; }

private:
    ViewControlSettings settings_;
};

}  // namespace Lumo::SdlGl
