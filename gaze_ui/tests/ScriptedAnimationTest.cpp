// The scripted animation engine on the virtual clock, frame by frame: each kind of change record
// at its timing, backward playing, mirrored and looped animations, degenerate frame counts and
// spans, and the animator's states by name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaze_ui/animation/ScriptedAnimationAnimator.h"
#include "gaze_ui/tests/GazeTestScene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace Lumo::Testing {
namespace {

using UI::Animation::ScriptedAnimation;
using UI::Animation::ScriptedAnimationAnimator;
using UI::Animation::State;
using Strings = std::vector<std::string>;

// 5 frames over 1.25 s: one animation frame per 0.25 s, that is per 16 engine frames of 1/64 s,
// so the interval steps 0, 0.25, 0.5, 0.75, 1. Backward: 5 frames over 0.3125 s, one per 4
// engine frames.
constexpr int kFramesPerStep = 16;
constexpr int kFramesPerBackStep = 4;

// Returned by value, so each test changes its own copy. Mirroring is switched off because a new
// record has it on, and a mirrored animation plays there and back until stopped, so the checks
// that the active list empties could not pass.
ScriptedAnimation FiveFrames() {
    ScriptedAnimation animation;
    animation.AnimationDurationFrames = 5;
    animation.AnimationDurationSeconds = 1.25f;
    animation.DeactivationDuration = 0.3125f;
    animation.shouldMirror = false;
    return animation;
}

// Probe values are compared as text. A stream prints six significant digits by default, so 10/3
// reads as 3.33333 and rounding in the blend stays out of the comparison. Alpha is left out, so no
// row checks it.
std::string Show(const Color& c) {
    std::ostringstream text;
    text << c.r << "," << c.g << "," << c.b;
    return text.str();
}
std::string Show(const Vector3& v) {
    std::ostringstream text;
    text << v.x << "," << v.y << "," << v.z;
    return text.str();
}

// Shared scene for the animation tests. A test fills in its states while the animator's object is
// still inactive, calls Wake, and from then on moves time only by running engine frames, so each
// reading belongs to an exact frame.
class ScriptedAnimationTest : public GazeTest {
public:
    void SetUp() override {
        GazeTest::SetUp();
        SceneObject& object = engine.CreateObject("Animated");
        // The object is switched off before the animator is added, so the animator does not wake
        // until the test has put its states in place and called Wake.
        object.SetActive(false);
        animator = &object.AddComponent<ScriptedAnimationAnimator>();
        target = &engine.CreateObject("Target");
        // Image, text and rich text sit on the same object whose transform the scaler and location
        // tests move, so one target serves every kind of change record.
        image = &target->AddComponent<UI::Image>();
        text = &target->AddComponent<UI::Text>();
        richText = &target->AddComponent<UI::RichText>();
        shown = &engine.CreateObject("Shown");
        // Starts hidden, so an actuator that shows it makes a visible change, and undoing that
        // actuator has to hide it again.
        shown->SetActive(false);
    }

    // Pushes straight into the animator's list instead of going through its own AddState, so the
    // states are already there when the animator wakes. The returned pointer shares ownership with
    // the list and lets a test read the state's flags and routines later.
    std::shared_ptr<State> AddState(const std::string& name, std::vector<ScriptedAnimation> animations) {
        auto state = std::make_shared<State>();
        state->Name = name;
        state->Animations = std::move(animations);
        animator->states.push_back(state);
        return state;
    }

    // Call it after the states are added and before the first activation that should run: an
    // inactive animator finds a state by name but leaves it inactive.
    void Wake() { animator->gameObject().SetActive(true); }

    // Probe values after each animation step: the first is taken before any step.
    Strings Record(const std::function<std::string()>& probe, int steps, int framesPerStep) {
        // The reading before any step comes first, so the result holds steps + 1 entries: four
        // steps give the five strings of a timing row.
        Strings seen{probe()};
        for (int i = 0; i < steps; ++i) {
            engine.RunFrames(framesPerStep);
            seen.push_back(probe());
        }
        return seen;
    }

