/*
 * Drives timed state changes frame by frame and compares the values with the fractions expected
 * after each step. The fixture builds an inactive object, a test fills its `states`, and waking it
 * runs one frame before a state is activated by name or by type. The activating call already takes
 * the first step, so a state of n steps ends n - 1 frames later. The last two tests build their
 * own objects: a pin whose sprite eases in the same way, and a popup whose content grows in
 * proportion to elapsed time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gaze_ui/ButtonPopupScriptedAnimator.h"
#include "gaze_ui/PrimitiveScriptedAnimation.h"
#include "gaze_ui/TeleportationPinScriptedAnimation.h"
#include "gaze_ui/tests/GazeTestScene.h"
#include "platform/ui/Image.h"

namespace Lumo::Testing {
namespace {

using namespace Lumo::UI::Animation::Custom;
using Types = PrimitiveScriptedAnimationStatesTypes;

// MakeAnimation has to run before the other helpers: ColorState targets the `image` it sets and
// Wake activates the object of the `animation` it sets. Both pointers are null until then, and a
// second call points them at new objects.
class CustomStateAnimatorTest : public GazeTest {
protected:
    // An inactive object with the animation; the test adds states, then Wake() activates it.
    PrimitiveScriptedAnimation& MakeAnimation() {
        // The object is made inactive before the component is added, so that the states pushed
        // afterwards are in place when it first becomes active. The image is a child of this
        // object and is activated along with it.
        SceneObject& object = engine.CreateObject("Animated");
        object.SetActive(false);
        image = &engine.CreateObject("Image", &object).AddComponent<UI::Image>();
        animation = &object.AddComponent<PrimitiveScriptedAnimation>();
        return *animation;
    }
    void Wake() {
        animation->gameObject().SetActive(true);
        // This frame counts in tests that compare absolute frame numbers.
        engine.Frame();
    }
    // A duration of 0 makes the colour land inside the activating call, with no frame in between;
    // the tests on naming and duplicates rely on that.
    PrimitiveScriptedAnimationState ColorState(const std::string& name, Color to, float duration) {
        PrimitiveScriptedAnimationState s;
        s.Name = name;
        s.animationDuration = duration;
        ImageColorChange change;
        change.TargetImage = Ref<UI::Image>(image);
        change.NewColor = to;
        s.imageColors.push_back(change);
        return s;
    }

    UI::Image* image = nullptr;
    PrimitiveScriptedAnimation* animation = nullptr;
};

// With 1/64 s frames and a 0.5 s state the fraction is k/32 at the k-th step: the first step
// runs at activation, one more at the end of each frame, and the 32nd lands on the target.
TEST_F(CustomStateAnimatorTest, EveryKindOfChangeEasesFromItsCurrentValueAndLandsAtTheEnd) {
    // One row per kind of change. `add` equips the target with what it needs and appends the
    // change to the state, `read` picks a single component of the result, and `from` and `to` are
    // that component's values before and after.
    struct Case {
        const char* kind;
        std::function<void(PrimitiveScriptedAnimationState&, SceneObject&)> add;
        std::function<float(SceneObject&)> read;
        float from, to;
    };
    const std::vector<Case> cases = {
        {"image colour",
         [](PrimitiveScriptedAnimationState& s, SceneObject& o) {
             s.imageColors.push_back({});
             s.imageColors.back().TargetImage = Ref<UI::Image>(&o.AddComponent<UI::Image>());
             s.imageColors.back().NewColor = Color::Black();
         },
         [](SceneObject& o) { return o.GetComponent<UI::Image>()->color.g; }, 1, 0},
        {"sprite colour",
         [](PrimitiveScriptedAnimationState& s, SceneObject& o) {
             s.spriteColors.push_back({});
             s.spriteColors.back().TargetSprite =
                 Ref<UI::SpriteRenderer>(&o.AddComponent<UI::SpriteRenderer>());
             s.spriteColors.back().NewColor = Color::Black();
         },
         [](SceneObject& o) { return o.GetComponent<UI::SpriteRenderer>()->color.b; }, 1, 0},
        {"rich text colour",
         [](PrimitiveScriptedAnimationState& s, SceneObject& o) {
             auto& text = o.AddComponent<UI::RichText>();
             // Set explicitly so that the channel read below starts at the row's `from` of 1.
             text.color = Color::White();
             s.richTexts.push_back({});
             s.richTexts.back().TargetText = Ref<UI::RichText>(&text);
             s.richTexts.back().NewColor = Color::Black();
         },
         [](SceneObject& o) { return o.GetComponent<UI::RichText>()->color.r; }, 1, 0},
        {"scale",
         [](PrimitiveScriptedAnimationState& s, SceneObject& o) {
             s.scaleTransitions.push_back({});
             s.scaleTransitions.back().Target = Ref<SceneObject>(&o);
             s.scaleTransitions.back().NewScale = {3, 3, 3};
         },
         [](SceneObject& o) { return o.transform.localScale.y; }, 1, 3},
        {"multiplied scale",
         [](PrimitiveScriptedAnimationState& s, SceneObject& o) {
             // Starting at 2 tells the two meanings of the new scale apart: multiplied it ends at
             // 2 * 0.5 = 1, while taken as it stands it would end at 0.5.
             o.transform.localScale = {2, 2, 2};
             s.scaleTransitions.push_back({});
             s.scaleTransitions.back().Target = Ref<SceneObject>(&o);
             s.scaleTransitions.back().NewScale = {0.5f, 0.5f, 0.5f};
             s.scaleTransitions.back().shouldMultiply = true;
         },
         [](SceneObject& o) { return o.transform.localScale.x; }, 2, 1},
        {"location",
         [](PrimitiveScriptedAnimationState& s, SceneObject& o) {
             s.locationTransitions.push_back({});
             s.locationTransitions.back().Target =
                 Ref<UI::RectTransform>(&o.AddComponent<UI::RectTransform>());
             s.locationTransitions.back().newLocation = {64, -32};
         },
         [](SceneObject& o) { return o.GetComponent<UI::RectTransform>()->anchoredPosition.x; }, 0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MakeAnimation();
        SceneObject& target = engine.CreateObject(std::string("Target ") + c.kind);
        PrimitiveScriptedAnimationState state;
        state.Name = "Go";
        state.animationDuration = 0.5f;
        c.add(state, target);
        animation->states.push_back(state);
        Wake();
        ASSERT_EQ(c.read(target), c.from);

        animation->ActivateState("Go");
        // No frame has run since the activation, yet one step of 1/32 is visible: the scale from 1
        // to 3 reads 1.0625 and the location from 0 to 64 reads 2.
        const float first = c.from + (c.to - c.from) / 32;
        EXPECT_FLOAT_EQ(c.read(target), first);
        engine.RunFrames(15);  // 16 steps: a quarter of a second
        const float quarter = c.read(target);
        // Each step blends from the current value, not from the starting one, so the steps
        // compound: after fractions 1/32 to 16/32 less than 1% of the distance is left. A straight
        // blend from the start would be only half way here and fail the 0.9 bound.
        EXPECT_GT(std::abs(quarter - c.from), 0.9f * std::abs(c.to - c.from));
        EXPECT_NE(quarter, c.to);
        // This brings the count to 31 steps, so the state is still running. The 32nd has a
        // fraction of 1, which is why the target can be compared exactly.
        engine.RunFrames(15);
        EXPECT_TRUE(animation->IsAnimating());
        engine.Frame();
        EXPECT_EQ(c.read(target), c.to);
        EXPECT_FALSE(animation->IsAnimating());
        // Both objects go before the next row, which makes its own pair.
        animation->gameObject().Destroy();
        target.Destroy();
        engine.Frame();
    }
}

TEST_F(CustomStateAnimatorTest, ADarkeningStateIsPastMidGreyAtAQuarterAndBlackAtItsDuration) {
    MakeAnimation();
    animation->states.push_back(ColorState("Regular", Color::Black(), 0.5f));
    Wake();
    animation->ActivateState("Regular");
    engine.RunFrames(15);
    EXPECT_LT(image->color.r, 0.5f);
    // The 1 is the frame run by Wake and the 31 are the frames after the activation, whose own
    // step makes up the 32.
    EXPECT_EQ(FrameWhen([&] { return image->color == Color::Black(); }, 100), 1 + 31);
}

TEST_F(CustomStateAnimatorTest, ReplacingAStateMidWayContinuesFromWhereTheValuesAre) {
    MakeAnimation();
    animation->states.push_back(ColorState("Regular", Color::Black(), 0.5f));
    animation->states.push_back(ColorState("Gaze", Color::Red(), 0.5f));
    Wake();
    animation->ActivateState("Regular");
    // Eight steps in all, up to a fraction of 8/32, which leave about 0.29 of the white.
    engine.RunFrames(7);
    const Color halfway = image->color;
    ASSERT_GT(halfway.g, 0);
    animation->ActivateState("Gaze");
    // The new state starts its own count at 1/32 and blends from the colour found: green goes from
    // about 0.29 to 0.28, while red climbs from 0.29 to about 0.31.
    EXPECT_FLOAT_EQ(image->color.g, halfway.g * (1 - 1.0f / 32));
    EXPECT_FLOAT_EQ(image->color.r, halfway.r + (1 - halfway.r) / 32);
    engine.RunFrames(31);
    EXPECT_EQ(image->color, Color::Red());
}

TEST_F(CustomStateAnimatorTest, StoppingLeavesTheValuesWhereTheyAre) {
    MakeAnimation();
    animation->states.push_back(ColorState("Regular", Color::Black(), 0.5f));
    Wake();
    animation->ActivateState("Regular");
    engine.RunFrames(5);
    animation->StopAllStates();
    const Color stopped = image->color;
    // Only 26 of the 32 steps were left, so a state that was still running would have reached
    // black well within these frames.
    engine.RunFrames(60);
    EXPECT_EQ(image->color, stopped);
    EXPECT_NE(stopped, Color::Black());
    EXPECT_FALSE(animation->IsAnimating());
}

TEST_F(CustomStateAnimatorTest, AStateWhoseTargetsAreAllGoneEndsAtOnceAndChangesNothing) {
    MakeAnimation();
    PrimitiveScriptedAnimationState state = ColorState("Regular", Color::Black(), 0.5f);
    SceneObject& gone = engine.CreateObject("Gone");
    state.activeStates.push_back({});
    state.activeStates.back().Target = Ref<SceneObject>(&gone);
    state.activeStates.back().newState = false;
    // The component holds its own copy, so the checks below go through FindState and not through
    // the local `state`.
    animation->states.push_back(state);
    Wake();
    image->gameObject().Destroy();
    gone.Destroy();
    engine.Frame();
    // The changes whose targets are gone are dropped during activation. With nothing left to
    // animate, the state ends in this call and does not wait out its 0.5 s.
    animation->ActivateState("Regular");
    EXPECT_FALSE(animation->IsAnimating());
    EXPECT_TRUE(animation->FindState("Regular")->imageColors.empty());
    EXPECT_TRUE(animation->FindState("Regular")->isNullFree);
}

TEST_F(CustomStateAnimatorTest, AnActuatorWhoseTargetAlreadyAgreesIsCheckedAgainEachStep) {
    MakeAnimation();
    SceneObject& target = engine.CreateObject("Target");
    PrimitiveScriptedAnimationState state;
    state.Name = "Show";
    // Long enough to keep the state running throughout: the test takes 12 of its 64 steps.
    state.animationDuration = 1;
    state.activeStates.push_back({});
    state.activeStates.back().Target = Ref<SceneObject>(&target);
    state.activeStates.back().newState = true;
    animation->states.push_back(state);
    Wake();
    animation->ActivateState("Show");
    // The target was active already, so the first step had nothing to switch and the entry stays
    // open.
    EXPECT_FALSE(animation->FindState("Show")->activeStates[0].isDone);
    engine.RunFrames(5);
    // Now the target disagrees, so the next step switches it back on and only then marks the entry
    // as done.
    target.SetActive(false);
    engine.Frame();
    EXPECT_TRUE(target.activeSelf());
    EXPECT_TRUE(animation->FindState("Show")->activeStates[0].isDone);
    // Done for this activation: a second change is left alone.
    target.SetActive(false);
    engine.RunFrames(5);
    EXPECT_FALSE(target.activeSelf());
}

TEST_F(CustomStateAnimatorTest, TypedStatesAreNamedAfterTheirTypeAndFoundByTypeOrName) {
    MakeAnimation();
    // The type overrides this name on waking, so the state answers to "Gaze" only. "Blink" below
    // gets no type and keeps its name.
    PrimitiveScriptedAnimationState gaze = ColorState("ignored", Color::Red(), 0);
    gaze.Type = Types::Gaze;
    animation->states.push_back(gaze);
    animation->states.push_back(ColorState("Blink", Color::Black(), 0));
    Wake();
    EXPECT_EQ(animation->FindState("ignored"), nullptr);
    ASSERT_NE(animation->FindState("Gaze"), nullptr);
    animation->ActivateState(Types::Gaze, "");
    EXPECT_EQ(image->color, Color::Red());
    animation->ActivateState(Types::Custom, "Blink");
    EXPECT_EQ(image->color, Color::Black());
    animation->ActivateState(Types::Active, "Gaze");  // no "Active" state: nothing happens
    animation->ActivateState("");
    animation->ActivateState("Unknown");
    EXPECT_EQ(image->color, Color::Black());
}

TEST_F(CustomStateAnimatorTest, AnInactiveObjectRefusesWithAWarningAndDuplicateNamesAreReported) {
    MakeAnimation();
    animation->states.push_back(ColorState("Regular", Color::Black(), 0));
    // The first of two equal names wins, so the final activation gives black and not this red.
    animation->states.push_back(ColorState("Regular", Color::Red(), 0));
    Wake();
    EXPECT_TRUE(
        log.Contains(Log::Level::Error,
                     "PrimitiveScriptedAnimation on 'Animated' has two states named 'Regular'; the later one "
                     "is ignored"));
    animation->gameObject().SetActive(false);
    animation->ActivateState("Regular");
    EXPECT_TRUE(
        log.Contains(Log::Level::Warning,
                     "PrimitiveScriptedAnimation on 'Animated' can't activate state 'Regular' because its "
                     "object is inactive"));
    EXPECT_EQ(image->color, Color::White());
    animation->gameObject().SetActive(true);
    animation->ActivateState("Regular");
    EXPECT_EQ(image->color, Color::Black());
}

TEST_F(CustomStateAnimatorTest, APinAnimationEasesItsNamedStates) {
    SceneObject& object = engine.CreateObject("Pin");
    object.SetActive(false);
    auto& sprite = object.AddComponent<UI::SpriteRenderer>();
    auto& pin = object.AddComponent<TeleportationPinScriptedAnimation>();
    // "Visited" fades the sprite to black and "Regular" back to white, each in 0.25 s, which is 16
    // steps.
    for (const char* name : {"Regular", "Visited"}) {
        TeleportationPinScriptedAnimation::State s;
        s.Name = name;
        s.animationDuration = 0.25f;
        s.spriteColors.push_back({});
        s.spriteColors.back().TargetSprite = Ref<UI::SpriteRenderer>(&sprite);
        s.spriteColors.back().NewColor = std::string(name) == "Visited" ? Color::Black() : Color::White();
        pin.states.push_back(s);
    }
    object.SetActive(true);
    engine.Frame();
    pin.ActivateState("Visited");
    // With the activation's own step this makes 15 of 16, one short of black.
    engine.RunFrames(14);
    EXPECT_NE(sprite.color, Color::Black());
    engine.Frame();
    EXPECT_EQ(sprite.color, Color::Black());
    pin.ActivateState("Regular");
    // Stopping right after the activation keeps just its first step: from black, 1/16 of the way
    // to white.
    pin.StopAllStates();
    EXPECT_FLOAT_EQ(sprite.color.r, 1.0f / 16);
}

TEST_F(CustomStateAnimatorTest, ThePopupGrowsItsContentAndShowsTheLabelOncePastHalfSize) {
    SceneObject& object = engine.CreateObject("Popup");
    SceneObject& content = engine.CreateObject("Content");
    SceneObject& label = engine.CreateObject("Label");
    // The content starts hidden and the label shown, the reverse of what AnimateOpen must leave,
    // so the checks below can't pass by themselves.
    content.SetActive(false);
    auto& popup = object.AddComponent<Player::ButtonPopupScriptedAnimator>();
    popup.ContentParent = Ref<SceneObject>(&content);
    popup.labelObject = Ref<SceneObject>(&label);
    popup.openAnimationDuration = 0.5f;
    popup.AnimateOpen();
    EXPECT_TRUE(content.activeSelf());
    EXPECT_EQ(content.transform.localScale, (Vector3{0, 0, 0}));
    EXPECT_FALSE(label.activeSelf());
    EXPECT_TRUE(popup.IsOpenAnimationPlaying());
    // Here the opening call takes no step, so 16 frames give exactly 16/32. The label needs a
    // scale above one half, which the 17th frame is the first to reach.
    engine.RunFrames(16);
    EXPECT_EQ(content.transform.localScale, (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(label.activeSelf());
    engine.Frame();
    EXPECT_TRUE(label.activeSelf());
    // Shown once: hiding it again mid-way is left alone.
    label.SetActive(false);
    engine.RunFrames(15);
    EXPECT_EQ(content.transform.localScale, (Vector3{1, 1, 1}));
    EXPECT_FALSE(label.activeSelf());
    EXPECT_TRUE(popup.IsOpenAnimationPlaying());  // time must exceed the duration
    engine.Frame();
    EXPECT_FALSE(popup.IsOpenAnimationPlaying());
    // With only the content, the label and the duration set, starting the glow leaves it not
    // playing.
    popup.StartGlowAnimation();
    EXPECT_FALSE(popup.IsGlowAnimationPlaying());
}

}  // namespace
}  // namespace Lumo::Testing
