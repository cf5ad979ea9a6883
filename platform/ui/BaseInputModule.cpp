/*
 * Turns the state of each pointer into notifications on scene objects. Every pointer id has one
 * PointerEventData in m_PointerData, which carries hover, press and drag state from one call to
 * the next. RaycastPointer has to run first, because presses and scrolls take their target from
 * pointerCurrentRaycast. ProcessPress then records the pressed object and a drag candidate, and
 * ProcessDrag either turns the press into a drag or leaves it to become a click on release.
 * Clearing a pointer ends its press, drag and hover without a click.
 */
#include "platform/ui/BaseInputModule.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Selectable.h"

namespace Lumo::UI {

namespace {

constexpr double kDoubleClickSeconds = 0.3;

// Finds the nearest object that is a or b themselves or an ancestor of both. The result is null
// when either is null or when they sit in separate trees.
SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->parent()) {
        for (SceneObject* y = b; y; y = y->parent()) {
            if (x == y)
                return x;
        }
    }
    return nullptr;
}

bool ShouldStartDrag(const PointerEventData& data, int threshold) {
    if (!data.useDragThreshold)
        return true;
    // Squared lengths are compared, which avoids a square root. With a threshold of 10, a move of
    // (6, 8) gives 36 + 64 = 100 and just starts the drag.
    const Vector2 d = data.pressPosition - data.position;
    return d.x * d.x + d.y * d.y >= static_cast<float>(threshold) * static_cast<float>(threshold);
}

}  // namespace

EventSystem* BaseInputModule::eventSystem() const {
    if (EventSystem* own = GetComponent<EventSystem>())
        return own;
    return EventSystem::current();
}

PointerEventData& BaseInputModule::GetPointerData(int pointerId, bool* created) {
    // try_emplace leaves an existing entry untouched, so press and hover state survive repeated
    // calls. The returned reference stays valid while other pointers are added, but not once this
    // one is removed.
    auto [it, added] = m_PointerData.try_emplace(pointerId);
    if (added)
        it->second.pointerId = pointerId;
    if (created)
        *created = added;
    return it->second;
}

void BaseInputModule::RemovePointerData(int pointerId) {
    m_PointerData.erase(pointerId);
}

const PointerEventData* BaseInputModule::FindPointerData(int pointerId) const {
    auto it = m_PointerData.find(pointerId);
    return it == m_PointerData.end() ? nullptr : &it->second;
}

bool BaseInputModule::IsPointerOverGameObject(int pointerId) const {
    if (const PointerEventData* data = FindPointerData(pointerId))
        return static_cast<bool>(data->pointerEnter);
    // For an id without data, -1 asks about all pointers together, while another id simply hovers
    // nothing. Once pointer -1 has data of its own, the lookup above answers for it alone.
    if (pointerId != -1)
        return false;
    return std::any_of(m_PointerData.begin(), m_PointerData.end(),
                       [](const auto& entry) { return static_cast<bool>(entry.second.pointerEnter); });
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
    for (const RaycastResult& result : results) {
        if (result.isValid())
            return result;
    }
    return {};
}

RaycastResult BaseInputModule::RaycastPointer(PointerEventData& data) {
    // The cache is a member so that its storage is reused between casts. It is emptied again after
    // use so that no results linger until the next one. The first valid entry wins, so the order
    // RaycastAll leaves them in decides which object is hit.
    raycastCache_.clear();
    if (EventSystem* events = eventSystem())
        events->RaycastAll(data, raycastCache_);
    data.pointerCurrentRaycast = FindFirstRaycast(raycastCache_);
    raycastCache_.clear();
    return data.pointerCurrentRaycast;
}

// Moving from child B to child C of the same parent A exits B and enters C, while A hears nothing.
// Exits run from the old target upwards, then enters from the new target upwards, both stopping
// below the shared ancestor.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnterTarget) {
    SceneObject* oldEnter = data.pointerEnter.Get();
    // Without an old target to walk up from, the hovered list is the only record of what was
    // entered, so exits are sent from it. If there is a new target, the code below then enters its
    // whole parent chain, as no common root exists.
    if (!newEnterTarget || !oldEnter) {
        // Objects gone since they were entered are simply forgotten.
        const std::vector<Ref<SceneObject>> hovered = std::exchange(data.hovered, {});
        for (const Ref<SceneObject>& h : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), data, &IPointerExitHandler::OnPointerExit);
        }
        if (!newEnterTarget) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (oldEnter == newEnterTarget)
        return;

    SceneObject* commonRoot = FindCommonRoot(oldEnter, newEnterTarget);
    for (SceneObject* t = oldEnter; t && t != commonRoot; t = t->parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(t, data, &IPointerExitHandler::OnPointerExit);
        // References whose object is gone are dropped along with the one just exited.
        std::erase_if(data.hovered, [t](const Ref<SceneObject>& h) { return h.Get() == t || !h; });
    }
    // Set before the enter notifications, so handlers already see the new target in the event
    // data.
    data.pointerEnter = Ref<SceneObject>(newEnterTarget);
    for (SceneObject* t = newEnterTarget; t && t != commonRoot; t = t->parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t, data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered.push_back(Ref<SceneObject>(t));
    }
}