    ScriptedAnimationAnimator* animator = nullptr;
    SceneObject* target = nullptr;
    UI::Image* image = nullptr;
    UI::Text* text = nullptr;
    UI::RichText* richText = nullptr;
    SceneObject* shown = nullptr;
};

// One row: a change record put into a five-frame animation, the value that shows it, that
// value before the animation and after each of its four steps (interval 0.25 .. 1), and after
// stopping, before and after each of four backward steps. An animation finishes as soon as all
// its changes are done, so it plays back from the frame where it stopped.
struct TimingCase {
    // Also becomes the last part of the generated test's name, so it must be unique within the
    // table and hold only letters, digits or underscores.
    const char* name;
    // Takes the fixture as an argument because the table is built before any test object exists.
    // The targets can only be bound once SetUp has created them.
    std::function<void(ScriptedAnimation&, ScriptedAnimationTest&)> setup;
    std::function<std::string(ScriptedAnimationTest&)> probe;
    Strings expected;
    // Needed for changes that switch at one moment instead of blending. Such an animation is done
    // at its start and stops there: the actuator starting at 0.5 stops at 0.5, so the first
    // backward step already reaches 0.25 and hides the object. Mirroring the forward list would
    // wrongly expect it to stay shown for two more steps.
    Strings back{};  // empty: the forward values in reverse
};

// Combines the scene with a table row. A parameterised test is bound to one parameter type, hence
// a class of its own beside the one for degenerate timings.
class ScriptedAnimationTimingTest : public ScriptedAnimationTest,
                                    public ::testing::WithParamInterface<TimingCase> {};

// A function-local static is built on first use, so the table is ready whenever the suite's
// instantiation asks for it and does not depend on the order in which globals are initialised.
const std::vector<TimingCase>& TimingCases() {
    static const std::vector<TimingCase> cases = {
        {"ColourBlendsOverTheWholeAnimation",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             // The blend runs from the colour found on the target to the step's colour, so the
             // starting colour must be set here. White to black over the whole span loses 0.25 per
             // step.
             t.image->color = Color::White();
             UI::Animation::ColorChange step;
             step.color = Color::Black();
             step.ImageTarget = Ref<UI::Image>(t.image);
             a.colorChanges.sequence = {step};
         },
         [](ScriptedAnimationTest& t) { return Show(t.image->color); },
         {"1,1,1", "0.75,0.75,0.75", "0.5,0.5,0.5", "0.25,0.25,0.25", "0,0,0"}},
        {"TwoColourStepsEachBlendAcrossTheirOwnSpan",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             t.text->color = Color::White();
             // A step ends where the next one starts. Red covers 0 to 0.5, so at 0.25 it is half
             // done and white has become 1,0.5,0.5. Blue covers 0.5 to 1, so at 0.75 red has
             // become 0.5,0,0.5.
             UI::Animation::ColorChange toRed, toBlue;
             toRed.color = {1, 0, 0, 1};
             toRed.TextTarget = Ref<UI::Text>(t.text);
             toBlue.startInterval = 0.5f;
             toBlue.color = {0, 0, 1, 1};
             toBlue.TextTarget = Ref<UI::Text>(t.text);
             a.colorChanges.sequence = {toBlue, toRed};  // sorted by start when initialised
         },
         [](ScriptedAnimationTest& t) { return Show(t.text->color); },
         {"1,1,1", "1,0.5,0.5", "1,0,0", "0.5,0,0.5", "0,0,1"}},
        {"RichTextColourInTheSceneAndOnTheCanvas",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             t.richText->color = Color::Black();
             UI::Animation::ColorChange step;
             // Nothing may change up to 0.5. The blend then has the remaining half to itself, so
             // 0.75 is its midpoint and reads 0.5 on each channel.
             step.startInterval = 0.5f;
             step.color = Color::White();
             step.RichWorldTextTarget = Ref<UI::RichText>(t.richText);
             a.colorChanges.sequence = {step};
         },
         [](ScriptedAnimationTest& t) { return Show(t.richText->color); },
         {"0,0,0", "0,0,0", "0,0,0", "0.5,0.5,0.5", "1,1,1"}},
        {"ActuatorShowsTheObjectFromItsStart",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             UI::Animation::Actuator step;
             step.startInterval = 0.5f;
             step.newActiveState = true;
             step.target = Ref<SceneObject>(t.shown);
             a.actuators.sequence = {step};
         },
         [](ScriptedAnimationTest& t) { return std::string(t.shown->activeSelf() ? "shown" : "hidden"); },
         {"hidden", "hidden", "shown", "shown", "shown"},
         {"shown", "hidden", "hidden", "hidden", "hidden"}},
        {"ScalerMultipliesTheScaleItFindsAtItsStart",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             // The scalar multiplies this scale per axis, so the end is 6,2,1 and not 3,1,0.5. The
             // span is 0.25 to 1, so interval 0.5 is one third of the way: x is 2 + 4/3 = 3.33333
             // and z is 2 - 1/3 = 1.66667.
             t.target->transform.localScale = {2, 2, 2};
             UI::Animation::Scaler step;
             step.startInterval = 0.25f;
             step.scalar = {3, 1, 0.5f};
             step.target = Ref<SceneObject>(t.target);
             a.scalers.sequence = {step};
         },
         [](ScriptedAnimationTest& t) { return Show(t.target->transform.localScale); },
         {"2,2,2", "2,2,2", "3.33333,2,1.66667", "4.66667,2,1.33333", "6,2,1"}},
        {"LocationTransitionAddsToThePosition",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             // A starting x other than zero tells adding from replacing: x stays 1 while y grows
             // by 1 per step to 4. Replacing the position would have taken x to 0.
             t.target->transform.localPosition = {1, 0, 0};
             UI::Animation::LocationTransition step;
             step.shouldUseAddition = true;
             step.scalar = {0, 4, 0};
             step.targetTransform = Ref<SceneObject>(t.target);
             a.locationTransitions.sequence = {step};
         },
         [](ScriptedAnimationTest& t) { return Show(t.target->transform.localPosition); },
         {"1,0,0", "1,1,0", "1,2,0", "1,3,0", "1,4,0"}},
        {"StartsPastOneAreScaledIntoTheAnimation",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             t.target->transform.localPosition = {0, 0, 0};
             UI::Animation::LocationTransition first, second;
             // With the last start at 4, the starts become 0.5 and 1. The first move covers 0.5 to
             // 1 and is at x = 4 at 0.75. At 1 it ends and the second, which has no span left,
             // lands at once. Neither adds, so the position becomes 0,0,8 and x is replaced too.
             first.startInterval = 2;  // 0.5 once scaled by the last start, 4
             first.scalar = {8, 0, 0};
             first.targetTransform = Ref<SceneObject>(t.target);
             second.startInterval = 4;  // 1
             second.scalar = {0, 0, 8};
             second.targetTransform = Ref<SceneObject>(t.target);
             a.locationTransitions.sequence = {second, first};
         },
         [](ScriptedAnimationTest& t) { return Show(t.target->transform.localPosition); },
         {"0,0,0", "0,0,0", "0,0,0", "4,0,0", "0,0,8"}},
        {"MaterialOverrideSwapsAtItsStart",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             UI::Animation::MaterialOverride step;
             // The swap comes at the fourth reading, interval 0.75, and the animation is then
             // done. The first backward step goes to 0.5, before the start, and must put both
             // targets back to having no material.
             step.startInterval = 0.75f;
             step.material = std::make_shared<UI::Material>("Glow");
             step.ImageTarget = Ref<UI::Image>(t.image);
             step.RichGuiText = Ref<UI::RichText>(t.richText);
             a.materialOverrides.sequence = {step};
         },
         [](ScriptedAnimationTest& t) {
             // Both targets begin without a material, so the probe must cope with null, and the
             // dash also shows that undoing restores null and not some default material.
             return (t.image->material ? t.image->material->name : "-") + "/" +
                    (t.richText->material ? t.richText->material->name : "-");
         },
         {"-/-", "-/-", "-/-", "Glow/Glow", "Glow/Glow"},
         {"Glow/Glow", "-/-", "-/-", "-/-", "-/-"}},
        {"SpriteOverrideSwapsAtItsStart",
         [](ScriptedAnimation& a, ScriptedAnimationTest& t) {
             // The probe reads the sprite's name without a null check, so the image needs a sprite
             // before the first reading. It is also the one the backward run has to bring back.
             t.image->sprite = UI::Sprite::Create(nullptr, "Plain");
             UI::Animation::SpriteOverride step;
             step.startInterval = 0.25f;
             step.Sprite = UI::Sprite::Create(nullptr, "Star");
             step.Target = Ref<UI::Image>(t.image);
             a.SpriteOverrideChanges.sequence = {step};
         },
         [](ScriptedAnimationTest& t) { return t.image->sprite->name; },
         {"Plain", "Star", "Star", "Star", "Star"},
         {"Star", "Plain", "Plain", "Plain", "Plain"}},
    };
    return cases;
}

