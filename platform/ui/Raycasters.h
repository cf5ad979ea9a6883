// Raycasters: the components that turn a pointer into the things it points at.
//
// The event system asks every active, enabled raycaster for its hits and sorts them all (see
// EventSystem::RaycastAll). GraphicRaycaster sits on a Canvas and tests the canvas's graphics:
// for a screen-space canvas the pointer's screen position, for a world-space canvas the ray
// (the pointer's own world ray, else one from the event camera through the screen position)
// where it meets the canvas plane from the front. ViewerPointerRaycaster does the same for the
// gaze pointer of the phone-viewer kit only. PhysicsRaycaster, on a camera's object, finds
// colliders. The player enables one or the other as VR is switched on or off.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::UI {

class Camera;
class Canvas;

class BaseRaycaster : public Component {
public:
    BaseRaycaster();
    ~BaseRaycaster() override;

    // Keep the event system's list of raycasters (see EnabledRegistry).
    void OnEnable() final;
    void OnDisable() final;

    // The active, enabled raycasters of this engine in creation order.
    static std::vector<BaseRaycaster*> EnabledIn(const Engine& engine);

    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const { return nullptr; }
    // Higher goes first when hits of different raycasters are sorted (overlay canvases use
    // their sorting order; everything in the world uses the lowest value).
    virtual int sortOrderPriority() const { return INT_MIN; }

private:
    std::uint64_t sequence_;
};

class GraphicRaycaster : public BaseRaycaster {
public:
    // Rays that meet a world-space canvas from behind pass it.
    bool ignoreReversedGraphics = true;

    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;

protected:
    virtual bool Accepts(const PointerEventData&) const { return true; }
};

class ViewerPointerRaycaster : public GraphicRaycaster {
protected:
    bool Accepts(const PointerEventData& eventData) const override { return eventData.hasWorldRay; }
};

class PhysicsRaycaster : public BaseRaycaster {
public:
    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    // The camera on this object, else the main camera.
    Camera* eventCamera() const override;
};

}  // namespace Lumo::UI
