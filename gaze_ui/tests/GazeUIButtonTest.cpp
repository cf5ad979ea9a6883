/*
 * Drives a gaze button by calling its pointer and gaze handlers directly, and counts virtual
 * frames to pin down when it fires. The fixture builds the button and its bar in a scene whose
 * settings are already published, and listeners on the button's three events feed counters that
 * the tests read back. Calls take effect at once while progress moves as frames run, so the timing
 * tests note the frame number before an entry and compare exactly. With the settings as
 * constructed, a dwell gains 1/64 a frame and drains 2/64. The last test builds its own scene to
 * check which settings object is current.
 */
#include "gaze_ui/GazeUIButton.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "gaze_ui/tests/GazeTestScene.h"
#include "platform/ui/Image.h"

namespace Lumo::Testing {
namespace {

class GazeUIButtonTest : public GazeTest {
protected:
    // The base SetUp comes first because its manager publishes the settings that the button reads
    // for every value it does not override.
    void SetUp() override {
        GazeTest::SetUp();
        SceneObject& object = engine.CreateObject("Button");
        bar = &object.AddComponent<UI::Image>();
        // A fill other than zero, so the check for an empty bar on entry cannot pass unless the
        // button has written to the bar.
        bar->fillAmount = 0.7f;
        button = &object.AddComponent<GazeUIButton>();
        button->progressBar = Ref<UI::Image>(bar);
        button->OnStartGaze.Add([this] { ++starts; });
        button->OnEndGaze.Add([this] { ++ends; });
        button->OnTriggerGaze.Add([this] {
            ++triggers;
            triggerFrame = FrameCount();
        });
        // One frame lets the new components start, so the frame counts in the tests begin with a
        // button that is already running.
        engine.Frame();
    }