// Runs one row through a whole cycle: read the value at rest, play forward, let the animation
// finish, stop the state, play backward, and compare with the value at rest. The same probe serves
// all readings, so forward and backward values can be compared directly.
TEST_P(ScriptedAnimationTimingTest, ActsAtItsTimingForwardAndIsUndoneBackward) {
    const TimingCase& row = GetParam();
    {
        ScriptedAnimation animation = FiveFrames();
        row.setup(animation, *this);
        AddState("Run", {animation});
        Wake();
        // Read after the setup has changed the target and before the activation, so it is the
        // state that the backward run must restore.
        const std::string before = row.probe(*this);
        animator->ActivateState("Run");
        // The first reading is taken right after activation, before any frame has run, so it also
        // checks that activating alone changes nothing.
        EXPECT_EQ(Record([&] { return row.probe(*this); }, 4, kFramesPerStep), row.expected);
        // Finished: the animation leaves the cycle's list.
        engine.RunFrames(1);
        EXPECT_TRUE(animator->FindState("Run")->ActiveAnimationsList.empty());

        animator->DeactivateState("Run");
        // The backward routine waits for the forward one, which ends at the end of this frame.
        engine.RunFrames(1);
        Strings back = Record([&] { return row.probe(*this); }, 4, kFramesPerBackStep);
        // Backward, the values retrace the forward ones and end where they began.
        EXPECT_EQ(back, row.back.empty() ? Strings(row.expected.rbegin(), row.expected.rend()) : row.back);
        // The backward list is fixed by the row, while this compares with the value really read at
        // the start, so a row with a wrong expectation cannot hide a target that was not restored.
        EXPECT_EQ(row.probe(*this), before);
    }
}

