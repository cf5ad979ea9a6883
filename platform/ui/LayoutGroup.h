// Layout groups: components that place the children of their object's rectangle.
//
// Horizontal and vertical groups line the children up from the top-left corner inside the
// padding, `spacing` apart; with childControlWidth/Height a child takes its preferred size
// (its LayoutElement's preferred, else minimum, else its current size), with
// childForceExpandWidth/Height the leftover room along the line is shared out equally. A grid
// places cells of cellSize row by row; with a FixedColumnCount constraint, constraintCount
// cells make a row, otherwise as many as fit. Inactive children and those whose
// LayoutElement says ignoreLayout take no place. The layout is applied in LateUpdate each
// frame, and at once by SetLayout().
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace Lumo::UI {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;

    virtual void SetLayout() = 0;
    void LateUpdate() override { SetLayout(); }

protected:
    // The children that take part, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void SetLayout() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
};

}  // namespace Lumo::UI
