/*
 * Drives the event system with simulated mouse and touch input and checks which elements are
 * notified, and in what order. Elements made with MakeImage append entries such as "down:box" to a
 * log, and the tests compare the whole log, so an extra or misplaced event fails too. Input set on
 * HeadlessInput takes effect when the engine runs a frame, so each step is followed by one or more
 * frames. The table tests build a separate engine per case and take only the screen size from the
 * fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/UiTestScene.h"

namespace Lumo::UI {
namespace {

using Testing::MakeCanvas;
using Testing::MakeElement;
using Testing::MakeImage;
using Log = std::vector<std::string>;

class PointerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is set through a static call and not on an engine, so it also serves the
        // engines that the table tests create themselves.
        Screen::SetSize(800, 600);
        SceneObject& events = engine.CreateObject("events");
        events.AddComponent<EventSystem>();
        events.AddComponent<StandaloneInputModule>();
    }

    // Clicks at a screen point (the move, press and release each in their own frame).
    void ClickAt(Vector2 point) {
        input.SetMousePosition(point);
        // This frame lets the pointer arrive and hover before the button goes down.
        engine.Frame();
        input.Click();
        engine.RunFrames(2);
    }

    Log log;  // outlives the engine, whose teardown still sends exits
    Engine engine;
    // Bound to the engine, so it must stay declared after it: members are built in this order and
    // destroyed in reverse.
    Headless::HeadlessInput input{engine};
};

// The screen is 800 x 600 and a screen canvas's centre is the screen's (400, 300).
TEST_F(PointerInputTest, AClickReachesTheTopMostElementUnderThePointer) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Log&)> build;
        Vector2 point;
        Log expected;
    };
    const Case cases[] = {
        {"the later of two overlapping siblings is on top",
         [](Engine& e, Log& l) {
             // On screen the first image spans x 300..500 and the second 350..550, so x = 420 lies
             // in both.
             SceneObject& c = MakeCanvas(e, "canvas").gameObject();
             MakeImage(e, c, "first", {0, 0}, {200, 200}, l);
             MakeImage(e, c, "second", {50, 0}, {200, 200}, l);
         },
         {420, 300},
         {"enter:second", "down:second", "up:second", "click:second"}},
        {"outside the upper element the lower one is hit",
         [](Engine& e, Log& l) {
             // The same layout, but x = 320 is left of the second image's edge at 350.
             SceneObject& c = MakeCanvas(e, "canvas").gameObject();
             MakeImage(e, c, "first", {0, 0}, {200, 200}, l);
             MakeImage(e, c, "second", {50, 0}, {200, 200}, l);
         },
         {320, 300},
         {"enter:first", "down:first", "up:first", "click:first"}},
        {"a higher sorting order wins over creation order",
         [](Engine& e, Log& l) {
             // The canvas with the higher order is created first, so creation order alone would
             // give the hit to the other one.
             MakeImage(e, MakeCanvas(e, "front", RenderMode::ScreenSpaceOverlay, 5).gameObject(), "high",
                       {0, 0}, {200, 200}, l);
             MakeImage(e, MakeCanvas(e, "back", RenderMode::ScreenSpaceOverlay, 1).gameObject(), "low",
                       {0, 0}, {200, 200}, l);
         },
         {400, 300},
         {"enter:high", "down:high", "up:high", "click:high"}},
        {"a child is drawn over its parent, and enter goes up the chain",
         [](Engine& e, Log& l) {
             SceneObject& c = MakeCanvas(e, "canvas").gameObject();
             // The child's centre is at (400 - 100, 300 + 100) = (300, 400), inside the panel's x
             // 200..600 and y 100..500. Both are entered, the inner one first, while press,
             // release and click go to the child alone.
             SceneObject& panel = MakeImage(e, c, "panel", {0, 0}, {400, 400}, l);
             MakeImage(e, panel, "child", {-100, 100}, {50, 50}, l);
         },
         {300, 400},
         {"enter:child", "enter:panel", "down:child", "up:child", "click:child"}},
        {"a canvas scaled by two halves its units",
         [](Engine& e, Log& l) {
             Canvas& canvas = MakeCanvas(e, "canvas");
             // The offset of 100 units becomes 200 pixels, putting the box's centre at x = 600;
             // unscaled, it would be at 500 and the click would miss.
             canvas.scaleFactor = 2;
             MakeImage(e, canvas.gameObject(), "box", {100, 0}, {20, 20}, l);
         },
         {600, 300},
         {"enter:box", "down:box", "up:box", "click:box"}},
        {"nothing is hit outside every element",
         [](Engine& e, Log& l) {
             MakeImage(e, MakeCanvas(e, "canvas").gameObject(), "box", {0, 0}, {100, 100}, l);
         },
         {10, 10},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the engine so that it outlives it, for the same reason as the fixture's
        // log.
        Log caseLog;
        Engine caseEngine;
        Headless::HeadlessInput caseInput(caseEngine);
        SceneObject& events = caseEngine.CreateObject("events");
        events.AddComponent<EventSystem>();
        events.AddComponent<StandaloneInputModule>();
        c.build(caseEngine, caseLog);
        caseInput.SetMousePosition(c.point);
        caseEngine.Frame();
        caseInput.Click();
        caseEngine.RunFrames(2);
        // The log is compared while the engine is still alive, so exits sent during teardown are
        // not part of it.
        EXPECT_EQ(caseLog, c.expected);
    }
}

// A full-screen cover lies over a small image called "button", and each case changes what the ray
// does at the cover. The click must land on exactly one of the two.
TEST_F(PointerInputTest, CanvasGroupsAndRaycastTargetsDecideWhatStopsTheRay) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& cover)> configure;
        Log expected;
    };
    const Case cases[] = {
        {"a blocking group stops the ray at the cover",
         [](SceneObject& cover) { cover.AddComponent<CanvasGroup>(); },
         {"enter:cover", "down:cover", "up:cover", "click:cover"}},
        {"a non-blocking group lets it through",
         [](SceneObject& cover) { cover.AddComponent<CanvasGroup>().blocksRaycasts = false; },
         {"enter:button", "down:button", "up:button", "click:button"}},
        {"a non-blocking group above the cover lets it through as well",
         [](SceneObject& cover) { cover.parent()->AddComponent<CanvasGroup>().blocksRaycasts = false; },
         {"enter:button", "down:button", "up:button", "click:button"}},
        {"an image that is no raycast target is ignored",
         [](SceneObject& cover) { cover.GetComponent<Image>()->raycastTarget = false; },
         {"enter:button", "down:button", "up:button", "click:button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        Engine caseEngine;
        Headless::HeadlessInput caseInput(caseEngine);
        SceneObject& events = caseEngine.CreateObject("events");
        events.AddComponent<EventSystem>();
        events.AddComponent<StandaloneInputModule>();
        SceneObject& canvas = MakeCanvas(caseEngine, "canvas").gameObject();
        MakeImage(caseEngine, canvas, "button", {0, 0}, {100, 100}, caseLog);
        // Created after the button, so the cover inside it is drawn on top. The holder has no
        // image of its own and never shows up in the log.
        SceneObject& holder = MakeElement(caseEngine, canvas, "holder", {0, 0}, {800, 600});
        SceneObject& cover = MakeImage(caseEngine, holder, "cover", {0, 0}, {800, 600}, caseLog);
        c.configure(cover);
        caseInput.SetMousePosition({400, 300});
        caseEngine.Frame();
        caseInput.Click();
        caseEngine.RunFrames(2);
        EXPECT_EQ(caseLog, c.expected);
    }
}

TEST_F(PointerInputTest, DragBeginsPastTheThresholdAndSuppressesTheClick) {
    SceneObject& canvas = MakeCanvas(engine, "canvas").gameObject();
    MakeImage(engine, canvas, "knob", {0, 0}, {200, 200}, log);
    input.SetMousePosition({400, 300});
    engine.Frame();
    input.PressMouse();
    engine.Frame();
    // Holding the button without moving must not start a drag.
    EXPECT_EQ(log, (Log{"enter:knob", "down:knob"}));

    input.SetMousePosition({405, 300});  // 5 px: below the 10 px threshold
    engine.Frame();
    EXPECT_EQ(log.size(), 2u);
    // Now 15 px from the press point, past the threshold. The begin and the first drag come in
    // this same frame, and the next move adds the second drag.
    input.SetMousePosition({415, 300});
    engine.Frame();
    input.SetMousePosition({430, 310});
    engine.Frame();
    engine.Frame();  // no motion, no drag notification
    input.ReleaseMouse();
    engine.Frame();
    // On release the element gets its up before the end of the drag, and no click follows.
    EXPECT_EQ(
        log, (Log{"enter:knob", "down:knob", "begin:knob", "drag:knob", "drag:knob", "up:knob", "end:knob"}));

    // The same element still gets a click from a press without motion.
    log.clear();
    // The pointer never left the element, so no new enter is expected.
    input.Click();
    engine.RunFrames(2);
    EXPECT_EQ(log, (Log{"down:knob", "up:knob", "click:knob"}));
}

// On screen "a" spans x 150..250 and "b" 550..650. Hover follows the pointer to "b", while the
// drag, the up and the end stay with "a", where the press began.
TEST_F(PointerInputTest, ReleasingElsewhereIsNoClickAndMovingAwayExits) {
    SceneObject& canvas = MakeCanvas(engine, "canvas").gameObject();
    MakeImage(engine, canvas, "a", {-200, 0}, {100, 100}, log);
    MakeImage(engine, canvas, "b", {200, 0}, {100, 100}, log);
    input.SetMousePosition({200, 300});
    engine.Frame();
    input.PressMouse();
    engine.Frame();
    // One jump of 400 px both changes the hovered element and passes the drag threshold; the hover
    // events come first.
    input.SetMousePosition({600, 300});
    engine.Frame();
    input.ReleaseMouse();
    engine.Frame();
    EXPECT_EQ(log, (Log{"enter:a", "down:a", "exit:a", "enter:b", "begin:a", "drag:a", "up:a", "end:a"}));

    log.clear();
    // Scrolling goes to the element under the pointer, which is now "b".
    input.Scroll(3);
    engine.Frame();
    input.SetMousePosition({10, 10});
    engine.Frame();
    EXPECT_EQ(log, (Log{"scroll 3:b", "exit:b"}));
}

TEST_F(PointerInputTest, AButtonClicksOnlyWhileItAndItsGroupsAreInteractable) {
    SceneObject& canvas = MakeCanvas(engine, "canvas").gameObject();
    // The group is on the canvas, an ancestor of the button, so its flag has to reach down to the
    // button.
    auto& group = canvas.AddComponent<CanvasGroup>();
    SceneObject& object = MakeImage(engine, canvas, "button", {0, 0}, {100, 100}, log);
    auto& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    ClickAt({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject.Get(), &object) << "pressing selects it";

    group.interactable = false;
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 1);
    // Switched back on so that the button's own flag is the only thing blocking the next click.
    group.interactable = true;
    button.interactable = false;
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 1);
    button.interactable = true;
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 2);

    // Pressing on nothing drops the selection.
    ClickAt({10, 10});
    EXPECT_FALSE(EventSystem::current()->currentSelectedGameObject);
}

TEST_F(PointerInputTest, DisablingTheModuleExitsWhatItHovered) {
    SceneObject& canvas = MakeCanvas(engine, "canvas").gameObject();
    MakeImage(engine, canvas, "box", {0, 0}, {100, 100}, log);
    input.SetMousePosition({400, 300});
    engine.Frame();
    // The hover must be in place first, or there would be nothing to exit.
    ASSERT_EQ(log, (Log{"enter:box"}));
    EventSystem::current()->GetComponent<StandaloneInputModule>()->SetEnabled(false);
    engine.Frame();
    EXPECT_EQ(log, (Log{"enter:box", "exit:box"}));
}

// The fixture adds no other input module, so the standalone one handles touches as well. A finger
// has no hover before it lands: enter and down both come from the touch beginning, and lifting it
// ends with an exit after the click.
TEST_F(PointerInputTest, ATouchEntersPressesAndClicksThenExits) {
    SceneObject& canvas = MakeCanvas(engine, "canvas").gameObject();
    MakeImage(engine, canvas, "box", {0, 0}, {100, 100}, log);
    input.BeginTouch(0, {400, 300});
    engine.Frame();
    // A second frame with the finger held still must add no event.
    engine.Frame();
    input.EndTouch(0);
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(log, (Log{"enter:box", "down:box", "up:box", "click:box", "exit:box"}));
}

}  // namespace
}  // namespace Lumo::UI