INSTANTIATE_TEST_SUITE_P(ChangeRecords, ScriptedAnimationTimingTest, ::testing::ValuesIn(TimingCases()),
                         [](const ::testing::TestParamInfo<TimingCase>& row) { return std::string(row.param.name); });

// The actuator starts at interval 0, yet it does not act on activation: the first tick comes after
// one slice, 1.25 s / 5 = 0.25 s, which is 16 engine frames.
TEST_F(ScriptedAnimationTest, TheFirstStepComesAfterOneWholeFrameSliceAtTheEndOfTheFrame) {
    ScriptedAnimation animation = FiveFrames();
    UI::Animation::Actuator show;
    show.target = Ref<SceneObject>(shown);
    animation.actuators.sequence = {show};
    AddState("Run", {animation});
    Wake();
    engine.RunFrames(1);
    animator->ActivateState("Run");
    const std::int64_t started = FrameCount();
    // The limit of 100 frames lies well past the expected 16, so a late step gives a wrong count
    // that can be read from the failure.
    const std::int64_t shownAt = FrameWhen([&] { return shown->activeSelf(); }, 100);
    EXPECT_EQ(shownAt - started, kFramesPerStep);
}

TEST_F(ScriptedAnimationTest, AnEventEmissionIsRaisedOnceWhenReachedAndAFailingListenerIsLogged) {
    ScriptedAnimation animation = FiveFrames();
    UI::Animation::EventEmitter emit;
    // Start 1 is the very last interval, reached at the fourth step. After three steps, 48 engine
    // frames, the interval is 0.75 and the event must still be silent.
    emit.startInterval = 1;
    int raised = 0;
    bool fail = true;
    emit.ForwardEvent.Add([&] {
        // Counted before the throw, so the failing call is counted as well. The flag is cleared
        // first and the listener throws only once; a second raise would show up purely as a count
        // of 2.
        ++raised;
        if (fail) {
            fail = false;
            throw std::runtime_error("listener broke");
        }
    });
    animation.EventEmissions.sequence = {emit};
    AddState("Run", {animation});
    Wake();
    animator->ActivateState("Run");
    engine.RunFrames(3 * kFramesPerStep);
    EXPECT_EQ(raised, 0);
    engine.RunFrames(kFramesPerStep);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Exception in event listener: listener broke"));
    // The last frame has been reached: the animation ends without raising it again.
    engine.RunFrames(20);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(animator->FindState("Run")->ActiveAnimationsList.empty());
}

