/*
 * Keeps a number within a range and converts it to and from a fraction of the slider's length. A
 * left press or drag goes through FollowPointer, which finds the pointer in the slider's own space
 * and passes a fraction to SetNormalizedValue. That ends in Set, which stores the value, moves the
 * fill and handle anchors and then notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI {

float Slider::normalizedValue() const {
    if (maxValue == minValue)
        return 0;
    // The limits may be given in descending order, since both differences then change sign: from
    // 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
    // std::clamp needs its lower bound first, so descending limits are sorted here.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float clamped = std::clamp(v, lo, hi);
    if (wholeNumbers)
        clamped = std::round(clamped);
    if (clamped == value_)
        return;
    value_ = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Raise(value_);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    auto axis = [&](Vector2& v) -> float& { return vertical ? v.y : v.x; };
    if (RectTransform* fill = fillRect.Get()) {
        // The fill stretches from the end where the value is lowest: at 0.3 it spans 0 to 0.3, or
        // 0.7 to 1 when reversed.
        axis(fill->anchorMin) = reversed ? 1 - n : 0;
        axis(fill->anchorMax) = reversed ? 1 : n;
    }
    if (RectTransform* handle = handleRect.Get()) {
        axis(handle->anchorMin) = axis(handle->anchorMax) = reversed ? 1 - n : n;
    }
}

void Slider::FollowPointer(const PointerEventData& eventData) {
    const RectTransform* own = GetComponent<RectTransform>();
    const Canvas* canvas = own ? own->canvas() : nullptr;
    if (!canvas || !eventData.pointerCurrentRaycast.isValid())
        return;
    // The hit point carried into the slider's own space.
    Vector3 local;
    if (canvas->renderMode == RenderMode::WorldSpace) {
        local = InverseTransformPoint(gameObject(), eventData.pointerCurrentRaycast.worldPosition);
    } else {
        const RectTransform* canvasRect = canvas->GetComponent<RectTransform>();
        const float scale = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
        // Screen pixels become canvas units and are then shifted to the canvas's own origin: x =
        // 960 at scale 2 on a canvas spanning -480 to 480 gives 0.
        const Vector2 p = Times(eventData.position, 1 / scale) + canvasRect->rect().min();
        const Vector3 origin = TransformPointUpTo(gameObject(), {}, &canvas->gameObject());
        local = {p.x - origin.x, p.y - origin.y, 0};
    }
    const Rect r = own->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const float length = vertical ? r.height : r.width;
    // Without a length there is nothing to divide by, so the value stays as it is.
    if (length <= 0)
        return;
    // With a width of 200 and a left edge at -100, a pointer at x = 50 gives 150 / 200 = 0.75; the
    // reversed directions turn that into 0.25.
    float n = vertical ? (local.y - r.y) / length : (local.x - r.x) / length;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom)
        n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button == PointerButton::Left && IsInteractable())
        FollowPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left && IsInteractable())
        FollowPointer(eventData);
}

}  // namespace Lumo::UI
