// BaseInputModule: the base of the components that turn a kind of input (mouse, touch, head
// gaze, a software cursor) into pointer notifications. The EventSystem on the same object
// calls Process() once per frame on the one module it has chosen; see EventSystem.h for the
// order in which a module calls the protected helpers below.
//
// Pointer ids: -1, -2, -3 the left, right and middle mouse buttons, 0.. touches, -10 gaze.
#pragma once

#include <map>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::UI {

class EventSystem;

class BaseInputModule : public Component {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;
    static constexpr int kGazeId = -10;

    virtual void Process() {}
    // Whether the module wants to run now (the event system also needs it active and enabled).
    virtual bool ShouldActivateModule() const { return true; }
    virtual void ActivateModule() {}
    // Ends what the module's pointers are doing: exits for everything hovered, no press kept.
    virtual void DeactivateModule() { ClearAllPointers(); }

    // The event system on this module's object, else the current one.
    EventSystem* eventSystem() const;

    bool IsPointerOverGameObject(int pointerId) const;
    const PointerEventData* FindPointerData(int pointerId) const;

    void OnDisable() override { ClearAllPointers(); }

protected:
    // The pointer's data, made on first use (created tells whether it was made now).
    PointerEventData& GetPointerData(int pointerId, bool* created = nullptr);
    void RemovePointerData(int pointerId);

    // Casts the pointer through the event system and keeps the top-most hit (an empty result
    // when nothing is hit) as data.pointerCurrentRaycast; returns it.
    RaycastResult RaycastPointer(PointerEventData& data);
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);

    // Exits from what the pointer leaves and enters into what it comes to, along both parent
    // chains up to the object they share.
    void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnterTarget);
    void ProcessMove(PointerEventData& data) {
        HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
    }
    // Press: pointer down on the nearest handler (or the nearest click handler becomes the
    // pressed object), a change of selection, the drag candidate. Release: pointer up, a click
    // when released over the pressed object and no drag happened, end of drag.
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    // Begins a drag once the pointer has moved past the threshold from where it was pressed,
    // then delivers drag notifications while it moves.
    void ProcessDrag(PointerEventData& data);
    void ProcessScroll(PointerEventData& data);

    // Copies what a pointer sees (position, motion, scroll, hit, hovered object) to another.
    static void CopyFromTo(const PointerEventData& from, PointerEventData& to);
    // Sends exits for everything the pointer hovers and releases its press.
    void ClearPointer(PointerEventData& data);
    void ClearAllPointers();

    std::map<int, PointerEventData> m_PointerData;

private:
    std::vector<RaycastResult> raycastCache_;
};

}  // namespace Lumo::UI