// Frames of zero, one or less, spans of zero or less, empty sequences: nothing divides by zero,
// and the changes land at the end.
struct DegenerateCase {
    // Used as the test name's suffix, like the names of the timing rows.
    const char* name;
    int frames;
    float seconds;
    int framesToLand;  // engine frames after the start until the change has landed
};

class ScriptedAnimationDegenerateTest : public ScriptedAnimationTest,
                                        public ::testing::WithParamInterface<DegenerateCase> {};

// With one frame the whole 0.5 s is a single slice, 0.5 * 64 = 32 engine frames, and counts of 0
// and -3 must give the same. Without a positive span, all 30 frames collapse into the first tick
// instead of taking one engine frame each.
INSTANTIATE_TEST_SUITE_P(FramesAndSpans, ScriptedAnimationDegenerateTest, ::testing::Values(
        DegenerateCase{"OneFrameTakesTheWholeSpan", 1, 0.5f, 32},
        DegenerateCase{"ZeroFramesCountAsOne", 0, 0.5f, 32},
        DegenerateCase{"NegativeFramesCountAsOne", -3, 0.5f, 32},
        DegenerateCase{"ZeroSecondsLandAtTheFirstTick", 30, 0, 1},
        DegenerateCase{"NegativeSecondsLandAtTheFirstTick", 30, -1, 1},
        DegenerateCase{"OneFrameAndZeroSeconds", 1, 0, 1}),
    [](const ::testing::TestParamInfo<DegenerateCase>& row) { return std::string(row.param.name); });

TEST_P(ScriptedAnimationDegenerateTest, LandTheirChangesAndUndoThem) {
    const DegenerateCase& row = GetParam();
    {
        ScriptedAnimation animation;
        animation.shouldMirror = false;
        animation.AnimationDurationFrames = row.frames;
        animation.AnimationDurationSeconds = row.seconds;
        // The backward span equals the forward one, so the row's single frame count holds for
        // landing and for undoing.
        animation.DeactivationDuration = row.seconds;
        UI::Animation::Actuator show;
        show.target = Ref<SceneObject>(shown);
        animation.actuators.sequence = {show};
        image->color = Color::White();
        UI::Animation::ColorChange blacken;
        blacken.color = Color::Black();
        blacken.ImageTarget = Ref<UI::Image>(image);
        animation.colorChanges.sequence = {blacken};
        // Copied before clearing, so it has the same odd frame count and span but no changes at
        // all. It shares the state with the full animation, and both must leave the active list
        // for the later check to pass.
        ScriptedAnimation empty = animation;
        empty.actuators.sequence.clear();
        empty.colorChanges.sequence.clear();
        AddState("Run", {animation, empty});
        Wake();
        animator->ActivateState("Run");
        // Runs up to the frame before landing, 31 of 32 frames. For rows that land at the first
        // tick this is zero frames, so the check below looks at the moment right after activation.
        engine.RunFrames(row.framesToLand - 1);
        EXPECT_FALSE(shown->activeSelf());
        engine.RunFrames(1);
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_EQ(image->color, Color::Black());
        // The change lands in one frame, and the animation is taken off the active list by the end
        // of the next.
        engine.RunFrames(1);
        EXPECT_TRUE(animator->FindState("Run")->ActiveAnimationsList.empty());

        animator->DeactivateState("Run");
        // One frame for the forward routine to end.
        engine.RunFrames(1 + row.framesToLand);
        EXPECT_FALSE(shown->activeSelf());
        EXPECT_EQ(image->color, Color::White());
    }
}

