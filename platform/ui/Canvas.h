// Canvas: the root of a piece of UI; the raycasters on its object find the elements below it.
//
// A screen-space canvas covers the screen (its rectangle is the screen's size divided by
// scaleFactor, so one canvas unit is scaleFactor pixels); a world-space canvas is a flat
// rectangle in the scene, seen through worldCamera (Camera::main() when none is set).
// sortingOrder orders canvases against each other: higher is drawn later, on top. Elements of
// one canvas are drawn in hierarchy order, so later siblings lie on top of earlier ones.
#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float scaleFactor = 1;
    Ref<Camera> worldCamera;

    // The camera that sees this canvas for pointer rays: none for an overlay.
    Camera* eventCamera() const;

    // Gives the object a rectangle when it has none, as every canvas needs one.
    void Awake() override;
};

}  // namespace Lumo::UI
