/*
 * Drives toggles and a slider through simulated mouse input and checks their values, their change
 * events and the slider's fill. The fixture builds an 800 by 600 screen with an event system and
 * one canvas, and the tests place widgets around its centre, {400, 300}. Input set on the headless
 * mouse reaches the widgets only while the engine runs frames, so each step sets the input, runs a
 * frame and then checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/headless/HeadlessInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/tests/UiTestScene.h"

namespace Lumo::UI {
namespace {

using Testing::MakeCanvas;
using Testing::MakeElement;

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the screen size that the pointer positions in the tests are worked out from.
        Screen::SetSize(800, 600);
        SceneObject& events = engine.CreateObject("events");
        events.AddComponent<EventSystem>();
        events.AddComponent<StandaloneInputModule>();
        canvas = &MakeCanvas(engine, "canvas").gameObject();
    }

    // Moves first and runs a frame, so the pointer is already over its target when the click
    // comes; the two frames after it let press and release be handled.
    void ClickAt(Vector2 point) {
        input.SetMousePosition(point);
        engine.Frame();
        input.Click();
        engine.RunFrames(2);
    }

    Toggle& MakeToggle(Vector2 position) {
        SceneObject& object = MakeElement(engine, *canvas, "toggle", position, {50, 50});
        object.AddComponent<Image>();
        return object.AddComponent<Toggle>();
    }

    // Declared before `input`, which is built from it and so must also be destroyed first.
    Engine engine;
    Headless::HeadlessInput input{engine};
    SceneObject* canvas = nullptr;
};

TEST_F(WidgetsTest, AToggleGroupKeepsExactlyOneOnAsTheUserClicks) {
    auto& group = canvas->AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle({-100, 0});
    Toggle& b = MakeToggle({0, 0});
    Toggle& c = MakeToggle({100, 0});
    for (Toggle* t : {&a, &b, &c}) t->SetGroup(&group);
    std::vector<int> changes;
    for (int i = 0; Toggle * t : {&a, &b, &c}) {
        // Encodes toggle and state in one number: on is i, off is -1 - i. Toggle 0 going off gives
        // -1, which stays distinct from its 0 for on.
        t->onValueChanged.Add([&changes, i](bool on) { changes.push_back(on ? i : -1 - i); });
        ++i;
    }
    engine.Frame();
    EXPECT_TRUE(a.isOn()) << "a group that needs one on switches the first on";

    ClickAt({500, 300});  // c
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(c.isOn());
    ClickAt({500, 300});  // c again: the only one on stays on
    EXPECT_TRUE(c.isOn());
    ClickAt({400, 300});  // b
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&b}));
    // Traced: a switched on by the group (0), a off and c on (-1, 2), nothing for the second click
    // on c, then c off and b on (-3, 1).
    EXPECT_EQ(changes, (std::vector<int>{0, -1, 2, -3, 1}));

    // With switching off allowed, a click on the one toggle that is on leaves the group with none.
    group.allowSwitchOff = true;
    ClickAt({400, 300});
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(WidgetsTest, ASliderClampsItsValueAndFollowsThePointer) {
    SceneObject& object = MakeElement(engine, *canvas, "slider", {0, 0}, {200, 20});
    object.AddComponent<Image>();
    auto& slider = object.AddComponent<Slider>();
    slider.minValue = 10;
    slider.maxValue = 20;
    // Of zero size, so its extent comes from the anchors that the slider sets.
    SceneObject& fill = MakeElement(engine, object, "fill", {0, 0}, {0, 0});
    slider.fillRect = Ref<RectTransform>(fill.GetComponent<RectTransform>());
    std::vector<float> changes;
    slider.onValueChanged.Add([&](float v) { changes.push_back(v); });

    slider.SetValue(25);
    EXPECT_FLOAT_EQ(slider.value(), 20);
    slider.SetValue(-5);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    slider.SetValue(-7);  // still the minimum: no change to announce
    EXPECT_EQ(changes, (std::vector<float>{20, 10}));

    // The slider spans x 300..500 on screen; a press at 350 is a quarter along.
    input.SetMousePosition({350, 300});
    engine.Frame();
    input.PressMouse();
    engine.Frame();
    // A quarter of the way from 10 to 20 is 10 + 0.25 * 10 = 12.5.
    EXPECT_FLOAT_EQ(slider.value(), 12.5f);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax.x, 0.25f);
    // The button is still held, so the move drags: (450 - 300) / 200 = 0.75, which gives 17.5.
    input.SetMousePosition({450, 300});
    engine.Frame();
    EXPECT_FLOAT_EQ(slider.value(), 17.5f);
    input.ReleaseMouse();
    engine.Frame();

    slider.wholeNumbers = true;
    // 13.6 tells rounding from truncation, which would give 13.
    slider.SetValue(13.6f);
    EXPECT_FLOAT_EQ(slider.value(), 14);
}

}  // namespace
}  // namespace Lumo::UI