// Ten steps cover a full cycle and the start of the next: four forward, four back, two forward
// again. The way back uses the forward pace of 16 frames per step; the shorter deactivation span
// counts only once the state is stopped.
TEST_F(ScriptedAnimationTest, TheDefaultMirroredAnimationPlaysThereAndBackUntilStopped) {
    ScriptedAnimation animation = FiveFrames();
    animation.shouldMirror = true;  // as a new record has it
    image->color = Color::White();
    UI::Animation::ColorChange blacken;
    blacken.color = Color::Black();
    blacken.ImageTarget = Ref<UI::Image>(image);
    animation.colorChanges.sequence = {blacken};
    AddState("Pulse", {animation});
    Wake();
    animator->ActivateState("Pulse");
    // Forward over four steps, back over four, forward again.
    EXPECT_EQ(Record([&] { return Show(image->color); }, 10, kFramesPerStep),
              (Strings{"1,1,1", "0.75,0.75,0.75", "0.5,0.5,0.5", "0.25,0.25,0.25", "0,0,0", "0.25,0.25,0.25",
                       "0.5,0.5,0.5", "0.75,0.75,0.75", "1,1,1", "0.75,0.75,0.75", "0.5,0.5,0.5"}));
    // Reaching either end does not finish a mirrored animation, so it stays in the list and its
    // routine keeps running until the state is deactivated.
    EXPECT_EQ(animator->FindState("Pulse")->ActiveAnimationsList.size(), 1u);
    EXPECT_TRUE(animator->FindState("Pulse")->forwardRoutine.IsRunning());

    animator->DeactivateState("Pulse");
    // The recording stopped at interval 0.5, two steps from the start. The way back needs two
    // steps of 4 frames and one frame for the forward routine to end, 9 in all, so 12 frames are
    // enough.
    engine.RunFrames(3 * kFramesPerBackStep);
    EXPECT_EQ(image->color, Color::White());
    EXPECT_FALSE(animator->FindState("Pulse")->forwardRoutine.IsRunning());
}

// One round takes four steps. The object is shown at readings 2 and 3, and at reading 4 the
// restart has put it back to hidden. Without that reset it would stay on from the first round and
// the second round could not be seen.
TEST_F(ScriptedAnimationTest, ALoopedAnimationStartsOverFromHowItsTargetsWere) {
    ScriptedAnimation animation = FiveFrames();
    animation.shouldLoop = true;
    UI::Animation::Actuator show;
    show.startInterval = 0.5f;
    show.target = Ref<SceneObject>(shown);
    animation.actuators.sequence = {show};
    AddState("Blink", {animation});
    Wake();
    animator->ActivateState("Blink");
    EXPECT_EQ(Record([&] { return std::string(shown->activeSelf() ? "on" : "off"); }, 9, kFramesPerStep),
              (Strings{"off", "off", "on", "on", "off", "off", "on", "on", "off", "off"}));
}

TEST_F(ScriptedAnimationTest, StoppingHalfWayPlaysBackFromThereAndStartingAgainGoesForwardFromThere) {
    ScriptedAnimation animation = FiveFrames();
    // Moving y from 0 to 4 makes each quarter step worth exactly 1, so y tells directly which step
    // the animation is at and exact comparison of the floats is fine.
    target->transform.localPosition = {0, 0, 0};
    UI::Animation::LocationTransition move;
    move.scalar = {0, 4, 0};
    move.targetTransform = Ref<SceneObject>(target);
    animation.locationTransitions.sequence = {move};
    auto state = AddState("Move", {animation});
    Wake();
    animator->ActivateState("Move");
    engine.RunFrames(2 * kFramesPerStep);
    EXPECT_EQ(target->transform.localPosition.y, 2);

    animator->DeactivateState("Move");
    // The flag drops within the call itself, while the forward routine still needs a frame to end.
    EXPECT_FALSE(state->isActive);
    // One frame for the forward routine to end, then one backward step.
    engine.RunFrames(1 + kFramesPerBackStep);
    EXPECT_EQ(target->transform.localPosition.y, 1);
    EXPECT_FALSE(state->forwardRoutine.IsRunning());

    // Started while y is 1, at interval 0.25. Going on from there gives 2 after one forward step.
    // A restart from the beginning would give 1, and finishing the way back first would also lose
    // the place.
    animator->ActivateState("Move");
    // The forward routine waits for the backward one, which ends at its next resumption.
    engine.RunFrames(kFramesPerStep + 1);
    EXPECT_EQ(target->transform.localPosition.y, 2);
    EXPECT_FALSE(state->backwardRoutine.IsRunning());
}

