/*
 * Checks a toggle whose slider follows a gaze button's dwell, and the small change objects that
 * tint or switch scene objects. The fixture wires the button's start, end and trigger events to
 * the toggle, so a test acts on the button and reads the result from the toggle, its image and its
 * point. While the gaze lasts, progress runs from the current side towards the other; firing flips
 * the toggle, and a dwell that drains away snaps it back. The last test needs no button and goes
 * through a table of targets and expected results.
 */
#include "gaze_ui/GazeUIToggle.h"

#include <gtest/gtest.h>

#include "gaze_ui/GazeUIToggleObjState.h"
#include "gaze_ui/tests/GazeTestScene.h"

namespace Lumo::Testing {
namespace {

using UI::GazeUIToggleObjApplyReturnState;
using UI::GazeUIToggleObjType;

class GazeUIToggleTest : public GazeTest {
protected:
    void SetUp() override {
        GazeTest::SetUp();
        SceneObject& object = engine.CreateObject("Toggle");
        // Inactive until the locations and listeners are set, so the toggle wakes with its wiring
        // complete.
        object.SetActive(false);
        image = &object.AddComponent<UI::Image>();
        button = &object.AddComponent<GazeUIButton>();
        toggle = &object.AddComponent<UI::GazeUIToggle>();
        // A child object whose anchored position the toggle moves between the two locations.
        point = &engine.CreateObject("Point", &object).AddComponent<UI::RectTransform>();
        toggle->TogglePoint = Ref<UI::RectTransform>(point);
        // The ends differ on both axes, so a position halfway, (50, 10), shows that x and y are
        // both interpolated.
        toggle->OffLocation = {0, 0};
        toggle->OnLocation = {100, 20};
        // The scene's wiring.
        button->OnStartGaze.Add([this] { toggle->StartGaze(); });
        button->OnEndGaze.Add([this] { toggle->EndGaze(); });
        button->OnTriggerGaze.Add([this] { toggle->Toggle(); });
        object.SetActive(true);
        engine.Frame();
    }

