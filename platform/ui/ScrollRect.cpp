/*
 * Scrolls content inside a view by changing the content's anchoredPosition. Drags, the wheel,
 * scrollbars and the correction in LateUpdate all end in MoveContent, which then has Refresh
 * update the scrollbars and raise onValueChanged if the normalized position differs from the one
 * last announced. Limits and positions come from two boxes in the view's space, ViewBounds and
 * ContentBounds, measured afresh at each use.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/PointerGeometry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace Lumo::UI {

namespace {

// Below this the content counts as in place; keeps rounding from nudging it every frame.
constexpr float kSlack = 0.001f;

// Choosing the component by number (0 for x, otherwise y) lets the same code serve both axes; this
// overload returns a reference, so it can be assigned to.
float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Along(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

const RectTransform* ScrollRect::ViewRect() const {
    if (const RectTransform* view = viewport.Get())
        return view;
    return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* view = ViewRect();
    if (!view)
        return {};
    const Rect r = view->rect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* view = ViewRect();
    const RectTransform* moved = content.Get();
    if (!view || !moved)
        return {};
    const auto corners = moved->GetCornersIn(&view->gameObject());
    Bounds b{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
    // Rotation or a negative scale can put any corner at an extreme, so all four are compared.
    for (const Vector3& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
    }
    const Vector2 viewSize = ViewBounds().size();
    for (int axis = 0; axis < 2; ++axis) {
        // Content smaller than the view is treated as if it filled it, with the spare room shared
        // out by its pivot. In a view 300 high, content 100 high with pivot 1 gets all 200 added
        // below, so clamping holds it at the top and nothing counts as hidden.
        const float excess = Along(viewSize, axis) - Along(b.size(), axis);
        if (excess <= 0)
            continue;
        const float pivot = Along(moved->pivot, axis);
        Along(b.min, axis) -= excess * pivot;
        Along(b.max, axis) += excess * (1 - pivot);
    }
    return b;
}

// Returns what must be added to delta so that the moved content still covers the view. With a view
// from 0 to 300 and content from -200 to 300, a delta of 250 would leave a gap of 50 at the low
// end, so the offset is -50.
Vector2 ScrollRect::ClampOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content)
        return offset;
    const Bounds view = ViewBounds();
    const Bounds b = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float below = Along(view.min, axis) - (Along(b.min, axis) + Along(delta, axis));
        const float above = Along(view.max, axis) - (Along(b.max, axis) + Along(delta, axis));
        if (below < -kSlack) {
            Along(offset, axis) = below;
        } else if (above > kSlack) {
            Along(offset, axis) = above;
        }
    }
    return offset;
}

Vector2 ScrollRect::normalizedPosition() const {
    Vector2 position;
    if (!content)
        return position;
    const Bounds view = ViewBounds();
    const Bounds b = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        // The result is 0 where the low edges meet and 1 where the high edges meet, so vertically
        // 1 is the top. An axis with nothing hidden keeps the initial value, which also avoids a
        // division by zero.
        const float hidden = Along(b.size(), axis) - Along(view.size(), axis);
        if (hidden > kSlack)
            Along(position, axis) = (Along(view.min, axis) - Along(b.min, axis)) / hidden;
    }
    return position;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetAxisPosition(0, position.x);
    SetAxisPosition(1, position.y);
}

void ScrollRect::SetAxisPosition(int axis, float value) {
    // NaN would pass through std::clamp unchanged and end up in the content's position.
    if (!content || std::isnan(value))
        return;
    const Bounds view = ViewBounds();
    const Bounds b = ContentBounds();
    const float hidden = Along(b.size(), axis) - Along(view.size(), axis);
    if (hidden <= kSlack)
        return;
    if (movementType == MovementType::Clamped)
        value = std::clamp(value, 0.0f, 1.0f);
    Vector2 delta;
    // The content's low edge belongs value * hidden below the view's. With 200 hidden, a view
    // starting at 0 and a value of 0.25, that is -50; content starting at -200 moves by 150.
    Along(delta, axis) = (Along(view.min, axis) - value * hidden) - Along(b.min, axis);
    MoveContent(delta);
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* moved = content.Get();
    if (!moved)
        return;
    // Must come before the move: otherwise the first move would itself become the remembered
    // position and never be announced.
    Remember();
    // The content's parent is the viewport, so viewport units are the content's position units.
    moved->anchoredPosition = moved->anchoredPosition + delta;
    Refresh();
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* moved = content.Get();
    if (!moved)
        return;
    const Vector2 now = moved->anchoredPosition;
    Vector2 delta{horizontal ? position.x - now.x : 0, vertical ? position.y - now.y : 0};
    delta = delta + ClampOffset(delta);
    // ClampOffset corrects both axes, so a locked axis has to be cleared again after it.
    if (!horizontal)
        delta.x = 0;
    if (!vertical)
        delta.y = 0;
    MoveContent(delta);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    const RectTransform* view = ViewRect();
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !view || !content)
        return;
    const std::optional<Vector2> local = PointerToLocalPoint(*view, eventData);
    if (!local)
        return;
    // Both starting points are kept for the whole drag; OnDrag does nothing until they have been
    // set here.
    pointerStart_ = *local;
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    const RectTransform* view = ViewRect();
    if (!dragging_ || eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !view)
        return;
    const std::optional<Vector2> local = PointerToLocalPoint(*view, eventData);
    if (!local)
        return;
    // Measured from the start of the drag, not from the last event, so clamping loses no distance:
    // a pointer 100 past the limit must come back those 100 before the content follows again.
    SetContentPosition(contentStart_ + (*local - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left)
        dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || !content)
        return;
    // The wheel turns up for positive values, and content moving down shows what lies above.
    Vector2 delta{eventData.scrollDelta.x, -eventData.scrollDelta.y};
    if (vertical && !horizontal) {
        // A view that scrolls only vertically also obeys a sideways wheel, if that is the stronger
        // motion.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal && !vertical) {
        // A sideways view takes the wheel as sideways motion: wheel down moves on to the right.
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = -delta.y;
        delta.y = 0;
    }
    SetContentPosition(content->anchoredPosition + Times(delta, scrollSensitivity));
}

void ScrollRect::Start() {
    Remember();
    Refresh();
}

void ScrollRect::LateUpdate() {
    if (!content)
        return;
    Remember();
    // The content may have changed size (a layout, new rows): bring it back into the view.
    const Vector2 offset = dragging_ ? Vector2{} : ClampOffset({});
    // During a drag the offset is zero and OnDrag does the clamping. Otherwise the correction goes
    // straight to MoveContent and so applies to locked axes too.
    if (offset.x != 0 || offset.y != 0) {
        MoveContent(offset);
    } else {
        Refresh();
    }
}

void ScrollRect::Refresh() {
    const Vector2 position = normalizedPosition();
    const Bounds view = ViewBounds();
    const Bounds b = ContentBounds();
    auto follow = [&](Scrollbar* scrollbar, int axis) {
        if (!scrollbar)
            return;
        const float contentSize = Along(b.size(), axis);
        // The handle covers the visible share: a view of 300 over content of 500 gives 0.6.
        scrollbar->SetSize(contentSize > 0 ? Along(view.size(), axis) / contentSize : 1);
        scrollbar->SetValueWithoutNotify(Along(position, axis));
    };
    follow(horizontalScrollbar_.Get(), 0);
    follow(verticalScrollbar_.Get(), 1);
    if (position.x == announced_.x && position.y == announced_.y)
        return;
    // Stored before the listeners run, because one that moves the content comes back into Refresh
    // and must be compared with this position.
    announced_ = position;
    onValueChanged.Raise(position);
}

void ScrollRect::Remember() {
    // Where the view starts is no change; only later moves are announced.
    if (known_)
        return;
    known_ = true;
    announced_ = normalizedPosition();
}

void ScrollRect::Bind(Ref<Scrollbar>& slot, ListenerToken& token, Scrollbar* scrollbar, int axis) {
    // The token belongs to the old scrollbar, so its listener has to go before slot and token are
    // overwritten.
    if (Scrollbar* old = slot.Get())
        old->onValueChanged.Remove(token);
    slot = Ref<Scrollbar>(scrollbar);
    token = 0;
    if (!scrollbar)
        return;
    // The listener holds a Ref, not a bare pointer, and checks it on each call, since the
    // scrollbar may outlive this view.
    token = scrollbar->onValueChanged.Add([self = Ref<ScrollRect>(this), axis](float value) {
        if (ScrollRect* view = self.Get())
            view->SetAxisPosition(axis, value);
    });
    Remember();
    Refresh();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* scrollbar) {
    Bind(horizontalScrollbar_, horizontalToken_, scrollbar, 0);
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* scrollbar) {
    Bind(verticalScrollbar_, verticalToken_, scrollbar, 1);
}

void ScrollRect::OnDestroy() {
    // Binding null removes the listener and returns before Refresh, so no change is announced
    // during destruction.
    Bind(horizontalScrollbar_, horizontalToken_, nullptr, 0);
    Bind(verticalScrollbar_, verticalToken_, nullptr, 1);
}

}  // namespace Lumo::UI
