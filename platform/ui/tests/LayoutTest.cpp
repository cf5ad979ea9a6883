/*
 * Checks where rectangles end up: first from anchors, pivot, offset and size alone, then under a
 * rotated and scaled root, and last when a layout group places them. The table tests run each case
 * in its own Engine with a 300 x 200 parent and compare through RectInParent and ExpectRect. The
 * parent's pivot is its centre, so its space runs from (-150, -100) at the bottom-left to (150,
 * 100) at the top-right. Layout groups need an engine frame before their result can be read; plain
 * rectangles are read without one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI {
namespace {

// A child's rectangle in its parent's space (the parent's pivot is the origin).
Rect RectInParent(const RectTransform& child) {
    // Corner 0 is the bottom-left and corner 2 the top-right, so their difference is the size.
    // This holds only while the child is not rotated against its parent.
    const auto c = child.GetCornersIn(child.gameObject().parent());
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRect(const Rect& actual, const Rect& expected) {
    // The tolerance absorbs float rounding in the corners, and four separate checks show which
    // side is off.
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

// For the top-right case, the anchor (1, 1) lies at (150, 100); adding (-50, -30) gives (100, 70),
// and with pivot (0, 0) that point is the bottom-left corner. Where the anchors span the parent,
// sizeDelta is added to the span: 300 - 20 = 280 wide and 200 - 20 = 180 high.
TEST(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;  // in a 300 x 200 parent centred on its pivot
    };
    const Case cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {40, 20},
         {-20, -10, 40, 20}},
        {"offset from the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {30, -15},
         {40, 20},
         {10, -25, 40, 20}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-140, -90, 280, 180}},
        {"pinned to the top-right by its bottom-left",
         {1, 1},
         {1, 1},
         {0, 0},
         {-50, -30},
         {40, 20},
         {100, 70, 40, 20}},
        {"stretched across the bottom edge",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 5},
         {0, 30},
         {-150, -95, 300, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject& parent = engine.CreateObject("parent");
        // Anchors are fractions of this size, so the parent needs a rectangle of its own.
        parent.AddComponent<RectTransform>().sizeDelta = {300, 200};
        auto& child = engine.CreateObject("child", &parent).AddComponent<RectTransform>();
        child.anchorMin = c.anchorMin;
        child.anchorMax = c.anchorMax;
        child.pivot = c.pivot;
        child.anchoredPosition = c.anchoredPosition;
        child.sizeDelta = c.sizeDelta;
        ExpectRect(RectInParent(child), c.expected);
    }
}

TEST(RectTransformTest, WorldCornersFollowTheObjectsPositionScaleAndRotation) {
    Engine engine;
    SceneObject& root = engine.CreateObject("root");
    root.transform.localPosition = {0, 0, 5};
    root.transform.localScale = {0.01f, 0.01f, 0.01f};
    root.transform.SetLocalEulerAngles({0, 90, 0});  // its +x now points along world -z
    root.AddComponent<RectTransform>().sizeDelta = {200, 100};
    auto& child = engine.CreateObject("child", &root).AddComponent<RectTransform>();
    child.anchoredPosition = {50, 0};
    child.sizeDelta = {20, 20};
    const auto corners = child.GetWorldCorners();
    // Bottom-left of the child: (40, -10) in the root, 0.4 m along -z and 0.1 m down.
    EXPECT_NEAR(corners[0].x, 0, 1e-4);
    EXPECT_NEAR(corners[0].y, -0.1f, 1e-4);
    EXPECT_NEAR(corners[0].z, 5 - 0.4f, 1e-4);
    // In the child's own space the origin is its centred pivot, so the corner of a 20 x 20
    // rectangle is (-10, -10). The tolerance is wider here because undoing the 0.01 scale
    // multiplies rounding errors by 100.
    const Vector3 back = InverseTransformPoint(child.gameObject(), corners[0]);
    EXPECT_NEAR(back.x, -10, 1e-2);
    EXPECT_NEAR(back.y, -10, 1e-2);
}

TEST(LayoutGroupTest, GroupsPlaceTheirChildren) {
    struct Case {
        const char* name;
        // Builds the group on the 300 x 200 parent and returns the children in order.
        std::function<void(Engine&, SceneObject& parent, std::vector<RectTransform*>& children)> build;
        std::vector<Rect> expected;  // for each child that is placed, in the parent's space
    };
    // Groups place children in sibling order, which is creation order here. The braced lists below
    // evaluate left to right, so the pointers come out in that same order.
    auto addChild = [](Engine& e, SceneObject& parent, Vector2 size) -> RectTransform& {
        auto& rect = e.CreateObject("child", &parent).AddComponent<RectTransform>();
        rect.sizeDelta = size;
        return rect;
    };
    const Case cases[] = {
        {"vertical with padding and spacing",
         [&](Engine& e, SceneObject& p, std::vector<RectTransform*>& out) {
             // The first child's top is 100 - 10 = 90, so its bottom is 60; the second's bottom is
             // 60 - 5 - 20 = 35. Both start at x = -150 + 10.
             auto& g = p.AddComponent<VerticalLayoutGroup>();
             g.padding = {10, 10, 10, 10};
             g.spacing = 5;
             g.childForceExpandHeight = false;
             g.childForceExpandWidth = false;
             out = {&addChild(e, p, {50, 30}), &addChild(e, p, {60, 20})};
         },
         {{-140, 60, 50, 30}, {-140, 35, 60, 20}}},
        {"horizontal sharing the width between controlled children",
         [&](Engine& e, SceneObject& p, std::vector<RectTransform*>& out) {
             // Width expansion stays at its default, so the three children share 300 equally and
             // their own 50 is ignored. Height is not controlled: they keep 30 and hang from the
             // top, at y = 100 - 30.
             auto& g = p.AddComponent<HorizontalLayoutGroup>();
             g.childControlWidth = true;
             g.childForceExpandHeight = false;
             out = {&addChild(e, p, {50, 30}), &addChild(e, p, {50, 30}), &addChild(e, p, {50, 30})};
         },
         {{-150, 70, 100, 30}, {-50, 70, 100, 30}, {50, 70, 100, 30}}},
        {"horizontal with controlled height, preferred sizes and left-out children",
         [&](Engine& e, SceneObject& p, std::vector<RectTransform*>& out) {
             // The second placed child starts at -150 + 80 + 10 = -60, so the two left-out
             // children between them take up neither width nor spacing. Height expansion is left
             // on, which stretches both to the full 200.
             auto& g = p.AddComponent<HorizontalLayoutGroup>();
             g.spacing = 10;
             g.childControlWidth = true;
             g.childControlHeight = true;
             g.childForceExpandWidth = false;
             RectTransform& a = addChild(e, p, {50, 30});
             a.gameObject().AddComponent<LayoutElement>().preferredWidth = 80;
             addChild(e, p, {70, 30}).gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
             addChild(e, p, {70, 30}).gameObject().SetActive(false);
             RectTransform& b = addChild(e, p, {50, 30});
             b.gameObject().AddComponent<LayoutElement>().minWidth = 65;
             out = {&a, &b};
         },
         {{-150, -100, 80, 200}, {-60, -100, 65, 200}}},
        {"grid with a fixed column count",
         [&](Engine& e, SceneObject& p, std::vector<RectTransform*>& out) {
             // A column step is 40 + 5, giving x = -150 and -105; a row step is 20 + 5, giving y =
             // 80 and 55. The cell size replaces the children's own 1 x 1.
             auto& g = p.AddComponent<GridLayoutGroup>();
             g.cellSize = {40, 20};
             g.spacing = {5, 5};
             g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
             g.constraintCount = 2;
             out = {&addChild(e, p, {1, 1}), &addChild(e, p, {1, 1}), &addChild(e, p, {1, 1})};
         },
         {{-150, 80, 40, 20}, {-105, 80, 40, 20}, {-150, 55, 40, 20}}},
        {"flexible grid fills rows as wide as the parent",
         [&](Engine& e, SceneObject& p, std::vector<RectTransform*>& out) {
             auto& g = p.AddComponent<GridLayoutGroup>();
             // Three cells of 100 fill the width of 300, so the fourth child wraps to the second
             // row.
             g.cellSize = {100, 50};
             out = {&addChild(e, p, {1, 1}), &addChild(e, p, {1, 1}), &addChild(e, p, {1, 1}),
                    &addChild(e, p, {1, 1})};
         },
         {{-150, 50, 100, 50}, {-50, 50, 100, 50}, {50, 50, 100, 50}, {-150, 0, 100, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject& parent = engine.CreateObject("parent");
        parent.AddComponent<RectTransform>().sizeDelta = {300, 200};
        std::vector<RectTransform*> children;
        c.build(engine, parent, children);
        engine.Frame();  // layouts apply in LateUpdate
        // Stops the case on a mismatch, since the loop below indexes both lists together.
        ASSERT_EQ(children.size(), c.expected.size());
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectRect(RectInParent(*children[i]), c.expected[i]);
        }
    }
}

}  // namespace
}  // namespace Lumo::UI
