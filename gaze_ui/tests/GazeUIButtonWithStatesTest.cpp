/*
 * Checks that a gaze button with visual states shows the right objects, sets the matching animator
 * flags and plays the matching scripted animation. The fixture builds the button on an inactive
 * object, fills its lists and then activates it; the first frame after that brings it from None to
 * its main state. From there pointer events, firing, timed resets and disabling move the state,
 * and the tests read it back through the state getter and the four look objects. Firing takes 66
 * frames, so 70 frames stand for a fired button and 10 for one that was left early.
 */
#include "gaze_ui/GazeUIButtonWithStates.h"

#include <gtest/gtest.h>

#include "gaze_ui/tests/GazeTestScene.h"
#include "platform/ui/Image.h"

namespace Lumo::Testing {
namespace {

using UI::GazeUIButtonState;
using namespace Lumo::UI::Animation::Custom;

class GazeUIButtonWithStatesTest : public GazeTest {
protected:
    void SetUp() override {
        GazeTest::SetUp();
        SceneObject& object = engine.CreateObject("StateButton");
        // Kept inactive until the lists are filled, so the button cannot wake with half of its
        // setup.
        object.SetActive(false);
        animator = &object.AddComponent<UI::Animator>();
        button = &object.AddComponent<UI::GazeUIButtonWithStates>();
        regular = &engine.CreateObject("RegularLook");
        gaze = &engine.CreateObject("GazeLook");
        active = &engine.CreateObject("ActiveLook");
        shared = &engine.CreateObject("SharedLook");
        // The shared look is listed for Regular and Active, so a switch must leave it shown if the
        // new state lists it, even though another state does too. The empty reference at the end
        // checks that an unset slot is passed over.
        button->RegularStateObjects = {Ref<SceneObject>(regular), Ref<SceneObject>(shared), {}};
        button->GazeStateObjects = {Ref<SceneObject>(gaze)};
        button->ActiveStateObjects = {Ref<SceneObject>(active), Ref<SceneObject>(shared)};
        // Records whether the Active look was already up when the trigger event ran, so that
        // listeners can rely on seeing the new state.
        button->OnTriggerGaze.Add([this] { activeShownWhenListenersRun = active->activeSelf(); });
        object.SetActive(true);
    }

    // Which of the four looks are shown, in the order regular, gaze, active, shared.
    std::vector<bool> Shown() const {
        return {regular->activeSelf(), gaze->activeSelf(), active->activeSelf(), shared->activeSelf()};
    }

    UI::GazeUIButtonWithStates* button = nullptr;
    UI::Animator* animator = nullptr;
    SceneObject *regular = nullptr, *gaze = nullptr, *active = nullptr, *shared = nullptr;
    // Stays false if the event never runs, so the check in the firing test fails in that case too.
    bool activeShownWhenListenersRun = false;
};

TEST_F(GazeUIButtonWithStatesTest, StartShowsTheMainStateAndFindsItsAnimator) {
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::None);
    // Until the first frame the button has touched nothing, so all the looks still have the
    // visibility they were created with.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true}));
    engine.Frame();
    EXPECT_TRUE(button->OnStartInitializationComplete());
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Regular);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(animator->GetBool("RegularState"));
    EXPECT_FALSE(animator->GetBool("GazeState"));
}

TEST_F(GazeUIButtonWithStatesTest, GazeShowsGazeAndAFiredButtonStaysActiveAfterTheExit) {
    engine.Frame();
    button->OnPointerEnter(pointer);
    // The visual state changes inside the pointer call; no frame has to run in between.
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Gaze);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(animator->GetBool("GazeState"));
    EXPECT_FALSE(animator->GetBool("RegularState"));
    engine.RunFrames(70);
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Active);
    EXPECT_TRUE(activeShownWhenListenersRun);
    EXPECT_TRUE(animator->GetBool("ActiveState"));
    // After a firing the exit leaves the state alone unless the reset flag is set, so the test has
    // to go back to the main state by hand.
    button->OnPointerExit(pointer);
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Active);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, true}));
    button->ResetToMainState();
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Regular);
}