    // Both point into the scene, which owns the components; they are valid until TearDown destroys
    // the engine.
    UI::Image* bar = nullptr;
    GazeUIButton* button = nullptr;
    int starts = 0, ends = 0, triggers = 0;
    // Frame of the latest trigger, or -1 before the first. It is taken inside the listener, so a
    // test may run on well past the firing and still check the exact frame.
    std::int64_t triggerFrame = -1;
};

TEST_F(GazeUIButtonTest, AHeldGazeFiresOneSecondAndTwoFramesAfterEntryOnce) {
    const std::int64_t entry = FrameCount();
    button->OnPointerEnter(pointer);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(bar->fillAmount, 0);
    // 32 frames of 1/64 s are half of the one second dwell. The sums are exact in binary, which is
    // why the floats are compared with EXPECT_EQ.
    engine.RunFrames(32);
    EXPECT_EQ(bar->fillAmount, 0.5f);
    EXPECT_EQ(button->GazeProgressClamped(), 0.5f);
    engine.RunFrames(32);
    EXPECT_EQ(bar->fillAmount, 1.0f);
    EXPECT_EQ(triggers, 0);
    // The bar is full after 64 frames but the button fires at frame 66. The long run beyond that
    // shows that a gaze that stays does not fire again.
    engine.RunFrames(200);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(triggerFrame, entry + 64 + 2);
    EXPECT_TRUE(button->DidTrigger());
    EXPECT_FALSE(button->IsDwelling());
    EXPECT_EQ(bar->fillAmount, 1.0f);

    button->OnPointerExit(pointer);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_FALSE(button->DidTrigger());
    EXPECT_EQ(triggers, 1);
}

TEST_F(GazeUIButtonTest, ANewEntryAfterFiringNeedsAWholeNewDwell) {
    button->OnPointerEnter(pointer);
    // 70 frames are enough for the 66 that a full dwell and its firing take.
    engine.RunFrames(70);
    ASSERT_EQ(triggers, 1);
    button->OnPointerExit(pointer);
    const std::int64_t reentry = FrameCount();
    button->OnPointerEnter(pointer);
    EXPECT_EQ(button->GazeProgress(), 0);
    engine.RunFrames(100);
    EXPECT_EQ(triggers, 2);
    EXPECT_EQ(triggerFrame, reentry + 66);
}

// Half a second of gaze leaves 0.5; n frames away drain 2n/64; the same dwell then gains the
// rest at 1/64 a frame and fires two frames after it is full. A 0.1 s look away (0.3 left,
// 0.7 s to go) is not a whole number of 1/64 s frames: 6 and 7 frames lie on either side.
TEST_F(GazeUIButtonTest, AReEntryWhileDrainingContinuesTheSameDwell) {
    for (int awayFrames : {6, 7}) {
        SCOPED_TRACE(awayFrames);
        // The counters run on across both passes, so they are cleared here to let each pass check
        // its own totals.
        triggers = starts = ends = 0;
        engine.RunFrames(100);  // lets any earlier dwell drain away
        ASSERT_FALSE(button->IsDwelling());
        const std::int64_t entry = FrameCount();
        button->OnPointerEnter(pointer);
        engine.RunFrames(32);
        ASSERT_EQ(button->GazeProgress(), 0.5f);
        button->OnPointerExit(pointer);
        engine.RunFrames(awayFrames);
        // For 6 frames away this is 0.5 - 12/64 = 20/64, and for 7 it is 18/64.
        const float left = 0.5f - 2.0f * static_cast<float>(awayFrames) / 64.0f;
        EXPECT_EQ(button->GazeProgress(), left);
        button->OnPointerEnter(pointer);
        EXPECT_EQ(button->GazeProgress(), left);
        // The same remainder counted in frames: 6 away leaves 20 gained, so 44 to go and firing at
        // entry + 32 + 6 + 44 + 2 = 84; 7 away leaves 18, so 46 to go and 87.
        const int gainFrames = 64 - (32 - 2 * awayFrames);
        EXPECT_EQ(FrameWhen([&] { return triggers > 0; }, 300), entry + 32 + awayFrames + gainFrames + 2);
        EXPECT_EQ(triggers, 1);
        // The return raises the start event again although the dwell goes on, so there are two
        // starts for one trigger.
        EXPECT_EQ(starts, 2);
        EXPECT_EQ(ends, 1);
        button->OnPointerExit(pointer);
    }
}

TEST_F(GazeUIButtonTest, AGazeThatLeavesDrainsAtTheLoseSpeedAndEnds) {
    button->OnPointerEnter(pointer);
    engine.RunFrames(32);
    button->OnPointerExit(pointer);
    // Draining takes 1/32 a frame, so 15 frames bring 16/32 down to 1/32 and the 16th ends the
    // dwell.
    engine.RunFrames(15);
    EXPECT_TRUE(button->IsDwelling());
    EXPECT_EQ(bar->fillAmount, 1.0f / 32.0f);
    engine.Frame();
    EXPECT_FALSE(button->IsDwelling());
    EXPECT_EQ(bar->fillAmount, 0);
    engine.RunFrames(100);
    EXPECT_EQ(triggers, 0);
}

TEST_F(GazeUIButtonTest, AClickDuringADwellFillsAtTheNextFrameAndFiresTwoFramesLater) {
    button->OnPointerEnter(pointer);
    engine.RunFrames(10);
    button->OnPointerClick(pointer);
    const std::int64_t click = FrameCount();
    // The click does not touch the bar itself: the next frame fills it, and the usual two frames
    // pass before the event.
    engine.Frame();
    EXPECT_EQ(bar->fillAmount, 1.0f);
    EXPECT_EQ(triggers, 0);
    engine.RunFrames(100);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(triggerFrame, click + 1 + 2);
}

TEST_F(GazeUIButtonTest, AClickWithoutADwellWaitsForTheNextDwellWhichFiresOnItsFirstFrame) {
    // With no dwell running the request is kept, however many frames pass, and spent by the next
    // entry, which is full after one frame and fires at entry + 3.
    button->OnGazeTrigger();
    engine.RunFrames(50);
    EXPECT_EQ(triggers, 0);
    const std::int64_t entry = FrameCount();
    button->OnGazeEnter();
    engine.RunFrames(10);
    EXPECT_EQ(triggerFrame, entry + 1 + 2);
    // The flag is spent: the next entry dwells the whole time again.
    button->OnGazeExit();
    const std::int64_t reentry = FrameCount();
    button->OnGazeEnter();
    engine.RunFrames(100);
    EXPECT_EQ(triggers, 2);
    EXPECT_EQ(triggerFrame, reentry + 66);
}

TEST_F(GazeUIButtonTest, OverridesAndSettingsDecideTheDwell) {
    // framesToFull is time * 64 / gain: 2 s gives 128, 0.5 s gives 32, 1 s at gain 4 gives 16, and
    // 0.25 s at gain 0.5 gives 32. A custom value whose override flag is off must have no effect,
    // as in the second row, where 2 s is ignored for the 0.5 s of the settings.
    struct Case {
        bool overrideTime;
        float customTime;
        float settingsTime;
        bool overrideGain;
        float customGain;
        int framesToFull;
    };
    for (const Case& c : {Case{true, 2.0f, 1.0f, false, 1.0f, 128}, Case{false, 2.0f, 0.5f, false, 1.0f, 32},
                          Case{false, 2.0f, 1.0f, true, 4.0f, 16}, Case{true, 0.25f, 1.0f, true, 0.5f, 32}}) {
        SCOPED_TRACE(c.framesToFull);
        engine.RunFrames(200);
        triggers = 0;
        button->overrideGazeProgressTime = c.overrideTime;
        button->CustomGazeProgressTime = c.customTime;
        // The manager holds this same object, so the button sees the new value without the
        // settings being published again.
        settings->gazeProgressTime = c.settingsTime;
        button->overrideGazeGainFocusSpeed = c.overrideGain;
        button->CustomGazeGainFocusSpeed = c.customGain;
        const std::int64_t entry = FrameCount();
        button->OnPointerEnter(pointer);
        engine.RunFrames(300);
        EXPECT_EQ(triggers, 1);
        EXPECT_EQ(triggerFrame, entry + c.framesToFull + 2);
        button->OnPointerExit(pointer);
    }
}

TEST_F(GazeUIButtonTest, DisablingEndsTheDwellAndEmptiesTheBar) {
    button->OnPointerEnter(pointer);
    engine.RunFrames(20);
    button->SetEnabled(false);
    EXPECT_FALSE(button->IsDwelling());
    EXPECT_EQ(bar->fillAmount, 0);
    // Disabling stops the dwell but does not count as the gaze leaving. The entry after enabling
    // therefore arrives with no exit before it, and still has to start a whole new dwell.
    EXPECT_TRUE(button->IsGazing());
    engine.RunFrames(100);
    EXPECT_EQ(triggers, 0);
    button->SetEnabled(true);
    const std::int64_t entry = FrameCount();
    button->OnPointerEnter(pointer);
    engine.RunFrames(100);
    EXPECT_EQ(triggerFrame, entry + 66);
}

TEST_F(GazeUIButtonTest, WithoutSettingsTheDwellEndsWithAnErrorUnlessEveryValueIsOverridden) {
    GazeUISettings::SetInstance(nullptr);
    button->OnPointerEnter(pointer);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "GazeUISettings: no settings instance is set"));
    EXPECT_FALSE(button->IsDwelling());
    engine.RunFrames(100);
    EXPECT_EQ(triggers, 0);
    // The start event was raised even though the missing settings ended the dwell within the same
    // call.
    EXPECT_EQ(starts, 1);