TEST_F(ScriptedAnimationTest, ActivatingTwiceRunsOneForwardRoutine) {
    ScriptedAnimation animation = FiveFrames();
    target->transform.localPosition = {0, 0, 0};
    UI::Animation::LocationTransition move;
    move.scalar = {0, 4, 0};
    move.targetTransform = Ref<SceneObject>(target);
    animation.locationTransitions.sequence = {move};
    auto state = AddState("Move", {animation});
    Wake();
    animator->ActivateState("Move");
    // The handle is kept so the test can tell that the routine from the first activation is still
    // the running one after the second call.
    const RoutineHandle first = state->forwardRoutine;
    // The second activation falls in the middle of a slice. Had it started the wait anew, the step
    // would land at frame 24 and y would still be 0 at frame 16.
    engine.RunFrames(kFramesPerStep / 2);
    animator->ActivateState("Move");
    EXPECT_TRUE(first.IsRunning());
    engine.RunFrames(kFramesPerStep / 2);
    // One step, not two: a second routine would have ticked the same frames again.
    EXPECT_EQ(target->transform.localPosition.y, 1);
}

// The name is known here, so this differs from deactivating an unknown name, which warns. An idle
// state has nothing to undo: no backward routine starts and no warning is logged.
TEST_F(ScriptedAnimationTest, StoppingAStateThatNeverStartedDoesNothing) {
    auto state = AddState("Idle", {FiveFrames()});
    Wake();
    animator->DeactivateState("Idle");
    EXPECT_FALSE(state->backwardRoutine.IsRunning());
    EXPECT_FALSE(state->isActive);
    EXPECT_TRUE(log.Messages(Log::Level::Warning).empty());
}

TEST_F(ScriptedAnimationTest, ForceSingleStateStopsTheOthersWhenOneStarts) {
    animator->forceSingleState = true;
    auto a = AddState("A", {FiveFrames()});
    auto b = AddState("B", {FiveFrames()});
    Wake();
    animator->ActivateState("A");
    // No frame runs between the two activations or before the checks, so A is stopped inside this
    // call. Its backward routine is running, which means it is played back and not just cut off.
    animator->ActivateState("B");
    EXPECT_FALSE(a->isActive);
    EXPECT_TRUE(a->backwardRoutine.IsRunning());
    EXPECT_TRUE(b->isActive);
}

TEST_F(ScriptedAnimationTest, StatesAreNamedAndFoundBeforeTheAnimatorWakes) {
    // An empty name is replaced by the default one, and the lookup must already find it while the
    // animator's object is inactive.
    auto unnamed = AddState("", {FiveFrames()});
    EXPECT_EQ(animator->FindState("Scripted Animator State"), unnamed);
    // The animator is still inactive: the state is found, and its actor cannot run it yet.
    animator->ActivateState("Scripted Animator State");
    EXPECT_FALSE(log.Contains("Tried to activate State *Scripted Animator State* But it's not in states list"));
    // The early activation must leave no trace, so the same call can start the state once the
    // animator is awake.
    EXPECT_FALSE(unnamed->isActive);
    Wake();
    animator->ActivateState("Scripted Animator State");
    EXPECT_TRUE(unnamed->isActive);
}

TEST_F(ScriptedAnimationTest, AStateWithoutAnActorWarnsAndStaysIdle) {
    // Built by hand and given to no animator, so it has no actor. Starting it must end in a
    // warning and leave the flag down.
    auto state = std::make_shared<State>();
    state->Name = "Lonely";
    state->Start();
    EXPECT_FALSE(state->isActive);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Scripted animator state 'Lonely' can't start without an actor"));
}

TEST_F(ScriptedAnimationTest, AddingAndRemovingStates) {
    AddState("One", {});
    AddState("Two", {});
    AddState("Three", {});
    Wake();
    auto four = std::make_shared<State>();
    four->Name = "Four";
    animator->AddState(four);
    EXPECT_EQ(animator->FindState("Four"), four);
    // Adding through the animator also binds the state to it as its actor, without which the state
    // refuses to start.
    EXPECT_EQ(four->actor.Get(), animator);

    animator->ActivateState("Two");
    // Holds a share in the state, so its routine can still be inspected after the animator has
    // dropped it from the list.
    auto two = animator->FindState("Two");
    animator->RemoveState("Two");
    EXPECT_EQ(animator->FindState("Two"), nullptr);
    EXPECT_FALSE(two->forwardRoutine.IsRunning());
    Strings names;
    for (const auto& s : animator->states) names.push_back(s->Name);
    // Removing from the middle must keep the others in their order, and the added state goes to
    // the end.
    EXPECT_EQ(names, (Strings{"One", "Three", "Four"}));
    // The second overload removes by the state itself and not by its name. Both must leave the
    // remaining states findable.
    animator->RemoveState(four);
    EXPECT_NE(animator->FindState("One"), nullptr);
    EXPECT_NE(animator->FindState("Three"), nullptr);
    EXPECT_EQ(animator->states.size(), 2u);
}

