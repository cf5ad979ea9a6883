/*
 * Tests how two kinds of panel fade in and out, with one templated fixture that builds either kind
 * under a canvas group and with a child object. A panel starts hidden; activating it shows the
 * child and raises alpha by 1/64 a step, and deactivating it lowers alpha and at last hides the
 * child and raises the deactivation event. The gaze panel follows pointer entry and exit and waits
 * for its stay-alive time before fading out. The plain panel is mostly driven by direct calls.
 * Frame counts are exact, because the first step of a fade can fall within the call that starts
 * it.
 */
#include "gaze_ui/GazeUIPanel.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "gaze_ui/UIPanel.h"
#include "gaze_ui/tests/GazeTestScene.h"
#include "platform/ui/CanvasGroup.h"

namespace Lumo::Testing {
namespace {

template <class Panel>
class PanelTest : public GazeTest {
protected:
    // Builds the panel the way a scene does: fields set before it wakes.
    Panel& MakePanel(bool withGroup = true) {
        // Creates a new panel on each call and points the fixture's members at it; a test that
        // calls this in a loop destroys the old panel first.
        SceneObject& object = engine.CreateObject("Panel");
        object.SetActive(false);
        child = &engine.CreateObject("Child", &object);
        if (withGroup)
            group = &object.AddComponent<UI::CanvasGroup>();
        panel = &object.AddComponent<Panel>();
        // Set as a scene sets it: a UIPanel that finds its group itself hides before it looks.
        panel->canvasGroup = Ref<UI::CanvasGroup>(group);
        panel->deactivationEvent.Add([this] { ++deactivations; });
        object.SetActive(true);
        // By the time this returns the panel has hidden itself once, so deactivations starts at 1
        // in the tests rather than 0.
        engine.Frame();
        return *panel;
    }

