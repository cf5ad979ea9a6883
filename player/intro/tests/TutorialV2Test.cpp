// The tutorial's step machine on the virtual clock: the timings of a step's groups, pausing,
// NextStep, the pins' arrival and skipping, which gives back only what the tutorial changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gaze_ui/GazeUIButton.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Engine.h"
#include "player/MainController.h"
#include "player/intro/TutorialV2.h"

namespace Lumo::Testing {
namespace {

using Player::Tutorial::V2::TutorialStepV2;
using Player::Tutorial::V2::TutorialV2;

constexpr double kStep = 1.0 / 64.0;

std::shared_ptr<Media::AudioClip> Clip(double seconds) {
    auto clip = std::make_shared<Media::AudioClip>();
    clip->name = "narration";
    clip->length = seconds;
    return clip;
}

class TutorialV2Test : public ::testing::Test {
protected:
    TutorialV2Test() {
        SceneObject& object = engine.CreateObject("Tutorial");
        object.SetActive(false);
        narration = &object.AddComponent<Media::AudioSource>();
        tutorial = &object.AddComponent<TutorialV2>();
        tutorial->startOnAwake = false;
        tutorial->soundsPlayer = narration;
        tutorialObject = &object;
    }

    // A step whose groups write "<name> start/delay/end @<seconds>" into `seen`.
    TutorialStepV2 Step(const std::string& name, float delay, double clip, float afterEnd, bool delayAudioToo = false) {
        TutorialStepV2 step;
        step.title = name;
        step.delay = delay;
        step.delayAfterEnd = afterEnd;
        step.delayAudioToo = delayAudioToo;
        if (clip > 0)
            step.audio = Clip(clip);
        step.onStartEvs.Add([this, name] { Note(name + " start"); });
        step.onDelayEvs.Add([this, name] { Note(name + " delay"); });
        step.onEndEvs.Add([this, name] { Note(name + " end"); });
        return step;
    }
    void Note(const std::string& what) { seen.push_back(what + " @" + std::to_string(Time().time)); }
    static std::string At(const std::string& what, double seconds) { return what + " @" + std::to_string(seconds); }

    void Start() {
        tutorialObject->SetActive(true);
        tutorial->StartTutorial();
    }

    // Pins under a parent, each with its own teleport listener on the gaze button of a child.
    void MakePins(int count) {
        pinsParent = &engine.CreateObject("Pins");
        for (int i = 0; i < count; ++i) {
            SceneObject& pin = engine.CreateObject("Pin" + std::to_string(i), pinsParent);
            SceneObject& face = engine.CreateObject("Canvas", &pin);
            auto& button = face.AddComponent<GazeUIButton>();
            button.OnTriggerGaze.Add([this, i] { teleports.push_back(i); });
            pinButtons.push_back(&button);
        }
        tutorial->gazablesCanvas = pinsParent;
    }
    std::vector<bool> PinsShown() const {
        std::vector<bool> shown;
        for (SceneObject* child : pinsParent->children()) shown.push_back(child->activeSelf());
        return shown;
    }