TEST_F(GazeUIButtonWithStatesTest, TheExitRuleDependsOnTheResetFlagAndTheMainState) {
    // An exit before firing goes back to the main state, whichever that is. After firing, the
    // state stays Active unless resetAfterActivation is set, in which case it goes to the main
    // state: Regular in the third row, Hover in the last.
    struct Case {
        GazeUIButtonState mainState;
        bool resetAfterActivation;
        bool fire;
        GazeUIButtonState afterExit;
    };
    for (const Case& c : {Case{GazeUIButtonState::Regular, false, false, GazeUIButtonState::Regular},
                          Case{GazeUIButtonState::Regular, false, true, GazeUIButtonState::Active},
                          Case{GazeUIButtonState::Regular, true, true, GazeUIButtonState::Regular},
                          Case{GazeUIButtonState::Active, false, false, GazeUIButtonState::Active},
                          Case{GazeUIButtonState::Hover, true, true, GazeUIButtonState::Hover}}) {
        SCOPED_TRACE(static_cast<int>(c.mainState) * 10 + c.resetAfterActivation);
        // Gives the previous row's dwell time to end, and on the first row also lets the button
        // start before its main state is changed.
        engine.RunFrames(200);
        button->SetMainState(c.mainState);
        button->ResetToMainStateAfterActivation = c.resetAfterActivation;
        // Needed because a row can leave the button Active, as the second does, and the next must
        // begin from its own main state.
        button->ResetToMainState();
        button->OnPointerEnter(pointer);
        engine.RunFrames(c.fire ? 70 : 10);
        button->OnPointerExit(pointer);
        EXPECT_EQ(button->GetGazeUIButtonState(), c.afterExit);
    }
}

TEST_F(GazeUIButtonWithStatesTest, DriversWithoutTheEventSystemKeepTheVisualState) {
    engine.Frame();
    // OnGazeEnter starts the gaze without passing through OnPointerEnter, and it is the pointer
    // handlers that switch the visual state.
    button->OnGazeEnter();
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Regular);
    EXPECT_TRUE(button->IsGazing());
    button->OnGazeExit();
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Regular);
}

TEST_F(GazeUIButtonWithStatesTest, ResetInSecondsReturnsToTheMainStateLater) {
    engine.Frame();
    button->SetGazeUIButtonState(GazeUIButtonState::Hover);
    // No list belongs to Hover, so all four looks are hidden.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
    button->ResetInSeconds(0.5f);
    // Half a second is 32 frames: after 31 the state must still hold, and the next one resets it.
    engine.RunFrames(31);
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Hover);
    engine.Frame();
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Regular);
}

TEST_F(GazeUIButtonWithStatesTest, DisablingReturnsToTheMainStateAndEndsTheDwell) {
    engine.Frame();
    button->OnPointerEnter(pointer);
    engine.RunFrames(10);
    button->SetEnabled(false);
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Regular);
    EXPECT_FALSE(button->IsDwelling());
    // Whatever state is asked for while the button is disabled, it must be back in the main state
    // as soon as it is enabled.
    button->SetGazeUIButtonState(GazeUIButtonState::Hover);
    button->SetEnabled(true);
    EXPECT_EQ(button->GetGazeUIButtonState(), GazeUIButtonState::Regular);
}

TEST_F(GazeUIButtonWithStatesTest, TheAttachedPrimitiveAnimationPlaysTheStateOfTheSameType) {
    SceneObject& object = engine.CreateObject("Animated");
    object.SetActive(false);
    auto& look = object.AddComponent<UI::Image>();
    auto& animation = object.AddComponent<PrimitiveScriptedAnimation>();
    // One animation state for each button state, with a colour of its own, so the image's colour
    // tells which one has played to its end.
    for (auto [type, color] : {std::pair{PrimitiveScriptedAnimationStatesTypes::Regular, Color::White()},
                               std::pair{PrimitiveScriptedAnimationStatesTypes::Gaze, Color::Red()},
                               std::pair{PrimitiveScriptedAnimationStatesTypes::Active, Color::Black()}}) {
        PrimitiveScriptedAnimationState s;
        s.Type = type;
        // 0.25 s is 16 steps of 1/64 s.
        s.animationDuration = 0.25f;
        s.imageColors.push_back({});
        s.imageColors.back().TargetImage = Ref<UI::Image>(&look);
        s.imageColors.back().NewColor = color;
        animation.states.push_back(s);
    }
    auto& stateButton = object.AddComponent<UI::GazeUIButtonWithStates>();
    object.SetActive(true);
    engine.Frame();
    // The button was given no reference; it has to find the animation on its own object.
    ASSERT_EQ(stateButton.PrimitiveScriptedAnimation.Get(), &animation);
    stateButton.OnPointerEnter(pointer);
    // The first step is taken within the entry call, so 15 frames complete the 16 steps to red.
    engine.RunFrames(15);
    EXPECT_EQ(look.color, Color::Red());
    // Fired at the end of frame 66 after entry; Active's 16th step is 15 frames later.
    engine.RunFrames(66 - 15 + 14);
    EXPECT_NE(look.color, Color::Black());
    engine.Frame();
    EXPECT_EQ(look.color, Color::Black());
}

}  // namespace
}  // namespace Lumo::Testing