    UI::Image* image = nullptr;
    GazeUIButton* button = nullptr;
    UI::GazeUIToggle* toggle = nullptr;
    UI::RectTransform* point = nullptr;
};

TEST_F(GazeUIToggleTest, TheSliderFollowsTheDwellFlipsAndIgnoresTheGazeForTheDelay) {
    // The fixture never sets this reference; the toggle finds the button on its own object.
    ASSERT_EQ(toggle->gazeUIButton.Get(), button);
    const std::int64_t entry = FrameCount();
    button->OnPointerEnter(pointer);
    engine.RunFrames(32);
    EXPECT_EQ(toggle->ToggleProgress, 0.5f);
    EXPECT_EQ(image->fillAmount, 0.5f);
    EXPECT_EQ(point->anchoredPosition, (Vector2{50, 10}));
    // The toggle flips with the button's trigger, 66 frames after the entry, and not when the
    // slider reaches its end at frame 64.
    EXPECT_EQ(FrameWhen([&] { return toggle->isOn; }, 100), entry + 66);
    EXPECT_FALSE(toggle->IsFollowing());
    EXPECT_EQ(toggle->ToggleProgress, 1.0f);
    EXPECT_EQ(point->anchoredPosition, (Vector2{100, 20}));
    EXPECT_FALSE(image->raycastTarget);
    // The image stops taking rays for two seconds, or 128 frames from the flip: 127 frames later
    // it is still off, and the next frame turns it on.
    engine.RunFrames(127);
    EXPECT_FALSE(image->raycastTarget);
    engine.Frame();
    EXPECT_TRUE(image->raycastTarget);

    // Back towards off: the slider runs the other way and snaps to off when the button fires.
    button->OnPointerExit(pointer);
    button->OnPointerEnter(pointer);
    engine.RunFrames(16);
    // Starting from on, progress is 1 - 16/64 = 0.75.
    EXPECT_EQ(toggle->ToggleProgress, 0.75f);
    // Together with the 16 before, this makes 76 frames, past the 66 needed to fire.
    engine.RunFrames(60);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(point->anchoredPosition, (Vector2{0, 0}));
}

TEST_F(GazeUIToggleTest, AGazeThatLeavesEarlyDrainsBackAndSnapsToTheUnchangedSide) {
    button->OnPointerEnter(pointer);
    engine.RunFrames(20);
    button->OnPointerExit(pointer);
    // The gain of 20/64 drains at 2/64 a frame, so 5 frames leave 10/64 and 5 more leave nothing.
    engine.RunFrames(5);
    EXPECT_EQ(toggle->ToggleProgress, 10.0f / 64);
    engine.RunFrames(10);
    EXPECT_FALSE(toggle->IsFollowing());
    // Following ends without a trigger, so the toggle keeps its side and the slider rests exactly
    // on that side's location.
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(toggle->ToggleProgress, 0);
    EXPECT_EQ(point->anchoredPosition, (Vector2{0, 0}));
}

TEST(GazeUIToggleObjStateTest, ApplyingPicksTheFirstTargetAndReportsWhatItDid) {
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    SceneObject& imageObject = engine.CreateObject("Image");
    SceneObject& textObject = engine.CreateObject("Text");
    SceneObject& richObject = engine.CreateObject("Rich");
    UI::Image& image = imageObject.AddComponent<UI::Image>();
    UI::Text& text = textObject.AddComponent<UI::Text>();
    UI::RichText& rich = richObject.AddComponent<UI::RichText>();
    const Color tint{0.2f, 0.4f, 0.6f, 1};
    // Each row gives the targets that are set, the result, the object that gets switched off and
    // the graphic that gets tinted, with null for none.
    struct Case {
        GazeUIToggleObjType type;
        bool withImage, withText, withRich;
        GazeUIToggleObjApplyReturnState result;
        SceneObject* toggled;
        UI::Graphic* tinted;
    };
    using R = GazeUIToggleObjApplyReturnState;
    // A tint goes to the first target set in the order image, text, rich text. Switching looks the
    // other way round, rich text, text, image, and also tints the text if there is one, even when
    // the rich text is what gets switched. With no target, or with a type that is neither of the
    // two, the result is NullReferenceException, which is returned and not thrown.
    for (const Case& c : {
             Case{GazeUIToggleObjType::ColorTint, true, true, true, R::AppliedOnImage, nullptr, &image},
             Case{GazeUIToggleObjType::ColorTint, false, true, true, R::AppliedOnText, nullptr, &text},
             Case{GazeUIToggleObjType::ColorTint, false, false, true, R::AppliedOnRichText, nullptr, &rich},
             Case{GazeUIToggleObjType::ColorTint, false, false, false, R::NullReferenceException, nullptr,
                  nullptr},
             Case{GazeUIToggleObjType::EnableToggle, true, true, true, R::Disabled, &richObject, &text},
             Case{GazeUIToggleObjType::EnableToggle, true, true, false, R::Disabled, &textObject, &text},
             Case{GazeUIToggleObjType::EnableToggle, true, false, false, R::Disabled, &imageObject, nullptr},
             Case{GazeUIToggleObjType::EnableToggle, false, false, false, R::NullReferenceException, nullptr,
                  nullptr},
             Case{static_cast<GazeUIToggleObjType>(7), true, true, true, R::NullReferenceException, nullptr,
                  nullptr},
         }) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // The three graphics are shared by all the rows, so colour and visibility are put back
        // before each one.
        for (UI::Graphic* g : {static_cast<UI::Graphic*>(&image), static_cast<UI::Graphic*>(&text),
                               static_cast<UI::Graphic*>(&rich)}) {
            g->color = Color::White();
            g->gameObject().SetActive(true);
        }
        UI::GazeUIToggleObjState change;
        change.type = c.type;
        if (c.withImage)
            change.image = Ref<UI::Image>(&image);
        if (c.withText)
            change.text = Ref<UI::Text>(&text);
        if (c.withRich)
            change.richText = Ref<UI::RichText>(&rich);
        change.color = tint;
        EXPECT_EQ(change.R_ApplyObjState(), c.result);
        // When the row switches nothing, toggled is null and equals none of the three, so all of
        // them must still be active.
        for (SceneObject* o : {&imageObject, &textObject, &richObject})
            EXPECT_EQ(o->activeSelf(), o != c.toggled);
        for (UI::Graphic* g : {static_cast<UI::Graphic*>(&image), static_cast<UI::Graphic*>(&text),
                               static_cast<UI::Graphic*>(&rich)}) {
            // Checks the graphics that should not change as well, so a tint that spills over to a
            // second target fails.
            EXPECT_EQ(g->color, g == c.tinted ? tint : Color::White());
        }
        if (c.toggled != nullptr) {
            // Switching inverts the current visibility, so a second call undoes the first; this
            // form answers just whether anything was applied.
            EXPECT_TRUE(change.B_ApplyObjState());  // flips it back on
            EXPECT_TRUE(c.toggled->activeSelf());
        } else if (c.result == R::NullReferenceException) {
            EXPECT_FALSE(change.B_ApplyObjState());
        }
    }
}

}  // namespace
}  // namespace Lumo::Testing