    Log::LogCapture log;
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    SceneObject* tutorialObject = nullptr;
    Media::AudioSource* narration = nullptr;
    TutorialV2* tutorial = nullptr;
    std::vector<std::string> seen;
    SceneObject* pinsParent = nullptr;
    std::vector<GazeUIButton*> pinButtons;
    std::vector<int> teleports;
};

struct StepTimingCase {
    const char* name;
    float delay;
    double clip;
    float afterEnd;
    bool delayAudioToo;
    double delayAt, endAt;
    bool narrationAtStart;
};

class TutorialStepTimingTest : public TutorialV2Test, public ::testing::WithParamInterface<StepTimingCase> {};

TEST_P(TutorialStepTimingTest, GroupsFireAtTheirTimesAndTheStepWaitsForNextStep) {
    const StepTimingCase& c = GetParam();
    tutorial->steps = {Step("A", c.delay, c.clip, c.afterEnd, c.delayAudioToo), Step("B", 1, 0, 1)};
    Start();
    EXPECT_EQ(tutorial->curStepIndex, 0);
    EXPECT_EQ(narration->isPlaying(), c.narrationAtStart);
    engine.RunFor(c.delayAt + 0.5);
    engine.RunFor(c.endAt + 3);
    EXPECT_EQ(seen, (std::vector<std::string>{At("A start", 0), At("A delay", c.delayAt), At("A end", c.endAt)}));
    // The routine never moves on by itself.
    EXPECT_EQ(tutorial->curStepIndex, 0);
    EXPECT_TRUE(tutorial->audioPlaybackHasFinished);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialStepTimingTest,
    ::testing::Values(StepTimingCase{"NarrationFromTheStart", 2, 3, 1, false, 2, 4, true},
                      StepTimingCase{"NarrationAfterTheDelay", 1, 2, 0.5f, true, 1, 3.5, false},
                      // The clip has played out before the delay: straight on to delayAfterEnd.
                      StepTimingCase{"ClipShorterThanTheDelay", 2, 1, 1, false, 2, 3, true},
                      StepTimingCase{"NoClip", 0.5f, 0, 0.25f, false, 0.5, 0.75, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TutorialV2Test, PausingStopsTheCountAndTheNarrationAndResumingContinuesBoth) {
    tutorial->steps = {Step("A", 2, 3, 1)};
    Start();
    engine.RunFor(1);
    tutorial->PauseTutorial();
    EXPECT_TRUE(tutorial->TutorialIsPaused);
    EXPECT_FALSE(narration->isPlaying());
    const double heard = narration->time();
    engine.RunFor(5);
    EXPECT_EQ(seen, std::vector<std::string>{At("A start", 0)});
    EXPECT_DOUBLE_EQ(narration->time(), heard);
    tutorial->ResumeTutorial();
    EXPECT_TRUE(narration->isPlaying());
    engine.RunFor(5);
    // One second before the pause, one after the resume at 6 s.
    EXPECT_EQ(seen, (std::vector<std::string>{At("A start", 0), At("A delay", 7), At("A end", 9)}));
}

TEST_F(TutorialV2Test, AResumeDuringTheDelayDoesNotStartANarrationThatWaitsForIt) {
    tutorial->steps = {Step("A", 2, 3, 1, true)};
    Start();
    engine.RunFor(0.5);
    tutorial->PauseTutorial();
    engine.RunFor(1);
    tutorial->ResumeTutorial();
    EXPECT_FALSE(narration->isPlaying());
    engine.RunFor(1.6);
    EXPECT_TRUE(narration->isPlaying());
    EXPECT_EQ(seen, (std::vector<std::string>{At("A start", 0), At("A delay", 3)}));
}

TEST_F(TutorialV2Test, NextStepFinishesTheStepOnceAndDoesNothingPastTheLastOrAfterTheEnd) {
    tutorial->steps = {Step("A", 2, 3, 1), Step("B", 1, 0, 1)};
    Start();
    engine.RunFor(0.5);
    tutorial->NextStep();
    EXPECT_EQ(tutorial->curStepIndex, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{At("A start", 0), At("A delay", 0.5), At("A end", 0.5),
                                              At("B start", 0.5)}));
    engine.RunFor(3);
    ASSERT_EQ(seen.size(), 6u);
    seen.clear();
    tutorial->NextStep();  // past the last step
    EXPECT_EQ(tutorial->curStepIndex, 1);
    EXPECT_TRUE(tutorial->tutorialPlaing);
    EXPECT_TRUE(seen.empty());

    int ended = 0;
    tutorial->onTutorialEnd.Add([&] { ++ended; });
    tutorial->EndTutorial();
    tutorial->NextStep();
    tutorial->EndTutorial();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(tutorial->tutorialPlaing);
    EXPECT_EQ(tutorial->curStepIndex, 1);
    EXPECT_EQ(narration->clip, nullptr);
    engine.RunFor(3);
    EXPECT_TRUE(seen.empty());
}

TEST_F(TutorialV2Test, AnEndGroupThatCallsNextStepMovesOnOnce) {
    tutorial->steps = {Step("A", 0.25f, 0, 0.25f), Step("B", 0.25f, 0, 0.25f), Step("C", 0.25f, 0, 0.25f)};
    for (auto& step : tutorial->steps) step.onEndEvs.Add([this] { tutorial->NextStep(); });
    tutorial->steps[2].onEndEvs.Add([this] { tutorial->EndTutorial(); });
    Start();
    engine.RunFor(3);
    EXPECT_EQ(seen, (std::vector<std::string>{At("A start", 0), At("A delay", 0.25), At("A end", 0.5),
                                              At("B start", 0.5), At("B delay", 0.75), At("B end", 1),
                                              At("C start", 1), At("C delay", 1.25), At("C end", 1.5)}));
    EXPECT_FALSE(tutorial->tutorialPlaing);
}

TEST_F(TutorialV2Test, AFailingEventIsLoggedAndTheOthersOfItsGroupStillRun) {
    TutorialStepV2 step = Step("A", 1, 0, 1);
    step.onStartEvs.evs.insert(step.onStartEvs.evs.begin(), Event<>());
    step.onStartEvs.evs.front().Add([] { throw std::runtime_error("broken step event"); });
    tutorial->steps = {step};
    Start();
    EXPECT_EQ(seen, std::vector<std::string>{At("A start", 0)});
    EXPECT_TRUE(log.Contains(Log::Level::Error, "broken step event"));
    EXPECT_TRUE(tutorial->steps[0].onStartEvs.GotFired);
}

TEST_F(TutorialV2Test, StartingOnAnInactiveObjectOnlyLogs) {
    tutorial->steps = {Step("A", 1, 0, 1)};
    tutorial->StartTutorial();
    EXPECT_FALSE(tutorial->tutorialPlaing);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "TutorialV2 can't start because its object 'Tutorial' is inactive"));
}

TEST_F(TutorialV2Test, PinsArriveOneByOneAndAGazeOnAnyOfThemAdvances) {
    MakePins(4);
    tutorial->PinsArrivalTotalTime = 2;
    tutorial->steps = {Step("A", 10, 0, 1), Step("B", 10, 0, 1)};
    Start();
    tutorial->AnimatePinsArrival();
    EXPECT_TRUE(tutorial->c_PinsAreTurnedOffAndWithNextStepListener);
    EXPECT_EQ(PinsShown(), (std::vector<bool>{true, false, false, false}));
    engine.RunFor(0.5);
    EXPECT_EQ(PinsShown(), (std::vector<bool>{true, true, false, false}));
    engine.RunFor(1.5);
    EXPECT_EQ(PinsShown(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(tutorial->c_PinsAreTurnedOffAndWithNextStepListener);

    pinButtons[2]->OnTriggerGaze.Raise();
    EXPECT_EQ(tutorial->curStepIndex, 1);
    EXPECT_EQ(teleports, std::vector<int>{2});
}

TEST_F(TutorialV2Test, SkippingGivesBackOnlyWhatTheTutorialChanged) {
    Player::MainController& main = engine.CreateObject("MainController").AddComponent<Player::MainController>();
    main.mainControllerState = Player::MainControllerState::manual;
    int ownTaps = 0;
    main.onScreenSingleClick.Add([&] { ++ownTaps; });
    MakePins(3);
    SceneObject& portalObject = engine.CreateObject("Portal");
    auto& portal = portalObject.AddComponent<GazeUIButton>();
    int portalOwn = 0;
    portal.OnTriggerGaze.Add([&] { ++portalOwn; });
    tutorial->c_portalButton = &portal;
    SceneObject& bar = engine.CreateObject("ControlBar");
    SceneObject& menu = engine.CreateObject("Menu");
    menu.SetActive(false);
    tutorial->c_TurnOffDuringTutorialObjects = {&bar, &menu};

    tutorial->steps = {Step("A", 10, 0, 1), Step("B", 10, 0, 1)};
    tutorial->steps[0].onStartEvs.Add([this] {
        tutorial->TurnOffObjectsDuringTutorial();
        tutorial->AddListenerToOnSingleClick();
        tutorial->PortalAddNextStepListener();
        tutorial->AnimatePinsArrival();
    });
    Start();
    engine.RunFor(0.75);  // two of the three pins are there, a third of 2 s apart
    EXPECT_FALSE(bar.activeSelf());
    EXPECT_EQ(PinsShown(), (std::vector<bool>{true, true, false}));

    // The tap skips, during the pins' arrival.
    main.onScreenSingleClick.Raise();
    EXPECT_FALSE(tutorial->tutorialPlaing);
    EXPECT_EQ(PinsShown(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(bar.activeSelf());
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_FALSE(tutorial->c_PinsAreTurnedOffAndWithNextStepListener);
    EXPECT_FALSE(tutorial->c_portalHasNextStepListener);
    EXPECT_FALSE(tutorial->c_TurnOffDuringTutorialHasHappened);
    EXPECT_FALSE(tutorial->c_onSingleClickHasSkipTutorialListener);
    EXPECT_EQ(ownTaps, 1);

    // The pins, the portal and the tap keep their own listeners, and only those.
    for (GazeUIButton* button : pinButtons) EXPECT_EQ(button->OnTriggerGaze.ListenerCount(), 1u);
    pinButtons[0]->OnTriggerGaze.Raise();
    EXPECT_EQ(teleports, std::vector<int>{0});
    EXPECT_EQ(portal.OnTriggerGaze.ListenerCount(), 1u);
    portal.OnTriggerGaze.Raise();
    EXPECT_EQ(portalOwn, 1);
    main.onScreenSingleClick.Raise();
    EXPECT_EQ(ownTaps, 2);
    EXPECT_EQ(main.onScreenSingleClick.ListenerCount(), 1u);
    engine.RunFor(3);
    EXPECT_EQ(PinsShown(), (std::vector<bool>{true, true, true}));
}

TEST_F(TutorialV2Test, ListenersGoByTheirTokensWhateverTheFlagsSay) {
    MakePins(2);
    tutorial->steps = {Step("A", 10, 0, 1), Step("B", 10, 0, 1), Step("C", 10, 0, 1)};
    Start();
    tutorial->AnimatePinsArrival();
    engine.RunFor(3);
    // The flag is clear once the pins have arrived; their next-step listeners are still there.
    EXPECT_FALSE(tutorial->c_PinsAreTurnedOffAndWithNextStepListener);
    EXPECT_EQ(pinButtons[0]->OnTriggerGaze.ListenerCount(), 2u);
    tutorial->RemoveNextStepListener(*pinButtons[0]);
    EXPECT_EQ(pinButtons[0]->OnTriggerGaze.ListenerCount(), 1u);
    pinButtons[0]->OnTriggerGaze.Raise();
    EXPECT_EQ(tutorial->curStepIndex, 0);
    tutorial->SkipTutorial();
    EXPECT_EQ(pinButtons[1]->OnTriggerGaze.ListenerCount(), 1u);
    pinButtons[1]->OnTriggerGaze.Raise();
    EXPECT_EQ(teleports, (std::vector<int>{0, 1}));
}

TEST_F(TutorialV2Test, DestroyingTheTutorialLeavesNothingOnLongLivedComponents) {
    MakePins(2);
    tutorial->steps = {Step("A", 10, 0, 1)};
    Start();
    tutorial->AnimatePinsArrival();
    tutorialObject->Destroy();
    engine.Frame();
    for (GazeUIButton* button : pinButtons) EXPECT_EQ(button->OnTriggerGaze.ListenerCount(), 1u);
}

}  // namespace
}  // namespace Lumo::Testing