TEST_F(ScriptedAnimationTest, EmptyUnknownAndMissingStatesAreLoggedVerbatim) {
    AddState("Known", {});
    Wake();
    struct Row {
        std::function<void()> call;
        const char* warning;
    };
    // RemoveState takes either a name or a state, so the empty cases spell out their type; a bare
    // null would fit both overloads.
    const std::vector<Row> rows = {
        {[&] { animator->ActivateState(""); },
         "ScriptedAnimator ActivateState(string StateName),\nGiven StateName is null or empty"},
        {[&] { animator->ActivateState("Nope"); }, "Tried to activate State *Nope* But it's not in states list"},
        {[&] { animator->DeactivateState(""); },
         "ScriptedAnimator DeactivateState(string StateName),\nGiven StateName is null or empty"},
        {[&] { animator->DeactivateState("Nope"); }, "Tried to deactivate State *Nope* But it's not in states list"},
        {[&] { animator->AddState(nullptr); }, "Tried to Add State To Scripted Animator but given State is null"},
        {[&] { animator->RemoveState(std::string()); },
         "Tried to remove scripted animator state but given statename is null"},
        {[&] { animator->RemoveState("Nope"); },
         "Tried to remove scripted animator state but given state is not found in dictionary"},
        {[&] { animator->RemoveState(std::shared_ptr<State>()); },
         "Tried to remove scripted animator state but givenState is null"},
        {[&] { animator->RemoveState(std::make_shared<State>()); },
         "Tried to remove scripted animator state but givenState.Name is null or Empty"},
    };
    for (const Row& row : rows) {
        // Cleared per row, because the comparison is with the complete list of warnings: each call
        // must log exactly one, with this exact text.
        log.Clear();
        row.call();
        EXPECT_EQ(log.Messages(Log::Level::Warning), Strings{row.warning});
    }
    EXPECT_NE(animator->FindState("Known"), nullptr);
}

TEST(TimeChangeCompositionTest, ComparingWithNoCompositionFailsNamingIt) {
    UI::Animation::Actuator step;
    step.startInterval = 0.5f;
    UI::Animation::Actuator later;
    later.startInterval = 0.75f;
    // Only the sign is checked, since an ordering promises no particular value. The earlier start
    // sorts first.
    EXPECT_LT(step.CompareTo(&later), 0);
    EXPECT_GT(later.CompareTo(&step), 0);
    // Written out instead of using a throw assertion because the message matters too: it names the
    // record's type and prints its start and progress flags. Reaching FAIL means that nothing was
    // thrown.
    try {
        step.CompareTo(nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "Object is not a TimeChangeComposition, Cannot Compare Actuator\nstartInterval:0.5\n"
                     "isOneActioned:False\tisDoneFalse");
    }
}

TEST(TimeChangeCompositionTest, ALocalIntervalCoversItsOwnSpanAndAZeroSpanAtOnce) {
    UI::Animation::Scaler step;
    step.startInterval = 0.25f;
    // The argument is where the span ends, so the record covers 0.25 to 0.75. Interval 0.5 is (0.5
    // - 0.25) / 0.5 = 0.5 of it, and values outside are held at 0 and 1.
    step.Initialize(0.75f);
    EXPECT_FLOAT_EQ(step.LocaliseInterval(0.1f), 0);
    EXPECT_FLOAT_EQ(step.LocaliseInterval(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(step.LocaliseInterval(0.9f), 1);
    // The end now equals the start, so there is no length to divide by. The local interval is 0
    // before the start and jumps to 1 exactly on it, which lets a change that starts at 1 still
    // land.
    step.Initialize(0.25f);
    EXPECT_FLOAT_EQ(step.LocaliseInterval(0.2f), 0);
    EXPECT_FLOAT_EQ(step.LocaliseInterval(0.25f), 1);
}

}  // namespace
}  // namespace Lumo::Testing