    button->OnPointerExit(pointer);
    // All three values are overridden so that nothing is left to look up in the settings. The
    // button's own custom values then take 128 frames to fill the bar.
    button->overrideGazeProgressTime = button->overrideGazeGainFocusSpeed =
        button->overrideGazeLoseFocusSpeed = true;
    const std::int64_t entry = FrameCount();
    button->OnPointerEnter(pointer);
    engine.RunFrames(200);
    EXPECT_EQ(triggerFrame, entry + 128 + 2);
}

TEST_F(GazeUIButtonTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    // Drops the fixture's counting listener so that the throwing one is registered ahead of the
    // one that counts.
    button->OnTriggerGaze.RemoveAll();
    button->OnTriggerGaze.Add([] { throw std::runtime_error("listener failed"); });
    button->OnTriggerGaze.Add([this] { ++triggers; });
    button->OnPointerEnter(pointer);
    engine.RunFrames(100);
    EXPECT_EQ(triggers, 1);
    EXPECT_TRUE(button->DidTrigger());
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Exception in event listener: listener failed"));
}

TEST(GazeUISettingsTest, TheLatestPublisherIsTheInstanceAndAGoneOneLeavesNone) {
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    auto first = std::make_shared<GazeUISettings>();
    auto second = std::make_shared<GazeUISettings>();
    SceneObject& object = engine.CreateObject("Manager");
    // Adding the manager to an inactive object leaves time to set its settings; they are published
    // when the object becomes active.
    object.SetActive(false);
    object.AddComponent<GazeUIManager>().settings = first;
    EXPECT_NE(GazeUISettings::instance(), first.get());
    object.SetActive(true);
    EXPECT_EQ(GazeUISettings::instance(), first.get());
    second->LoadSettings();
    EXPECT_EQ(GazeUISettings::instance(), second.get());
    // The instance does not keep the settings alive. When the last owner lets go it becomes null,
    // and the first settings do not come back although the manager still holds them.
    second.reset();
    EXPECT_EQ(GazeUISettings::instance(), nullptr);
    EXPECT_THROW(GazeUISettings::Current(), std::runtime_error);
}

}  // namespace
}  // namespace Lumo::Testing