// Both flags may be set in one call: the press is handled first, so a press and release within a
// single frame still makes a click.
void BaseInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released) {
    SceneObject* currentOverGo = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;

        // Pressing anywhere but on the selected control drops the selection.
        if (EventSystem* events = eventSystem()) {
            SceneObject* selectable = ExecuteEvents::GetEventHandler<Selectable>(currentOverGo);
            if (selectable != events->currentSelectedGameObject.Get())
                events->SetSelectedGameObject(nullptr);
        }

        SceneObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            currentOverGo, data, &IPointerDownHandler::OnPointerDown);
        // An object that handles clicks but not pointer down still has to be remembered as
        // pressed, or the release could not match it.
        if (!newPressed)
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);

        const double now = engine().time().unscaledTime;
        // The interval runs from press to press on the same object. Presses at 1.0 s and 1.2 s
        // count 1 and 2; a third at 1.6 s comes 0.4 s later and starts again at 1. lastPress is
        // kept apart from pointerPress because the release resets the latter.
        if (newPressed && newPressed == data.lastPress.Get() && now - data.clickTime < kDoubleClickSeconds) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = Ref<SceneObject>(newPressed);
        data.lastPress = Ref<SceneObject>(newPressed);
        data.rawPointerPress = Ref<SceneObject>(currentOverGo);
        // Only a candidate for now: ProcessDrag begins the drag once the pointer has moved far
        // enough.
        data.pointerDrag = Ref<SceneObject>(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
    }

    if (released) {
        SceneObject* press = data.pointerPress.Get();
        ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        // The click handler is looked up afresh from what lies under the pointer now, so sliding
        // off before the release cancels the click. A pressed object that took pointer down but is
        // not itself the click handler found here gets no click either.
        SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        if (press && press == clickHandler && data.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, data, &IPointerClickHandler::OnPointerClick);
        }
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
        // The end of the drag comes after pointer up, and pointerDrag must stay set until it has
        // been delivered.
        if (data.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data,
                                                    &IEndDragHandler::OnEndDrag);
        }
        data.dragging = false;
        data.pointerDrag.Reset();
        // What the pointer hovers may have changed while it was held.
        if (currentOverGo != data.pointerEnter.Get()) {
            // Passing null first exits everything hovered, so the second call enters the new
            // target's full chain, including parents the two targets share.
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, currentOverGo);
        }
    }
}

void BaseInputModule::ProcessDrag(PointerEventData& data) {
    SceneObject* drag = data.pointerDrag.Get();
    if (!drag || !data.IsPointerMoving())
        return;
    const EventSystem* events = eventSystem();
    // 10 pixels stand in when there is no event system to ask.
    const int threshold = events ? events->pixelDragThreshold : 10;
    if (!data.dragging && ShouldStartDrag(data, threshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
        // A press that turned into a drag is no click, not even on the dragged object.
        data.eligibleForClick = false;
        // When the drag belongs to another object, such as a list around a pressed button, the
        // pressed one gets its pointer up now and is forgotten. If both are the same object, its
        // pointer up waits for the release.
        if (SceneObject* press = data.pointerPress.Get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
            data.pointerPress.Reset();
            data.rawPointerPress.Reset();
        }
    }
    // The call that begins the drag also delivers the first OnDrag, so the movement that crossed
    // the threshold is reported.
    if (data.dragging)
        ExecuteEvents::Execute<IDragHandler>(drag, data, &IDragHandler::OnDrag);
}

void BaseInputModule::ProcessScroll(PointerEventData& data) {
    if (data.scrollDelta.x == 0 && data.scrollDelta.y == 0)
        return;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(), data,
                                                    &IScrollHandler::OnScroll);
}

// Press, click and drag state are left as they are in the target, so pointers that share a
// position can still be pressed independently.
void BaseInputModule::CopyFromTo(const PointerEventData& from, PointerEventData& to) {
    to.position = from.position;
    to.delta = from.delta;
    to.scrollDelta = from.scrollDelta;
    to.pointerCurrentRaycast = from.pointerCurrentRaycast;
    to.pointerEnter = from.pointerEnter;
    to.hasWorldRay = from.hasWorldRay;
    to.worldRay = from.worldRay;
}

// Pointer up and end of drag are sent while their targets are still set; the fields are reset
// afterwards, and the hover exits come last.
void BaseInputModule::ClearPointer(PointerEventData& data) {
    if (data.pointerPress)
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data,
                                                  &IPointerUpHandler::OnPointerUp);
    if (data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
    data.pointerPress.Reset();
    data.pointerDrag.Reset();
    data.dragging = false;
    data.eligibleForClick = false;
    HandlePointerExitAndEnter(data, nullptr);
}

void BaseInputModule::ClearAllPointers() {
    // Handlers may touch the module's pointers; work on the map as it is taken out.
    std::map<int, PointerEventData> pointers = std::exchange(m_PointerData, {});
    for (auto& [id, data] : pointers) ClearPointer(data);
}

}  // namespace Lumo::UI
