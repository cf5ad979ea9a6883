#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/tests/GazeTestScene.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/UiTestScene.h"

namespace Lumo::Testing {
namespace {

using UI::Testing::MakeCanvas;
using UI::Testing::MakeElement;
using UI::Testing::MakeImage;
using Notes = std::vector<std::string>;

// A head camera at the origin and, 5 m ahead, a world canvas of 4 x 4 m with a 1 m gaze
// button at its centre; the head gaze module drives the event system. With the default
// settings a dwell takes 64 frames of 1/64 s.
class GazeEventSystemTest : public GazeTest {
protected:
    void SetUp() override {
        GazeTest::SetUp();
        UI::Screen::SetSize(800, 600);
        head = &engine.CreateObject("Main Camera").AddComponent<UI::Camera>();
        SceneObject& events = engine.CreateObject("events");
        events.AddComponent<UI::EventSystem>();
        events.AddComponent<UI::GazeInputModule>();

        UI::Canvas& canvas = MakeCanvas(engine, "menu", UI::RenderMode::WorldSpace);
        canvas.gameObject().transform.localPosition = {0, 0, 5};
        canvas.GetComponent<UI::RectTransform>()->sizeDelta = {4, 4};
        SceneObject& object = MakeImage(engine, canvas.gameObject(), "button", {0, 0}, {1, 1}, notes);
        // The bar is drawn over the button but lets the gaze through to it.
        bar = &MakeElement(engine, object, "bar", {0, 0}, {1, 1}).AddComponent<UI::Image>();
        bar->raycastTarget = false;
        button = &object.AddComponent<GazeUIButton>();
        button->progressBar = Ref<UI::Image>(bar);
        button->OnStartGaze.Add([this] { startFrames.push_back(FrameCount()); });
        button->OnEndGaze.Add([this] { endFrames.push_back(FrameCount()); });
        button->OnTriggerGaze.Add([this] { triggerFrames.push_back(FrameCount()); });
        LookAway();
        engine.Frame();
    }

    void TearDown() override {
        GazeTest::TearDown();
        UI::Screen::SetSize(1920, 1080);
    }

    // atan(0.5 / 5) is about 5.7 degrees: 3 degrees of yaw is on the button, 30 well off it.
    void LookAtButton() { head->transform().SetLocalEulerAngles({0, 3, 0}); }
    void LookAway() { head->transform().SetLocalEulerAngles({0, 30, 0}); }

    Notes notes;
    Headless::HeadlessInput input{engine};
    UI::Camera* head = nullptr;
    UI::Image* bar = nullptr;
    GazeUIButton* button = nullptr;
    std::vector<std::int64_t> startFrames, endFrames, triggerFrames;
};

TEST_F(GazeEventSystemTest, TurningTheHeadOntoTheButtonFiresItOnceAfterTheDwellAndTurningAwayEndsIt) {
    LookAtButton();
    engine.Frame();
    ASSERT_EQ(startFrames.size(), 1u);
    const std::int64_t entry = startFrames[0];
    EXPECT_EQ(notes, (Notes{"enter:button"}));

    engine.RunFrames(31);  // 32 frames of gaze: half the dwell
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
    engine.RunFrames(32);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_TRUE(triggerFrames.empty()) << "full, but the button fires two frames later";
    engine.RunFrames(100);
    EXPECT_EQ(triggerFrames, (std::vector<std::int64_t>{entry + 63 + 2}))
        << "one second of gaze and two frames, and only once however long the gaze stays";
    EXPECT_TRUE(button->DidTrigger());
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f) << "the bar stays full while the gaze stays";
    EXPECT_EQ(notes, (Notes{"enter:button"})) << "a steady gaze enters once";

    LookAway();
    engine.Frame();
    EXPECT_EQ(endFrames, (std::vector<std::int64_t>{FrameCount()}));
    EXPECT_EQ(notes, (Notes{"enter:button", "exit:button"}));
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_FALSE(button->DidTrigger());
    EXPECT_EQ(triggerFrames.size(), 1u);

    // A new look is a new entry with a whole new dwell.
    LookAtButton();
    engine.Frame();
    const std::int64_t second = FrameCount();
    engine.RunFrames(70);
    EXPECT_EQ(triggerFrames, (std::vector<std::int64_t>{entry + 65, second + 65}));
}

TEST_F(GazeEventSystemTest, AGlanceThatLeavesEarlyDrainsWithoutFiring) {
    LookAtButton();
    engine.RunFrames(32);  // half the dwell
    EXPECT_FLOAT_EQ(button->GazeProgressClamped(), 0.5f);
    LookAway();
    engine.Frame();  // the exit; the same frame already drains 2/64
    EXPECT_EQ(endFrames.size(), 1u);
    engine.RunFrames(14);  // 0.5 drains at 2 per second in 16 frames
    EXPECT_TRUE(button->IsDwelling());
    engine.Frame();
    EXPECT_FALSE(button->IsDwelling()) << "drained to nothing, the dwell ends";
    EXPECT_EQ(button->GazeProgress(), 0);
    engine.RunFrames(100);
    EXPECT_TRUE(triggerFrames.empty());
    EXPECT_EQ(notes, (Notes{"enter:button", "exit:button"}));
}

TEST_F(GazeEventSystemTest, TheViewersTriggerFiresTheGazedButtonAtOnce) {
    LookAtButton();
    engine.RunFrames(10);
    input.Click();
    engine.RunFrames(2);  // press, then release: the click
    EXPECT_EQ(notes, (Notes{"enter:button", "down:button", "up:button", "click:button"}));
    const std::int64_t click = FrameCount();
    EXPECT_TRUE(triggerFrames.empty());
    engine.RunFrames(100);
    EXPECT_EQ(triggerFrames, (std::vector<std::int64_t>{click + 2}))
        << "full at the click's frame, fired two frames later, once";
}

}  // namespace
}  // namespace Lumo::Testing
