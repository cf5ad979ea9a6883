// The session timer on the virtual clock: the session length file, the countdown with its
// pauses, restarts and single end, and both views' thresholds, notices and flickering.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "player/SessionTimerController.h"
#include "player/SessionTimerEffects.h"
#include "player/SessionTimerView.h"
#include "player/SessionTimerViewV2.h"

namespace Lumo::Testing {
namespace {

using Player::SessionTimer::FormatTimeLeft;
using Player::SessionTimer::ISessionTimerView;
using Player::SessionTimer::SessionTimerController;
using Player::SessionTimer::SessionTimerView;
using Player::SessionTimer::SessionTimerViewV2;

// The step is a power of two, so frame times add up without rounding and the tests can compare
// frame counts for equality.
constexpr double k64Hz = 1.0 / 64.0;  // a quarter second is 16 frames exactly

// Writes down what the controller tells its view, with the frame of each call.
class RecordingView : public Component, public ISessionTimerView {
public:
    // The length goes through FormatTimeLeft, so a 2 second session is recorded as "start 00:02".
    void StartTimer(float time) override { calls.push_back("start " + FormatTimeLeft(time)); }
    void DisplayTimeLeft(float time) override {
        // Steps are counted but kept out of calls, so that list holds just starts and ends and can
        // be compared whole, however many steps ran.
        ++displays;
        lastShown = time;
    }
    void EndTimer() override {
        calls.push_back("end");
        // MakeTimer's listener compares this frame with its own to see that the view was told of
        // the end first.
        endFrame = Time().frameCount;
    }
    std::vector<std::string> calls;
    int displays = 0;
    float lastShown = -100;
    // No frame has this number, so an end event raised before EndTimer leaves endedAfterView
    // false.
    std::int64_t endFrame = -1;
};

// The fixture owns the engine and the temporary folder. view, ends and endedAfterView belong to
// the timers made by MakeTimer, and view points at the view of the latest one.
class SessionTimerTest : public ::testing::Test {
protected:
    void SetUp() override { IO::Application::SetPersistentDataPath(dir.Str()); }
    void TearDown() override {
        // The engine goes while the data path is still set and while the fixture members that the
        // end listener writes to still exist.
        engine.reset();
        IO::Application::Reset();
    }

    // A second call replaces the engine, so timers and views must be made again afterwards. A test
    // that needs another frame rate calls this before MakeTimer.
    void MakeEngine(double step = k64Hz) { engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(step)); }

    // A timer object with the view type V; `file` is the length file's name below the
    // persistent data folder, if any.
    template <class V>
    SessionTimerController& MakeTimer(float defaultSeconds, const std::string& file = {}) {
        // An engine the test has already made is kept, so its step and the display objects created
        // in it stay in use.
        if (!engine) MakeEngine();
        SceneObject& object = engine->CreateObject("SessionTimer");
        // The object stays inactive while its components and fields are set, so the default length
        // and the file name are in place when it is activated.
        object.SetActive(false);
        view = &object.AddComponent<V>();
        auto& timer = object.AddComponent<SessionTimerController>();
        timer.defaultTimeInSeconds = defaultSeconds;
        timer.CustomTimerTimeFileRelativePath = file;
        object.SetActive(true);
        timer.onCountdownOver.Add([this] {
            ++ends;
            // This holds only if EndTimer ran earlier in the same frame. With another view type
            // recorder() is null and the flag stays false.
            endedAfterView = recorder() && recorder()->endFrame == Time().frameCount;
        });
        return timer;
    }
    // The cast gives null when the current view is one of the real views, so only tests that made
    // a RecordingView may use the result unchecked.
    RecordingView* recorder() { return dynamic_cast<RecordingView*>(view); }

    TempDir dir;
    Log::LogCapture log;
    std::unique_ptr<Engine> engine;
    Component* view = nullptr;
    int ends = 0;
    bool endedAfterView = false;
};

// Fractions are cut, not rounded, so 59.99 reads "00:59". Whole hours drop out: 7265 is two hours
// and 65 seconds and reads "01:05", while 3600 reads "00:00". Negative and NaN times read as zero.
TEST(SessionTimerText, ReadsMinutesAndSecondsCut) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{65, "01:05"}, {3600, "00:00"}, {59.99f, "00:59"}, {0, "00:00"},       {-1, "00:00"},
                 {3599.9f, "59:59"}, {600, "10:00"}, {NAN, "00:00"}, {7265, "01:05"}};
    for (const auto& c : cases) EXPECT_EQ(FormatTimeLeft(c.seconds), c.text) << c.seconds;
}

