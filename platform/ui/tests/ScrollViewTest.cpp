#include <gtest/gtest.h>

#include <vector>

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/tests/PointerScene.h"

namespace Lumo::UI {
namespace {

// A 200x200 view at the screen's centre (x 300..500, y 200..400 on screen) over a 600x1000
// content whose top-left corner starts at the view's top-left: the view starts at the top.
class ScrollViewTest : public Testing::PointerScene {
protected:
    void SetUp() override {
        PointerScene::SetUp();
        SceneObject& object = Testing::MakeElement(engine, *canvas, "scroll", {0, 0}, {200, 200});
        scroll = &object.AddComponent<ScrollRect>();
        SceneObject& view = MakePanel(object, "viewport", {0, 0}, {0, 0});
        view.GetComponent<RectTransform>()->anchorMin = {0, 0};
        view.GetComponent<RectTransform>()->anchorMax = {1, 1};
        SceneObject& box = Testing::MakeElement(engine, view, "content", {0, 0}, {600, 1000});
        content = box.GetComponent<RectTransform>();
        content->anchorMin = content->anchorMax = content->pivot = {0, 1};
        scroll->viewport = Ref<RectTransform>(view.GetComponent<RectTransform>());
        scroll->content = Ref<RectTransform>(content);
        scroll->onValueChanged.Add([this](Vector2 p) { positions.push_back(p); });
    }

    float contentY() const { return content->anchoredPosition.y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> positions;
};

TEST_F(ScrollViewTest, TheWheelMovesBySensitivityAndStopsAtTheContentEdges) {
    scroll->horizontal = false;
    MoveTo({400, 300});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_TRUE(positions.empty()) << "where the view starts is no change";

    for (float sensitivity : {1.0f, 25.0f}) {
        SCOPED_TRACE(sensitivity);
        scroll->scrollSensitivity = sensitivity;
        scroll->SetVerticalNormalizedPosition(1);
        input.Scroll(-2);  // wheel down: the content moves up, the view shows what lies below
        engine.Frame();
        EXPECT_FLOAT_EQ(contentY(), 2 * sensitivity);
        EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1 - 2 * sensitivity / 800);
    }
    input.Scroll(3);  // back up, 75 units, past the top edge
    engine.Frame();
    EXPECT_FLOAT_EQ(contentY(), 0);
    input.Scroll(-100);  // 2500 units down; the content holds only 800 more
    engine.Frame();
    EXPECT_FLOAT_EQ(contentY(), 800);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0) << "a vertical view never moves sideways";
    ASSERT_FALSE(positions.empty());
    EXPECT_FLOAT_EQ(positions.back().y, 0);

    // Content shorter than the view is kept at its top, and the wheel leaves it there.
    content->sizeDelta.y = 150;
    engine.Frame();
    EXPECT_FLOAT_EQ(contentY(), 0);
    input.Scroll(-4);
    engine.Frame();
    EXPECT_FLOAT_EQ(contentY(), 0);
}

TEST_F(ScrollViewTest, DraggingFollowsThePointerWithinTheEdgesAndStartsNoClick) {
    // A button in the first row, at (400, 350) on screen: the drag starts on it.
    SceneObject& row = MakePanel(content->gameObject(), "row", {-200, 450}, {150, 40});
    int clicks = 0;
    row.AddComponent<Button>().onClick.Add([&] { ++clicks; });

    Press({400, 350});
    MoveTo({402, 355});  // within the drag threshold: nothing moves
    EXPECT_FLOAT_EQ(contentY(), 0);
    MoveTo({405, 370});  // the drag begins here
    MoveTo({465, 470});  // 100 up, 60 right: the content follows up, but not past its left edge
    EXPECT_FLOAT_EQ(contentY(), 100);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
    MoveTo({245, 470});  // 160 left of the start: the content moves left by that
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -160);
    MoveTo({-1000, 2470});  // far beyond: held at the right and bottom edges
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -400);
    EXPECT_FLOAT_EQ(contentY(), 800);
    EXPECT_EQ(scroll->normalizedPosition(), (Vector2{1, 0}));
    EXPECT_TRUE(scroll->isDragging());
    Release();
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(clicks, 0) << "a press that became a drag is no click";

    scroll->horizontal = false;
    Press({400, 300});
    MoveTo({400, 290});
    MoveTo({300, 190});
    Release();
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -400) << "an axis switched off does not follow";
    EXPECT_FLOAT_EQ(contentY(), 700);
}

