/*
 * Chooses the camera for a canvas's pointer rays, falling back to the main camera when worldCamera
 * yields none, and adds a missing RectTransform on Awake.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI {

Camera* Canvas::eventCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    if (Camera* camera = worldCamera.Get())
        return camera;
    return Camera::main();
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>())
        gameObject().AddComponent<RectTransform>();
}

}  // namespace Lumo::UI
