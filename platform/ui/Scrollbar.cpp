/*
 * Turns presses and drags along a track into a value from 0 to 1, and that value back into the
 * handle's anchors. Pointer input goes through FindTrack, which measures the pointer and the
 * handle on one axis in the space of the handle's parent. The result goes to Set, which stores it,
 * moves the handle and only then notifies. A press records the grab offset that later drags
 * subtract, so OnPointerDown has to run before OnDrag.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/PointerGeometry.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI {

// The pointer and the handle along the track, in the sliding area's space.
struct Scrollbar::Track {
    float start = 0;   // where the track begins (its left or bottom edge)
    float length = 0;  // the track's length
    float pointer = 0;
    float handleMin = 0, handleMax = 0;
};

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    float clamped = std::clamp(v, 0.0f, 1.0f);
    // Five steps leave the values 0, 0.25, 0.5, 0.75 and 1: an input of 0.6 becomes round(2.4) / 4
    // = 0.5.
    if (numberOfSteps > 1) {
        const auto steps = static_cast<float>(numberOfSteps - 1);
        clamped = std::round(clamped * steps) / steps;
    }
    // Compared after snapping, so a drag that stays within one step raises nothing.
    if (clamped == value_)
        return;
    value_ = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Raise(value_);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle)
        return;
    // The handle's near edge travels only the part of the track it does not cover. Value 0.25 with
    // size 0.2 gives anchors 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    const float movement = value_ * (1 - size_);
    const float from = reversed() ? 1 - movement - size_ : movement;
    (vertical() ? handle->anchorMin.y : handle->anchorMin.x) = from;
    (vertical() ? handle->anchorMax.y : handle->anchorMax.x) = from + size_;
}

bool Scrollbar::FindTrack(const PointerEventData& eventData, Track& track) const {
    const RectTransform* handle = handleRect.Get();
    const RectTransform* area = handle ? RectOf(handle->gameObject().parent()) : nullptr;
    if (!area)
        return false;
    const std::optional<Vector2> local = PointerToLocalPoint(*area, eventData);
    if (!local)
        return false;
    const Rect r = area->rect();
    const bool v = vertical();
    track.start = v ? r.y : r.x;
    track.length = v ? r.height : r.width;
    track.pointer = v ? local->y : local->x;
    const auto corners = handle->GetCornersIn(&area->gameObject());
    // Taking the extremes of the corners makes the result independent of their order.
    track.handleMin = track.handleMax = v ? corners[0].y : corners[0].x;
    for (const Vector3& c : corners) {
        track.handleMin = std::min(track.handleMin, v ? c.y : c.x);
        track.handleMax = std::max(track.handleMax, v ? c.y : c.x);
    }
    return true;
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    Track track;
    if (eventData.button != PointerButton::Left || !IsInteractable() || !FindTrack(eventData, track))
        return;
    const float centre = (track.handleMin + track.handleMax) / 2;
    if (track.pointer >= track.handleMin && track.pointer <= track.handleMax) {
        grabOffset_ = track.pointer - centre;
        return;
    }
    // Beside the handle: one page towards the pointer, and a drag from here holds the centre.
    grabOffset_ = 0;
    // On a reversed bar the value grows towards the track's start, so the comparison flips. Set
    // clamps a page that would overshoot.
    const bool towardsEnd = (track.pointer > centre) != reversed();
    SetValue(value_ + (towardsEnd ? size_ : -size_));
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    Track track;
    if (eventData.button != PointerButton::Left || !IsInteractable() || !FindTrack(eventData, track))
        return;
    // A handle as long as the track leaves no room, and the division below would be by zero.
    const float room = track.length * (1 - size_);
    if (room <= 0)
        return;
    // With a track from 0 to 100, size 0.2 and no grab offset, a pointer at 50 puts the handle's
    // start at 40; the room is 80, so n is 0.5.
    const float handleStart = track.pointer - grabOffset_ - track.length * size_ / 2;
    const float n = (handleStart - track.start) / room;
    SetValue(reversed() ? 1 - n : n);
}

}  // namespace Lumo::UI