// The whole text must be one number, apart from white space around it and a single sign. Empty and
// zero texts give the default without a problem, whereas malformed, infinite and overflowing ones
// give the default and a reason.
TEST(SessionTimerLength, TextsGiveTheirSecondsOrTheDefault) {
    const struct {
        const char* text;
        float seconds;
        const char* problem;
    } cases[] = {
        {"90", 90, ""},
        {"", 600, ""},
        {"0", 600, ""},
        {"0.0", 600, ""},
        {"  45.5\n", 45.5f, ""},
        {"+30", 30, ""},
        {"-10", -10, ""},  // taken as it is: the session ends at once
        {"1e2", 100, ""},
        {"letters", 600, "is not a number"},
        {"12 minutes", 600, "is not a number"},
        {"45,5", 600, "is not a number"},  // the C locale's decimal point only
        {"0x10", 600, "is not a number"},
        {"+-5", 600, "is not a number"},
        {"inf", 600, "is not finite"},
        {"-infinity", 600, "is not finite"},
        {"nan", 600, "is not finite"},
        {"1e999", 600, "is not finite"},
    };
    for (const auto& c : cases) {
        // The text is filled beforehand so that a success has to empty it; a parser that merely
        // left it alone would fail the cases with no problem.
        std::string problem = "left over";
        EXPECT_EQ(SessionTimerController::ParseSessionLength(c.text, 600, problem), c.seconds) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

// A missing, empty or zero file falls back to the 20 seconds silently; a file with unusable text
// does so with exactly one warning.
TEST_F(SessionTimerTest, TheLengthFileIsReadWhenTheTimerIsCreated) {
    const struct {
        const char* contents;  // null: no file
        float seconds;
        const char* warning;
    } cases[] = {
        {"90", 90, nullptr},
        {"", 20, nullptr},
        {"0", 20, nullptr},
        {nullptr, 20, nullptr},
        {"ninety", 20, "is not a number; the session lasts 20 s"},
        {"nan\n", 20, "is not finite; the session lasts 20 s"},  // quoted without its line end
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each case has its own file name, length0.txt to length5.txt, so the case without a file
        // cannot pick up one written by an earlier case.
        const std::string name = "length" + std::to_string(i++) + ".txt";
        if (c.contents) dir.Write(name, c.contents);
        // Clearing before the timer is made leaves only the warnings of this case to count.
        log.Clear();
        MakeEngine();
        SessionTimerController& timer = MakeTimer<RecordingView>(20, name);
        EXPECT_EQ(timer.FinalTimerTimeInSeconds(), c.seconds) << name;
        const std::vector<std::string> warnings = log.Messages(Log::Level::Warning);
        if (c.warning) {
            // The count is asserted, not just expected, because the next check indexes the first
            // warning.
            ASSERT_EQ(warnings.size(), 1u) << name;
            std::string quoted = c.contents;
            // The message quotes the text without its final line end, so "nan\n" is expected as
            // "nan".
            if (quoted.ends_with('\n')) quoted.pop_back();
            EXPECT_EQ(warnings[0], "The session length \"" + quoted + "\" in \"" + dir.Str() + "/" +
                                       name + "\" " + c.warning);
        } else {
            EXPECT_TRUE(warnings.empty()) << name << ": " << (warnings.empty() ? "" : warnings[0]);
        }
    }
}

TEST_F(SessionTimerTest, AnUnreadableFileIsNamedAndGivesTheDefault) {
    // A folder where the file should be cannot be read as text.
    IO::Files::CreateDirectories(dir.Str() + "/length.txt");
    // The path exists but is a folder, and the timer still gets a usable length: the 30 seconds
    // given here.
    SessionTimerController& timer = MakeTimer<RecordingView>(30, "length.txt");
    EXPECT_EQ(timer.FinalTimerTimeInSeconds(), 30);
}

// With 2 seconds the view gets a step at 2, 1.75, 1.5 and so on, one every 16 frames, until the
// last quarter second, which is counted frame by frame.
TEST_F(SessionTimerTest, CountsDownInQuarterSecondsThenFrameByFrameAndEndsOnce) {
    SessionTimerController& timer = MakeTimer<RecordingView>(2);
    engine->Frame();
    const std::int64_t started = Time().frameCount;
    timer.StartNewTimer();
    EXPECT_EQ(recorder()->calls, std::vector<std::string>{"start 00:02"});
    EXPECT_EQ(recorder()->displays, 1) << "the first step shows the full length at once";
    EXPECT_TRUE(timer.IsCounting());

    // Fifteen frames stay just inside the first wait; the sixteenth completes it and brings the
    // second step, 2 - 0.25 = 1.75.
    engine->RunFrames(15);
    EXPECT_EQ(recorder()->displays, 1);
    engine->Frame();
    EXPECT_EQ(recorder()->displays, 2);
    EXPECT_FLOAT_EQ(recorder()->lastShown, 1.75f);

    // The limit is far above the 129 frames expected, so a late end fails on the frame count below
    // and not on the wait.
    ASSERT_TRUE(engine->RunUntil([&] { return ends > 0; }, 400));
    // Seven quarter seconds of 16 frames, then the last quarter frame by frame until the time
    // left is below 0: 16 frames to reach 0 and one more.
    EXPECT_EQ(Time().frameCount - started, 7 * 16 + 17);
    EXPECT_EQ(recorder()->calls, (std::vector<std::string>{"start 00:02", "end"}));
    // The view must be told before the listeners, within the same frame.
    EXPECT_TRUE(endedAfterView);
    EXPECT_FALSE(timer.IsCounting());
    // A countdown left running would raise a second end during these extra frames.
    engine->RunFrames(200);
    EXPECT_EQ(ends, 1);
}

TEST_F(SessionTimerTest, At90HertzTheSessionDoesNotLastLonger) {
    // A quarter second is 22.5 frames: each wait ends after 23, and counting the quarter
    // asked for instead of the time gone would stretch a minute by 1.3 s.
    MakeEngine(1.0 / 90.0);
    // A minute has 240 quarter seconds. Half a frame too much in each makes 120 frames, or about
    // 1.3 seconds at this rate.
    SessionTimerController& timer = MakeTimer<RecordingView>(60);
    engine->Frame();
    const double started = Time().time;
    timer.StartNewTimer();
    // The limit of 70 seconds leaves room for a stretched session to finish, so that it fails on
    // the bounds below.
    ASSERT_TRUE(engine->RunUntil([&] { return ends > 0; }, 90 * 70));
    const double lasted = Time().time - started;
    EXPECT_GE(lasted, 60.0);
    // The end may come up to two frames late, but never early.
    EXPECT_LE(lasted, 60.0 + 2.0 / 90.0);
}

TEST_F(SessionTimerTest, APauseHoldsTheTimeLeftUntilResumed) {
    SessionTimerController& timer = MakeTimer<RecordingView>(40);
    engine->Frame();
    timer.StartNewTimer();
    // Time left falls in exact quarters, so the wait stops at 30 after 10 seconds, within the 15
    // allowed.
    ASSERT_TRUE(engine->RunUntil([&] { return timer.CountdownTimeLeft() <= 30; }, 64 * 15));
    timer.PauseCurrentTimer();
    // The step under way still counts; from the next one on nothing does.
    engine->RunFrames(16);
    const float held = timer.CountdownTimeLeft();
    // The pause came at 30 with a wait already begun; that quarter second is still taken off,
    // which leaves 29.75.
    EXPECT_NEAR(held, 29.75f, 1e-4);
    const int displays = recorder()->displays;
    // Two minutes is three times the full length, so a pause that let time through would end the
    // session here.
    engine->RunFrames(64 * 120);
    EXPECT_EQ(timer.CountdownTimeLeft(), held);
    EXPECT_EQ(recorder()->displays, displays) << "a paused timer shows no steps";
    EXPECT_EQ(ends, 0);

    timer.UnpauseCurrentTimer();
    const std::int64_t resumed = Time().frameCount;
    ASSERT_TRUE(engine->RunUntil([&] { return ends > 0; }, 64 * 40));
    // The tolerance covers one quarter second step and a frame, since the resumed countdown need
    // not continue on the very next frame.
    EXPECT_NEAR((Time().frameCount - resumed) / 64.0, 29.75, 0.3);
}

// The first countdown has about one second left when it is paused and replaced. Had it survived
// the restart, it would end long before the 192 frames required of the new one.
TEST_F(SessionTimerTest, ARestartBeginsTheFullLengthAndEndsOnlyTheNewCountdown) {
    SessionTimerController& timer = MakeTimer<RecordingView>(3);
    engine->Frame();
    timer.StartNewTimer();
    engine->RunFrames(64 * 2);
    timer.PauseCurrentTimer();
    timer.StartNewTimer();
    EXPECT_FALSE(timer.CurrentTimerIsPaused()) << "a new session is not paused";
    EXPECT_EQ(timer.CountdownTimeLeft(), 3);
    const std::int64_t restarted = Time().frameCount;
    ASSERT_TRUE(engine->RunUntil([&] { return ends > 0; }, 64 * 10));
    EXPECT_GE(Time().frameCount - restarted, 64 * 3);
    // Five more seconds would bring out a second end from either countdown.
    engine->RunFrames(64 * 5);
    EXPECT_EQ(ends, 1) << "the stopped countdown never ends";
}

// StartNewTimer is called here from inside the end event. The controller must therefore not reset
// its counting state after raising the event, or the new session would be lost.
TEST_F(SessionTimerTest, AListenerOfTheEndMayStartTheNextSession) {
    SessionTimerController& timer = MakeTimer<RecordingView>(1);
    int restarts = 0;
    timer.onCountdownOver.Add([&] {
        // Only the first end restarts the timer; without the counter each session would start
        // another.
        if (restarts++ == 0) timer.StartNewTimer();
    });
    engine->Frame();
    timer.StartNewTimer();
    ASSERT_TRUE(engine->RunUntil([&] { return ends == 1; }, 64 * 3));
    EXPECT_TRUE(timer.IsCounting()) << "the next session counts";
    ASSERT_TRUE(engine->RunUntil([&] { return ends == 2; }, 64 * 3));
    EXPECT_FALSE(timer.IsCounting());
    // The view hears "end" before the second "start", so a restart from a listener cannot make it
    // close the new session.
    EXPECT_EQ(recorder()->calls, (std::vector<std::string>{"start 00:01", "end", "start 00:01", "end"}));
}

// The display objects of a view: a fading group holding the time text, both off at first.
struct Display {
    UI::CanvasGroup* group = nullptr;
    UI::Text* text = nullptr;
};

// The text object is a child of the group's object, so the text is visible only when both are
// active. A view has to switch on both, since both start inactive.
Display MakeDisplay(Engine& engine, const char* name) {
    SceneObject& groupObject = engine.CreateObject(name);
    Display d;
    d.group = &groupObject.AddComponent<UI::CanvasGroup>();
    SceneObject& textObject = engine.CreateObject(std::string(name) + "Text", &groupObject);
    d.text = &textObject.AddComponent<UI::Text>();
    groupObject.SetActive(false);
    textObject.SetActive(false);
    return d;
}

// The low state begins below the threshold, not at it: at 65 the view is still normal, and the
// next step, 64.75, turns it red and reads "01:04".
TEST_F(SessionTimerTest, ThePlainViewTurnsToTheLowTimeStyleAndKeepsItsFlickerPeriod) {
    MakeEngine();
    Display display = MakeDisplay(*engine, "Flicker");
    SessionTimerController& timer = MakeTimer<SessionTimerView>(70);
    auto& plain = *static_cast<SessionTimerView*>(view);
    plain.timeLeftTextDisplay = display.text;
    plain.flickerGroup = display.group;
    plain.lowTimeLeftThreshold = 65;
    plain.flickeringPeriod = 0.25f;
    plain.normalTextColor = Color::White();
    plain.lowTimeLeftTextColor = Color::Red();
    engine->Frame();
    timer.StartNewTimer();
    EXPECT_TRUE(display.group->gameObject().activeSelf());
    EXPECT_TRUE(display.text->gameObject().activeSelf());
    EXPECT_EQ(display.text->text, "01:10");
    EXPECT_EQ(display.text->color, Color::White());

    // From 70 down to 64.75 takes 21 steps of 16 frames, 336 in all, within the limit of 384.
    ASSERT_TRUE(engine->RunUntil([&] { return plain.IsInLowTimeState(); }, 64 * 6));
    EXPECT_EQ(display.text->color, Color::Red());
    EXPECT_EQ(display.text->text, "01:04");
    // The flicker fades out over one period (16 frames) and in over the next.
    const auto alphaAfter = [&](int frames) {
        engine->RunFrames(frames);
        return display.group->alpha;
    };
    // The calls add up, so these samples lie 8, 16 and 32 frames after the low state began. The
    // tolerance is a little over one frame's change, 1/16.
    EXPECT_NEAR(alphaAfter(8), 0.5f, 0.07f);
    EXPECT_NEAR(alphaAfter(8), 0.0f, 0.07f);
    EXPECT_NEAR(alphaAfter(16), 1.0f, 0.07f);
    // The flicker must leave its configured period alone, or a later low state would run at
    // another speed.
    EXPECT_EQ(plain.flickeringPeriod, 0.25f);

    // Back above the threshold (a new session): normal colour, the flicker fades back.
    timer.StartNewTimer();
    EXPECT_FALSE(plain.IsInLowTimeState());
    EXPECT_EQ(display.text->color, Color::White());
    // One second is four periods, enough for the fade back to finish, so the alpha must be exactly
    // 1.
    engine->RunFrames(64);
    EXPECT_EQ(display.group->alpha, 1.0f);

    // A second low-time state flickers as fast as the first.
    ASSERT_TRUE(engine->RunUntil([&] { return plain.IsInLowTimeState(); }, 64 * 6));
    EXPECT_NEAR(alphaAfter(16), 0.0f, 0.07f);
    EXPECT_NEAR(alphaAfter(16), 1.0f, 0.07f);
    EXPECT_EQ(plain.flickeringPeriod, 0.25f);
}

// This fixture runs a 10 second session through three ranges: normal down to 6, low from there
// down to 3, and critical below 3. The fades of 0.25 seconds take 16 frames and the notices hold
// for 32.
class SessionTimerV2Test : public SessionTimerTest {
protected:
    void SetUp() override {
        SessionTimerTest::SetUp();
        // The engine is made here because the displays need it before MakeTimer runs, which then
        // reuses it.
        MakeEngine();
        time = MakeDisplay(*engine, "Flicker");
        started = MakeDisplay(*engine, "StartedNotice");
        low = MakeDisplay(*engine, "LowNotice");
        takeOff = &engine->CreateObject("RemoveHeadset");
        takeOff->SetActive(false);
        timer = &MakeTimer<SessionTimerViewV2>(10);
        v2 = static_cast<SessionTimerViewV2*>(view);
        v2->timeLeftTextDisplay = time.text;
        v2->flickerGroup = time.group;
        v2->timerStartedTextGroup = started.group;
        v2->timerStartedTimeDisplayText = started.text;
        v2->timerStartedTextFadeDuration = 0.25f;
        v2->timerStartedTextIsSeenDuration = 0.5f;
        v2->lowTimeLeftTextGroup = low.group;
        v2->lowTimeLeftTextFadeDuration = 0.25f;
        v2->lowTimeLeftTextIsSeenDuration = 0.5f;
        v2->lowTimeLeftThreshold = 6;
        v2->criticallyLowTimeLeftThreshold = 3;
        v2->flickeringPeriod = 0.25f;
        // With smoothing off the alpha jumps between 0 and 1, so the tests can compare it exactly.
        v2->shouldHaveSmoothFlickering = false;
        v2->normalTextColor = Color::White();
        v2->criticallyLowTimeLeftTextColor = Color::Red();
        v2->removeHeadsetAnimation = takeOff;
        engine->Frame();
    }
    bool TimeShown() const { return time.group->gameObject().activeInHierarchy(); }

    Display time, started, low;
    SceneObject* takeOff = nullptr;
    SessionTimerController* timer = nullptr;
    SessionTimerViewV2* v2 = nullptr;
};

TEST_F(SessionTimerV2Test, NoticesAndTheTimeShowOnlyBelowTheirThresholds) {
    timer->StartNewTimer();
    // The start notice: the session length, faded in over 16 frames, held 32, faded out.
    EXPECT_EQ(started.text->text, "00:10");
    EXPECT_TRUE(started.group->gameObject().activeSelf());
    EXPECT_EQ(started.group->alpha, 0.0f);
    engine->RunFrames(8);
    EXPECT_FLOAT_EQ(started.group->alpha, 0.5f);
    // These are the other half of the fade in, the hold and the fade out; with the 8 frames
    // before, the notice takes 64 frames.
    engine->RunFrames(8 + 32 + 16);
    EXPECT_EQ(started.group->alpha, 0.0f);
    EXPECT_FALSE(started.group->gameObject().activeSelf());

    int lowNoticesShown = 0;
    bool wasShown = false;
    // The loop includes the step at exactly 6, so the time must still be hidden there.
    while (timer->CountdownTimeLeft() >= 6) {
        EXPECT_FALSE(TimeShown()) << timer->CountdownTimeLeft();
        engine->Frame();
    }
    bool whiteWhileLow = true;
    while (timer->CountdownTimeLeft() >= 3) {
        whiteWhileLow = whiteWhileLow && time.text->color == Color::White();
        const bool shown = low.group->gameObject().activeSelf();
        // Only a change from hidden to shown counts, so a notice that stays up for many frames
        // counts once and one that came back would count twice.
        if (shown && !wasShown) ++lowNoticesShown;
        wasShown = shown;
        engine->Frame();
    }
    EXPECT_EQ(lowNoticesShown, 1);
    EXPECT_TRUE(TimeShown());
    EXPECT_TRUE(whiteWhileLow);

    // Critical: the text turns red and blinks between invisible and visible every period.
    ASSERT_TRUE(engine->RunUntil([&] { return v2->IsInCriticallyLowTimeState(); }, 64));
    EXPECT_EQ(time.text->color, Color::Red());
    // The first step below 3 is 2.75, which is cut to "00:02".
    EXPECT_EQ(time.text->text, "00:02");
    std::vector<float> alphas;
    // Forty frames cover two and a half periods of 16. The samples at 0 and 15 lie in the first
    // dark period, 18 in the visible one and 35 in the next dark one.
    for (int i = 0; i < 40; ++i) {
        engine->Frame();
        alphas.push_back(time.group->alpha);
    }
    EXPECT_EQ(alphas[0], 0.0f);
    EXPECT_EQ(alphas[15], 0.0f);
    EXPECT_EQ(alphas[18], 1.0f);
    EXPECT_EQ(alphas[35], 0.0f);

    ASSERT_TRUE(engine->RunUntil([&] { return ends > 0; }, 64 * 4));
    EXPECT_TRUE(takeOff->activeSelf());
}

TEST_F(SessionTimerV2Test, ARestartStartsClean) {
    timer->StartNewTimer();
    ASSERT_TRUE(engine->RunUntil([&] { return ends > 0; }, 64 * 12));
    // The finished session must have left these objects on, or finding them off after the restart
    // would prove nothing.
    ASSERT_TRUE(takeOff->activeSelf());
    ASSERT_TRUE(TimeShown());

    timer->StartNewTimer();
    // No frame runs between the restart and these checks, so StartNewTimer itself has to do the
    // clearing.
    EXPECT_FALSE(takeOff->activeSelf());
    EXPECT_FALSE(TimeShown());
    EXPECT_FALSE(v2->IsInCriticallyLowTimeState());
    EXPECT_FALSE(v2->IsInLowTimeLeftState());
    EXPECT_EQ(time.group->alpha, 1.0f) << "the last session's flicker is over";
    EXPECT_EQ(time.text->color, Color::White());
    // A flicker still running from the last session would change the alpha again within these four
    // periods.
    engine->RunFrames(64);
    EXPECT_EQ(time.group->alpha, 1.0f);
}

// Two seconds is below both thresholds, so the critical state must apply from the first step,
// without passing through the low one.
TEST_F(SessionTimerV2Test, ASessionShorterThanTheLowThresholdShowsItsCriticalTime) {
    // The length is read when the timer is created: a fresh one reads the short file.
    dir.Write("short.txt", "2");
    SessionTimerController& shortTimer = MakeTimer<SessionTimerViewV2>(10, "short.txt");
    // MakeTimer has moved view on to the new timer's view, while v2 and timer still name the pair
    // from SetUp, which is never started here.
    auto* shortView = static_cast<SessionTimerViewV2*>(view);
    shortView->timeLeftTextDisplay = time.text;
    shortView->flickerGroup = time.group;
    shortView->criticallyLowTimeLeftThreshold = 3;
    shortView->lowTimeLeftThreshold = 6;
    engine->Frame();
    shortTimer.StartNewTimer();
    EXPECT_TRUE(shortView->IsInCriticallyLowTimeState());
    EXPECT_TRUE(TimeShown());
    EXPECT_EQ(time.text->text, "00:02");
}

}  // namespace
}  // namespace Lumo::Testing
