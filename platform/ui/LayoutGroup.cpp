/*
 * Places the children of a layout group by measuring them and writing an inset and a size per axis
 * into each RectTransform. Both SetLayout methods take their list from LayoutChildren and do
 * nothing without an own rectangle or without children. The row and column group works in terms of
 * "along" and "across" the line, so one body serves both directions, and measures with
 * PreferredSize; the grid uses cellSize instead. A child without LayoutElement sizes is measured
 * by its current rectangle, which a pass also writes, so one pass can feed the next.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI {

namespace {

// The axis is the caller's choice, not the group's direction: SetLayout asks once along the line
// and once across it. A preferred size below the minimum is raised to it, so preferred 50 with
// minimum 80 gives 80.
float PreferredSize(const RectTransform& child, bool vertical) {
    if (const auto* element = child.GetComponent<LayoutElement>()) {
        const float preferred = vertical ? element->preferredHeight : element->preferredWidth;
        const float minimum = vertical ? element->minHeight : element->minWidth;
        if (preferred >= 0)
            return std::max(preferred, minimum);
        if (minimum >= 0)
            return minimum;
    }
    const Vector2 size = child.size();
    return vertical ? size.y : size.x;
}

}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (SceneObject* child : gameObject().children()) {
        if (!child->activeSelf())
            continue;
        RectTransform* rect = RectOf(child);
        if (!rect)
            continue;
        // ignoreLayout counts only while its LayoutElement is enabled; with the element disabled
        // the child takes a place again.
        const auto* element = child->GetComponent<LayoutElement>();
        if (element && element->enabled() && element->ignoreLayout)
            continue;
        out.push_back(rect);
    }
    return out;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    const RectTransform* own = GetComponent<RectTransform>();
    if (!own)
        return;
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty())
        return;
    const Vector2 size = own->size();
    const float alongRoom =
        vertical_ ? size.y - padding.top - padding.bottom : size.x - padding.left - padding.right;
    const float acrossRoom =
        vertical_ ? size.x - padding.left - padding.right : size.y - padding.top - padding.bottom;
    const bool controlAlong = vertical_ ? childControlHeight : childControlWidth;
    const bool controlAcross = vertical_ ? childControlWidth : childControlHeight;
    const bool expandAlong = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    const bool expandAcross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

    std::vector<float> lengths;
    // One gap fewer than children. The empty list has already returned, so the unsigned size() - 1
    // cannot wrap.
    float used = spacing * static_cast<float>(children.size() - 1);
    for (const RectTransform* child : children) {
        lengths.push_back(PreferredSize(*child, vertical_));
        used += lengths.back();
    }
    // Expanding shares the leftover room: controlled children grow into their share, others
    // keep their size and are centred in it.
    const float extra =
        expandAlong && used < alongRoom ? (alongRoom - used) / static_cast<float>(children.size()) : 0;

    // With room 300, lengths 100 and 50 and spacing 10, used is 160 and extra 70, so the slots are
    // 170 and 120 and start at 0 and 180 plus padding. Controlled children fill them; others start
    // 35 further in. When the children need more than the room, extra is 0 and they run past the
    // far padding without shrinking.
    float position = vertical_ ? padding.top : padding.left;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const float slot = lengths[i] + extra;
        const float length = controlAlong ? slot : lengths[i];
        const float offset = controlAlong ? 0 : (slot - length) / 2;
        float across = PreferredSize(child, !vertical_);
        // Filling the width across the line takes both flags; with either one off the child keeps
        // its measured size and sits at the leading padding.
        if (controlAcross && expandAcross)
            across = acrossRoom;
        const RectTransform::Edge alongEdge =
            vertical_ ? RectTransform::Edge::Top : RectTransform::Edge::Left;
        const RectTransform::Edge acrossEdge =
            vertical_ ? RectTransform::Edge::Left : RectTransform::Edge::Top;
        child.SetInsetAndSizeFromParentEdge(alongEdge, position + offset, length);
        child.SetInsetAndSizeFromParentEdge(acrossEdge, vertical_ ? padding.left : padding.top, across);
        // Advances by the slot, not the child's length, so a centred child leaves its share of the
        // room free on both sides.
        position += slot + spacing;
    }
}

void GridLayoutGroup::SetLayout() {
    const RectTransform* own = GetComponent<RectTransform>();
    if (!own)
        return;
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty())
        return;
    const int count = static_cast<int>(children.size());
    int columns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up so that the children fit in the given rows: 7 children in 3 rows give 3
        // columns. Filling still goes row by row, so fewer rows may be used: 5 children with 4
        // rows give 2 columns and 3 rows.
        const int rows = std::max(1, constraintCount);
        columns = (count + rows - 1) / rows;
    } else {
        const float room = own->size().x - padding.left - padding.right;
        // n cells have n - 1 gaps, so one spacing is added to the room before dividing: room 320,
        // cells of 100 and spacing 10 give 330 / 110 = 3. The small constant keeps an exact fit
        // from rounding down to one column fewer, and a room too narrow for one cell still gets a
        // column.
        columns =
            std::max(1, static_cast<int>(std::floor((room + spacing.x + 1e-3f) / (cellSize.x + spacing.x))));
    }
    for (int i = 0; i < count; ++i) {
        RectTransform& child = *children[static_cast<size_t>(i)];
        const int column = i % columns;
        const int row = i / columns;
        child.SetInsetAndSizeFromParentEdge(
            RectTransform::Edge::Left, padding.left + static_cast<float>(column) * (cellSize.x + spacing.x),
            cellSize.x);
        child.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top,
                                            padding.top + static_cast<float>(row) * (cellSize.y + spacing.y),
                                            cellSize.y);
    }
}

}  // namespace Lumo::UI
