// The pointer and gaze notifications that the event system delivers to UI elements, and the
// data that comes with them.
//
// A component receives a notification by deriving from the matching handler interface; the
// event system finds the handlers on the object hit by the pointer's ray (and, for enter and
// exit, on its parents), in the order their objects are hit.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Ray.h"

namespace Lumo {
class SceneObject;
}

namespace Lumo::UI {

class BaseRaycaster;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
    Ref<SceneObject> gameObject;
    float distance = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;
    int sortingOrder = 0;
    Ref<BaseRaycaster> module;  // the raycaster that found the hit
    int depth = 0;              // drawing order within its canvas: higher is drawn later, on top
    int index = 0;              // position in the unsorted list of all hits
    Vector3 worldNormal;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    int pointerId = 0;  // -1 left mouse, -2 right, -3 middle, touches 0.., the gaze pointer -10
    PointerButton button = PointerButton::Left;
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 delta;     // motion since the previous frame
    Vector2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerEnter;  // the element the pointer is over
    Ref<SceneObject> pointerPress;  // the element pressed, until release
    Ref<SceneObject> pointerDrag;   // the element being dragged
    bool dragging = false;
    int clickCount = 0;
    double clickTime = 0;
    bool used = false;
    void Use() { used = true; }

    Vector2 scrollDelta;
    bool eligibleForClick = false;  // pressed and not yet dragged: a release here is a click
    bool useDragThreshold = true;
    Ref<SceneObject> rawPointerPress;       // the object under the pointer at press, handler or not
    Ref<SceneObject> lastPress;             // the previous press target, for counting double clicks
    std::vector<Ref<SceneObject>> hovered;  // every object that received enter and no exit yet
    // Gaze and controller pointers cast this ray into world-space UI and colliders instead of
    // one through their screen position.
    bool hasWorldRay = false;
    Ray worldRay;

    bool IsPointerMoving() const { return delta.x * delta.x + delta.y * delta.y > 0; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace Lumo::UI
