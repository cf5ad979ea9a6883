// SimpleDynamicCanvasController: keeps a canvas in front of the viewer with the same following
// rule as DynamicCanvasController, without any panels; Recenter puts it straight ahead at once.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::Player {

class SimpleDynamicCanvasController : public Component {
public:
    Ref<SceneObject> cam;
    float thresholdXRotation = 5.0f;
    float maxYAngleAgainstCam = 30.0f;
    bool shouldFollowUpward = true;
    float lerpSpeed = 5.0f;
    bool invertBehaviour = false;
    float curAngleAgainstCam = 0;
    Vector3 eulers;
    float repeatedXAngle = 0;

    void Recenter();

    void Update() override;
};

}  // namespace Lumo::Player