    SceneObject* child = nullptr;
    UI::CanvasGroup* group = nullptr;
    Panel* panel = nullptr;
    // Counts the hide on creation as well as the later ones.
    int deactivations = 0;
};

using GazeUIPanelTest = PanelTest<GazeUIPanel>;
using UIPanelTest = PanelTest<UI::UIPanel>;

TEST_F(GazeUIPanelTest, StartsHiddenAndFadesInOnGaze) {
    MakePanel();
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(child->activeSelf());
    panel->OnPointerEnter(pointer);
    EXPECT_TRUE(panel->isPanelActive);
    // The gaze panel takes rays from the first step of the fade, whereas the plain panel waits
    // until it is fully opaque.
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(child->activeSelf());
    // The entry call itself takes the first step, so 31 more frames make 32/64 and another 32 make
    // 64/64.
    EXPECT_EQ(group->alpha, 1.0f / 64);
    engine.RunFrames(31);
    EXPECT_EQ(group->alpha, 0.5f);
    engine.RunFrames(32);
    EXPECT_EQ(group->alpha, 1.0f);
}

// After an exit the deactivation is due panelStayAliveAfterGazeExit (64 frames) later; the fade
// out steps at the end of that frame. A re-entry before it cancels it.
TEST_F(GazeUIPanelTest, AReEntryWithinTheStayAliveTimeNeverFades) {
    // 63 is the last frame count before the deactivation falls due; 1 and 32 cover an early and a
    // middle return.
    for (int awayFrames : {1, 32, 63}) {
        SCOPED_TRACE(awayFrames);
        MakePanel();
        panel->OnPointerEnter(pointer);
        engine.RunFrames(100);
        panel->OnPointerExit(pointer);
        // The lowest alpha seen over the whole run; even a dip of a single frame would show here.
        float lowest = 1;
        for (int i = 0; i < awayFrames; ++i) {
            engine.Frame();
            lowest = std::min(lowest, group->alpha);
        }
        panel->OnPointerEnter(pointer);
        // 300 frames outlast the 64 of waiting and the 64 of fading, so a deactivation that had
        // not been cancelled would be seen.
        for (int i = 0; i < 300; ++i) {
            engine.Frame();
            lowest = std::min(lowest, group->alpha);
        }
        EXPECT_EQ(lowest, 1.0f);
        EXPECT_TRUE(panel->isPanelActive);
        EXPECT_TRUE(child->activeSelf());
        panel->gameObject().Destroy();
        engine.Frame();
    }
}

TEST_F(GazeUIPanelTest, WithoutReEntryItFadesOutAfterTheStayAliveTimeAndHides) {
    MakePanel();
    panel->OnPointerEnter(pointer);
    engine.RunFrames(100);
    panel->OnPointerExit(pointer);
    const std::int64_t exit = FrameCount();
    engine.RunFrames(63);
    EXPECT_TRUE(panel->isPanelActive);
    EXPECT_EQ(group->alpha, 1.0f);
    engine.Frame();
    EXPECT_FALSE(panel->isPanelActive);
    EXPECT_FALSE(group->blocksRaycasts);
    // The deactivation and the first step down happen in the same frame, the 64th after the exit.
    EXPECT_EQ(group->alpha, 63.0f / 64);
    EXPECT_EQ(deactivations, 1);  // the hide on creation
    // 63 more steps reach 0; the frame after, the routine sees it and hides the panel.
    EXPECT_EQ(FrameWhen([&] { return !child->activeSelf(); }, 200), exit + 64 + 64);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(deactivations, 2);
    EXPECT_FALSE(panel->IsFading());
}

TEST_F(GazeUIPanelTest, AReEntryJustAfterTheDeactivationTurnsTheFadeAround) {
    MakePanel();
    panel->OnPointerEnter(pointer);
    engine.RunFrames(100);
    panel->OnPointerExit(pointer);
    // At 64 frames the panel is already inactive and one step down, but its child is still shown,
    // so the return has to reverse a running fade instead of cancelling a wait.
    engine.RunFrames(64);
    ASSERT_EQ(group->alpha, 63.0f / 64);
    panel->OnPointerEnter(pointer);
    engine.RunFrames(2);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(panel->isPanelActive);
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(GazeUIPanelTest, EveryDeactivationRequestIsCancelledByOneActivation) {
    MakePanel();
    panel->ActivatePanel();
    engine.RunFrames(70);
    panel->DeactivatePanel();
    engine.RunFrames(10);
    // Two requests are now pending, and the first falls due 54 frames from here. If activation
    // cancelled just the latest, the panel would fade within the 200 frames below.
    panel->DeactivatePanel();
    panel->ActivatePanel();
    engine.RunFrames(200);
    EXPECT_TRUE(panel->isPanelActive);
    EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(UIPanelTest, TheActivationDelayHoldsTheFadeAndRaysWaitForFullOpacity) {
    MakePanel();
    // Makes the fade in wait one second, while the child is shown at once.
    panel->DelayForFadeOutSecs = true;
    int finished = 0;
    panel->OnActivationFinished.Add([&] { ++finished; });
    panel->ActivatePanel();
    const std::int64_t start = FrameCount();
    EXPECT_TRUE(child->activeSelf());
    engine.RunFrames(63);
    EXPECT_EQ(group->alpha, 0);
    // Frame 64: the wait ends in the routine phase and the end of the frame steps again.
    engine.Frame();
    EXPECT_EQ(group->alpha, 2.0f / 64);
    // 62 steps are left from 2/64, so alpha is full at frame 64 + 62 = 126. The routine sees this
    // one frame later and only then turns rays on and raises the finished event.
    EXPECT_EQ(FrameWhen([&] { return group->alpha == 1.0f; }, 200), start + 126);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_EQ(finished, 0);
    engine.Frame();
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(panel->IsFading());
}

TEST_F(UIPanelTest, AFailingFinishedListenerIsLoggedAndThePanelStillHides) {
    MakePanel();
    panel->ActivatePanel();
    // 70 frames cover the fade in and the frame that turns rays on.
    engine.RunFrames(70);
    ASSERT_TRUE(group->blocksRaycasts);
    panel->OnDeactivationFinished.Add([] { throw std::runtime_error("listener failed"); });
    panel->DeactivatePanel();
    engine.RunFrames(64);
    EXPECT_FALSE(panel->isPanelActive);
    EXPECT_FALSE(group->blocksRaycasts);
    // The panel already counts as inactive and lets rays through, but its child has to stay
    // visible while it fades.
    EXPECT_TRUE(child->activeSelf());
    // The listener throws when the fade ends; hiding the child and raising the deactivation event
    // must still happen.
    engine.RunFrames(70);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "listener failed"));
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(deactivations, 2);  // once on creation, once now
}

TEST_F(UIPanelTest, AnExitFlipsARunningFadeInAtOnce) {
    MakePanel();
    // Without a wait, the exit turns the fade around from the alpha it has reached, so the very
    // next frame is already lower.
    panel->deactivateOnMouseExit = true;
    panel->ActivatePanel();
    engine.RunFrames(20);
    const float reached = group->alpha;
    panel->OnPointerExit(pointer);
    engine.Frame();
    EXPECT_LT(group->alpha, reached);
    // FrameWhen answers -1 if the child is never hidden, so a positive frame number means that the
    // fade ran to its end.
    EXPECT_GT(FrameWhen([&] { return !child->activeSelf(); }, 100), 0);
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(UIPanelTest, WithoutAGroupThePanelFinishesAtOnce) {
    // With no canvas group there is nothing to fade, so the finished event must come within the
    // ActivatePanel call, before a frame runs.
    MakePanel(false);
    int finished = 0;
    panel->OnActivationFinished.Add([&] { ++finished; });
    panel->ActivatePanel();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(panel->IsFading());
}

}  // namespace
}  // namespace Lumo::Testing