TEST_F(ScrollViewTest, TheScrollbarAndTheScrollViewStayInStep) {
    // A vertical scrollbar right of the view: x 540..560, y 200..400 on screen.
    SceneObject& bar = MakePanel(*canvas, "scrollbar", {150, 0}, {20, 200});
    auto& scrollbar = bar.AddComponent<Scrollbar>();
    scrollbar.direction = Scrollbar::Direction::BottomToTop;
    SceneObject& handle = MakePanel(bar, "handle", {0, 0}, {0, 0});
    auto* handleRect = handle.GetComponent<RectTransform>();
    handleRect->anchorMin.x = 0;
    handleRect->anchorMax.x = 1;
    scrollbar.handleRect = Ref<RectTransform>(handleRect);
    std::vector<float> barValues;
    scrollbar.onValueChanged.Add([&](float v) { barValues.push_back(v); });
    scroll->scrollSensitivity = 10;
    scroll->SetVerticalScrollbar(&scrollbar);
    engine.Frame();
    EXPECT_FLOAT_EQ(scrollbar.size(), 0.2f) << "200 of 1000 units are in view";
    EXPECT_FLOAT_EQ(scrollbar.value(), 1);
    EXPECT_FLOAT_EQ(handleRect->anchorMin.y, 0.8f);

    // The wheel moves the content halfway: the bar follows without announcing a change of its own.
    MoveTo({400, 300});
    input.Scroll(-40);
    engine.Frame();
    EXPECT_FLOAT_EQ(scrollbar.value(), 0.5f);
    EXPECT_FLOAT_EQ(handleRect->anchorMin.y, 0.4f);
    EXPECT_TRUE(barValues.empty());

    // Grabbing the handle at its centre (y 300) and dragging it up 40 pixels: the handle
    // travels over 160 pixels of track, so the value grows by a quarter.
    Press({550, 300});
    MoveTo({550, 305});
    MoveTo({550, 320});
    MoveTo({550, 340});
    Release();
    EXPECT_FLOAT_EQ(scrollbar.value(), 0.75f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-5f);
    EXPECT_NEAR(contentY(), 200, 1e-3f);
    ASSERT_FALSE(positions.empty());
    EXPECT_NEAR(positions.back().y, 0.75f, 1e-5f);

    // A click on the track below the handle pages down by the handle's size.
    ClickAt({550, 210});
    EXPECT_NEAR(scrollbar.value(), 0.55f, 1e-5f);
    EXPECT_NEAR(contentY(), 360, 1e-3f);

    // Content that grows shrinks the handle; the scroll view picks it up by itself.
    content->sizeDelta.y = 2000;
    engine.Frame();
    EXPECT_FLOAT_EQ(scrollbar.size(), 0.1f);
    EXPECT_NEAR(scrollbar.value(), 1 - 360.0f / 1800, 1e-5f);

    // Unbound, the bar no longer moves the content.
    scroll->SetVerticalScrollbar(nullptr);
    scrollbar.SetValue(0);
    EXPECT_NEAR(contentY(), 360, 1e-3f);
}

using WorldScrollViewTest = Testing::PointerScene;

TEST_F(WorldScrollViewTest, OnAWorldCanvasTheContentFollowsWhereTheRayMeetsIt) {
    // The camera at the origin looks along +z; 5 m ahead a 2 x 2 m view over 2 x 10 m content.
    engine.CreateObject("Main Camera").AddComponent<Camera>();
    Canvas& world = Testing::MakeCanvas(engine, "world", RenderMode::WorldSpace);
    world.gameObject().transform.localPosition = {0, 0, 5};
    world.GetComponent<RectTransform>()->sizeDelta = {4, 4};
    SceneObject& object = MakePanel(world.gameObject(), "scroll", {0, 0}, {2, 2});
    auto& scroll = object.AddComponent<ScrollRect>();
    SceneObject& box = Testing::MakeElement(engine, object, "content", {0, 0}, {2, 10});
    auto* content = box.GetComponent<RectTransform>();
    content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1};
    content->anchoredPosition = {0, 1};
    scroll.content = Ref<RectTransform>(content);
    scroll.horizontal = false;

    Press({400, 300});
    MoveTo({400, 320});  // the drag begins
    MoveTo({400, 420});
    Release();
    // At 5 m the screen's 300 pixels from centre to top edge span 5 tan(30 degrees) metres.
    const float metresPerPixel = 5 * std::tan(30 * 3.14159265f / 180) / 300;
    EXPECT_NEAR(content->anchoredPosition.y, 1 + 100 * metresPerPixel, 1e-3f);
}

// Rows of the content in a masked viewport: two rows 200 wide and 40 high whose tops lie 180 and
// 280 below the content's top. Scrolled to the top, the first is in the view (screen y 180..220,
// cut at the view's bottom edge y 200) and the second below it (80..120); the view takes clicks
// only where it shows its content.
class MaskedScrollViewTest : public ScrollViewTest {
protected:
    void SetUp() override {
        ScrollViewTest::SetUp();
        scroll->viewport->gameObject().AddComponent<RectMask>();
        for (int i = 0; i < 2; ++i) {
            SceneObject& row = MakePanel(content->gameObject(), "row" + std::to_string(i), 
                                     {0, -180.0f - 100.0f * static_cast<float>(i)}, {200, 40});
            auto& rect = *row.GetComponent<RectTransform>();
            rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
            row.AddComponent<Button>().onClick.Add([this, i] { clicked.push_back(i); });
        }
    }
    std::vector<int> clicked;
};

TEST_F(MaskedScrollViewTest, RowsClippedByTheViewportTakeNoClick) {
    const struct {
        float scrolled;  // content moved up by this much
        Vector2 at;
        std::vector<int> expected;
    } cases[] = {
        {0, {400, 210}, {0}},    // the first row's shown part
        {0, {400, 190}, {}},     // its part cut off below the view
        {0, {400, 100}, {}},     // the second row, below the view
        {110, {400, 210}, {1}},  // scrolled: the second row has come in
        {110, {400, 310}, {0}},
        {200, {400, 395}, {0}},  // the first row leaves at the top: its part still in the view
        {200, {400, 410}, {}},   // and its part above the view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scrolled " << c.scrolled << " at " << c.at.x << "," << c.at.y);
        content->anchoredPosition = {0, c.scrolled};
        clicked.clear();
        ClickAt(c.at);
        EXPECT_EQ(clicked, c.expected);
    }
}

}  // namespace
}  // namespace Lumo::UI
