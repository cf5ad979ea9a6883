/*
 * Runs the pin controllers and the pins they spawn on a virtual clock stepping 1/64 s, so dwell
 * times, scale spans and delays can be checked to within a frame. Most tests fill the tour's first
 * set through the fixture's Spawn, which loads the set, starts UpdatePins and runs two frames.
 * They then drive a pin by gaze calls and read the result from the pins, the tour's current set,
 * the played-videos counter or the captured log. Templates, versions and the counter are shared
 * fixture state and must be set before Spawn. The colour, grid and arrow tests need no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Text.h"
#include "player/StatusTextView.h"
#include "player/pins/MapPins.h"
#include "player/pins/PinController.h"
#include "player/pins/PinControllerWithAnimatorStates.h"
#include "player/pins/PinsControllerVariants.h"
#include "player/tests/PinsTestScene.h"

namespace Lumo::Testing {
namespace {

using Player::PinControllerWithAnimatorStates;
using States = PinControllerWithAnimatorStates::AnimatorStates;

// Compares each component with an absolute tolerance of 0.001, which absorbs the float rounding of
// rotations and scales. The text passed in what names the failing row or phase.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Kinds 2, 0, 1, 0 sort to 0, 0, 1, 2, giving ids 2, 4, 3, 1. Pins 2 and 4 share kind 0, so only a
// stable sort is sure to keep 2 ahead of 4. The model list in the set is reordered too, not just
// the spawned objects.
TEST_F(PinsTest, PinsSpawnSortedStablyByKindAndTheSetKeepsThatOrder) {
    auto spawned = Spawn({MakePin(1, 2), MakePin(2, 0, 2), MakePin(3, 1), MakePin(4, 0, 3)});
    // Stops the test here on a wrong count, since the loop below indexes the result.
    ASSERT_EQ(spawned.size(), 4u);
    const std::int32_t expected[] = {2, 4, 3, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(spawned[i]->model.pinID, expected[i]) << i;
        EXPECT_EQ(tour->videoSets[0].gazableModels[i].pinID, expected[i]) << i;
    }
    // A second spawn of the sorted list changes nothing.
    pins->UpdatePins();
    engine.RunFrames(2);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(tour->videoSets[0].gazableModels[i].pinID, expected[i]) << i;
}

// A format 1 pin stores a direction that is stretched to a distance of 70, while a current pin
// stores a position whose length is kept. Both are then turned about the vertical axis, where +90
// degrees takes +z to +x.
TEST_F(PinsTest, PlacementFollowsYawDistanceAndFormatVersion) {
    struct Case {
        const char* what;
        float experienceVersion, pinVersion, rotation;
        Vector3 stored, expected;
    };
    // Worked for the migrated row: (0, 0.6, 0.8) has length 1, and times 70 gives (0, 42, 56). The
    // last two rows hold the factor to 70 on either side of the migration, so it must be applied
    // just once.
    const Case cases[] = {
        {"format 1 direction, turned 90 degrees", 4.1f, 1.0f, 90, {0, 0, 1}, {70, 0, 0}},
        {"current position as stored", 4.1f, 4.1f, 0, {0, 0, 5}, {0, 0, 5}},
        {"current position turned -90 degrees", 4.1f, 4.1f, -90, {0, 0, 5}, {-5, 0, 0}},
        {"format 1 pin in an experience that is migrated", 3.0f, 1.0f, 0, {0, 0.6f, 0.8f}, {0, 42, 56}},
        {"format 1 pin in a 4.0 experience", 4.0f, 1.0f, 0, {1, 0, 0}, {70, 0, 0}},
    };
    // Each round replaces the pin of the round before, so the count of 1 also shows that the
    // earlier pin was cleared.
    for (const auto& c : cases) {
        tour->toolVersion = c.experienceVersion;
        pins->pinPlayerRotation = c.rotation;
        auto spawned = Spawn({MakePin(7, 0, 2, c.stored, c.pinVersion)});
        ASSERT_EQ(spawned.size(), 1u) << c.what;
        ExpectNear(spawned[0]->transform().localPosition, c.expected, c.what);
        // Its front faces the viewer at the centre: its forward axis points away from it.
        ExpectNear(spawned[0]->transform().Forward(), c.expected.Normalized(), c.what);
    }
}

// The models are set directly because Spawn would run frames between the calls. The second call
// has to supersede the first while that one is still pending, or four pins would stand.
TEST_F(PinsTest, UpdatePinsTwiceInOneFrameLeavesOneSetOfPins) {
    tour->videoSets[0].gazableModels = {MakePin(1, 0, 2), MakePin(2, 0, 3)};
    pins->UpdatePins();
    pins->UpdatePins();
    engine.RunFrames(3);
    EXPECT_EQ(LivePins().size(), 2u);
    // LivePins leaves out objects marked for destruction, so the raw child count is checked as
    // well: no leftover may remain under the parent.
    EXPECT_EQ(pinsParent->children().size(), 2u);
}

// Three things sit under the parent: a spawned pin, a pin nested one level down in a group, and an
// object that is no pin and has to survive.
TEST_F(PinsTest, ClearPinsRemovesPinsAtAnyDepthAndStopsASpawnInProgress) {
    Spawn({MakePin(1, 0, 2)});
    SceneObject& group = engine.CreateObject("Group", pinsParent);
    templates.teleport.build(group);
    SceneObject& keep = engine.CreateObject("NotAPin", pinsParent);
    // Starts a spawn and clears before any frame runs. If the spawn went on, the set's one pin
    // would be back within the three frames.
    pins->UpdatePins();
    pins->ClearPins();
    engine.RunFrames(3);
    EXPECT_TRUE(LivePins().empty());
    // LivePins looks at direct children alone, so the nested pin is checked through its group.
    EXPECT_EQ(group.children().size(), 0u);
    EXPECT_FALSE(keep.IsMarkedForDestruction());
}

// Both calls on an inactive controller hand back a routine that is not running, and they do so
// without logging an error.
TEST_F(PinsTest, InactiveControllerAnswersNoRoutine) {
    pins->gameObject().SetActive(false);
    EXPECT_FALSE(pins->UpdatePins().IsRunning());
    EXPECT_FALSE(pins->ClearPins().IsRunning());
    EXPECT_TRUE(log.Messages(Log::Level::Error).empty());
}

// Kind 0 sorts ahead of kind 7, so pin 1 already exists when the missing template stops the
// routine. It is kept rather than rolled back.
TEST_F(PinsTest, AKindWithoutTemplateEndsTheSpawnKeepingThePinsAlreadyMade) {
    auto spawned = Spawn({MakePin(1, 0, 2), MakePin(2, 7)});
    EXPECT_EQ(spawned.size(), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "gazableType 7 has no pin template (there are 3)"));
}

// Experience version 3.0 sends the models through migration, which rejects kind 9 before anything
// is created. That is why the valid pin 1 is missing too, unlike in the missing-template case
// above.
TEST_F(PinsTest, AMigrationErrorEndsTheSpawnBeforeAnyPin) {
    tour->toolVersion = 3.0f;
    auto spawned = Spawn({MakePin(1, 0, 2, {0, 0, 5}, 3.0f), MakePin(2, 9, 0, {0, 0, 5}, 3.0f)});
    EXPECT_TRUE(spawned.empty());
    EXPECT_TRUE(log.Contains(Log::Level::Error, "gazableType is out of range (ToolVersion 4.0) : 9"));
}

// The tour has sets 1 to 3, so target 99 cannot be found. Only the pin concerned goes; the spawn
// carries on to pin 12.
TEST_F(PinsTest, ATeleportPinWithoutDestinationDestroysItselfOnly) {
    auto spawned = Spawn({MakePin(11, 0, 99), MakePin(12, 0, 2)});
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->model.pinID, 12);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "destination video not found, destroying pin 11"));
}

// Surrounding white space is trimmed from the set name, so a name of blanks counts as empty. Index
// 1 holds set 2 and index 2 holds set 3, the targets of the two pins.
TEST_F(PinsTest, TeleportLabelsShowTheDestinationAndTheCaption) {
    tour->videoSets[1].videoName = "  Harbour \n";
    tour->videoSets[2].videoName = "   ";
    GazableModel captioned = MakePin(1, 0, 2);
    captioned.customText = " Boats ";
    auto spawned = Spawn({captioned, MakePin(2, 0, 3)});
    ASSERT_EQ(spawned.size(), 2u);
    auto* first = static_cast<PinController*>(spawned[0]);
    auto* second = static_cast<PinController*>(spawned[1]);
    EXPECT_EQ(first->labelUIText->text, "Harbour");
    // The label is shown or hidden through the parent of the text object, so that is where the
    // active flag is read.
    EXPECT_TRUE(first->labelUIText->gameObject().parent()->activeSelf());
    EXPECT_FALSE(second->labelUIText->gameObject().parent()->activeSelf()) << "a blank name hides the label";
}

// The pin acts by its own dwell timer (gaze settings 1 s): after 0.9 s nothing, after 1.1 s
// once; leaving restarts the timer.
TEST_F(PinsTest, DwellActsOnceAfterTheGazeTimeAndLeavingRestartsIt) {
    auto spawned = Spawn({MakePin(1, 0, 2)});
    ASSERT_EQ(spawned.size(), 1u);
    GazableBase& pin = *spawned[0];
    GazeUIButton& button = ButtonOf(pin);

    button.OnGazeEnter();
    engine.RunFor(0.9);
    EXPECT_FALSE(pin.GazableGotActivated());
    button.OnGazeExit();
    // The two gazes of 0.9 s add up to 1.8 s, well over the 1 s dwell. A timer that only paused on
    // exit would therefore fire during the second one.
    engine.RunFor(0.5);
    button.OnGazeEnter();
    engine.RunFor(0.9);
    EXPECT_FALSE(pin.GazableGotActivated()) << "the timer restarts on a new entry";
    EXPECT_EQ(pin.State(), GazableState::Active);
    engine.RunFor(0.2);
    EXPECT_TRUE(pin.GazableGotActivated());
    EXPECT_EQ(pin.State(), GazableState::DidStartAction);

    // 0.1 s later the destination set is asked for, exactly once.
    EXPECT_TRUE(engine.RunUntil([&] { return tour->CurrentVideoSetID() == 2; }, 10));
    EXPECT_EQ(media->PlayedVideosCounter(), 1);
    // Two more seconds would leave room for another whole dwell, so a repeated action would show
    // in the counter.
    engine.RunFor(2);
    EXPECT_EQ(media->PlayedVideosCounter(), 1);
}

TEST_F(PinsTest, AClickActsAtOnceAndASecondClickDoesNothing) {
    auto spawned = Spawn({MakePin(1, 0, 3)});
    GazableBase& pin = *spawned[0];
    GazeUIButton& button = ButtonOf(pin);
    // The click comes two frames after entry and has four more to take effect, under 0.1 s in all.
    // The 1 s dwell cannot be what activates the pin.
    button.OnGazeEnter();
    engine.RunFrames(2);
    button.OnGazeTrigger();
    // The button completes its dwell at the next frame and fires two frames later.
    EXPECT_TRUE(engine.RunUntil([&] { return pin.GazableGotActivated(); }, 4));
    // Tries both routes, through the button and straight at the pin, while the first action is
    // still waiting to change the set.
    button.OnGazeTrigger();
    pin.OnTriggerGaze();
    engine.RunFor(1);
    EXPECT_EQ(tour->CurrentVideoSetID(), 3);
    EXPECT_EQ(media->PlayedVideosCounter(), 1);
}

// The counter has to reach 3 before the spawn for the pin to start at 0.4. At 1/64 s a frame, the
// 0.1 s span takes 6.4 frames: three frames are partway, nine are past the end.
TEST_F(PinsTest, AfterThreeSetsMinifyingPinsStandSmallAndGrowWhileGazed) {
    media->SetPlayedVideosCounter(3);
    auto spawned = Spawn({MakePin(1, 0, 2)});
    auto& pin = static_cast<PinController&>(*spawned[0]);
    const Vector3 full = pin.OriginalScaleFactor();
    ExpectNear(pin.transform().localScale, {0.4f, 0.4f, 0.4f}, "minified");
    pin.OnStartGaze();
    // The span of 0.1 s: in between after a few frames, the full scale from then on.
    engine.RunFrames(3);
    EXPECT_GT(pin.transform().localScale.x, 0.4f);
    EXPECT_LT(pin.transform().localScale.x, full.x);
    engine.RunFrames(6);
    ExpectNear(pin.transform().localScale, full, "grown");
    pin.OnEndGaze();
    engine.RunFrames(9);
    ExpectNear(pin.transform().localScale, {0.4f, 0.4f, 0.4f}, "shrunk again");
}

// With a span of 0, elapsed time over span would be a division by zero. The end value must be set
// within the call itself, as no frame runs before the check.
TEST_F(PinsTest, AZeroScaleSpanJumpsToTheEndValue) {
    media->SetPlayedVideosCounter(5);
    auto spawned = Spawn({MakePin(1, 0, 2)});
    auto& pin = static_cast<PinController&>(*spawned[0]);
    pin.ScaleAnimationTimeSpan = 0;
    pin.ScalePin(true);
    ExpectNear(pin.transform().localScale, pin.OriginalScaleFactor(), "at once");
    EXPECT_TRUE(std::isfinite(pin.transform().localScale.x));
}

// Both pins are built around one shared material, and each must recolour a copy of its own.
// Otherwise gazing at one would tint the other and the template's material.
TEST_F(PinsTest, EachMeshPinOwnsItsMaterial) {
    auto shared = std::make_shared<UI::Material>("PinMaterial");
    shared->SetColor("_Color", Color::White());
    PinTemplate meshTemplate{"Mesh", [shared](SceneObject& parent) {
                                 SceneObject& o = parent.engine().CreateObject("MeshPin", &parent);
                                 // The object stays inactive until its fields are filled in, so
                                 // the pin starts up with its renderer and colours already set.
                                 o.SetActive(false);
                                 auto& renderer = o.AddComponent<UI::Renderer>();
                                 renderer.sharedMaterial = shared;
                                 auto& pin = o.AddComponent<PinMeshController>();
                                 pin.meshRenderer = &renderer;
                                 pin.passiveColor = Color::White();
                                 pin.activeColor = Color::Red();
                                 o.SetActive(true);
                                 return &o;
                             }};
    pins->pinTemplates = {meshTemplate};
    auto spawned = Spawn({MakePin(1, 0, 2), MakePin(2, 0, 3)});
    ASSERT_EQ(spawned.size(), 2u);
    auto& gazed = static_cast<PinMeshController&>(*spawned[0]);
    auto& other = static_cast<PinMeshController&>(*spawned[1]);
    engine.RunFrames(1);
    ASSERT_TRUE(gazed.Material() && other.Material());
    EXPECT_NE(gazed.Material(), other.Material());
    gazed.OnStartGaze();
    engine.RunFor(0.5);
    // Going from white to red drops green from 1 to 0, so green measures how far the blend has
    // come after half the dwell.
    EXPECT_LT(gazed.Material()->GetColor("_Color").g, 0.2f);
    EXPECT_EQ(other.Material()->GetColor("_Color"), Color::White());
    EXPECT_EQ(shared->GetColor("_Color"), Color::White());
    // This template has no label, and the pin has to work without one.
    EXPECT_EQ(gazed.labelText.Get(), nullptr);
}

TEST_F(PinsTest, AMeshPinsLabelNamesItsDestinationAndAPinToNoSetIsRemoved) {
    PinTemplate meshTemplate{"Mesh", [](SceneObject& parent) {
                                 SceneObject& o = parent.engine().CreateObject("MeshPin", &parent);
                                 o.SetActive(false);
                                 SceneObject& labelObject = parent.engine().CreateObject("Label", &o);
                                 labelObject.AddComponent<UI::RectTransform>();
                                 auto& label = labelObject.AddComponent<UI::Text>();
                                 // A text that differs from any set name, so the check below
                                 // proves the pin wrote the label.
                                 label.text = "template text";
                                 auto& pin = o.AddComponent<PinMeshController>();
                                 pin.labelText = &label;
                                 o.SetActive(true);
                                 return &o;
                             }};
    pins->pinTemplates = {meshTemplate};
    auto spawned = Spawn({MakePin(1, 0, 3), MakePin(2, 0, 42)});
    ASSERT_EQ(spawned.size(), 1u) << "the pin to a set the tour lacks destroys itself";
    auto& pin = static_cast<PinMeshController&>(*spawned[0]);
    ASSERT_NE(pin.labelText.Get(), nullptr);
    EXPECT_EQ(pin.labelText->text, "Set 3");
}

// The factor is held to 0..1 and the resulting channels too. In the last row, halfway from 0 to 4
// is 2, which is cut to 1; cutting the target to 1 first would give 0.5 instead.
TEST(GazableColourTest, BlendsStayWithinTheUnitRange) {
    struct Case {
        Color from, to;
        float factor;
        Color expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 3.0f, {1, 1, 1, 1}},   // a long frame lands on the target
        {{1, 1, 1, 1}, {0, 0, 0, 0}, -2.0f, {1, 1, 1, 1}},  // never away from it
        {{2, -1, 0.5f, 1}, {1, 0, 0.5f, 1}, 0, {1, 0, 0.5f, 1}},
        {{0, 0, 0, 0}, {4, 4, 4, 4}, 0.5f, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const Color got = GazableBase::ApproachColor(c.from, c.to, c.factor);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.g, c.expected.g);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
        EXPECT_FLOAT_EQ(got.a, c.expected.a);
    }
}

TEST_F(PinsTest, GazedPinRecoloursOnlyItself) {
    auto spawned = Spawn({MakePin(1, 0, 2), MakePin(2, 0, 3)});
    auto* gazed = spawned[0]->uiRenderer.Get();
    auto* other = spawned[1]->uiRenderer.Get();
    spawned[0]->OnStartGaze();
    // Half the dwell: the gazed pin is near its active yellow, the other untouched.
    engine.RunFor(0.5);
    EXPECT_LT(gazed->color.b, 0.2f);
    EXPECT_EQ(gazed->color.r, 1);
    // Exact equality is meant: the ungazed pin must not have started to blend at all.
    EXPECT_EQ(other->color, spawned[1]->passiveColor);
}

// Builds a template whose pin carries an animator and a fixed lock flag. The flag is captured by
// value because the builder runs later, during the spawn, when this function has long returned.
PinTemplate AnimatedTemplate(bool locked) {
    return {"Animated", [locked](SceneObject& parent) {
                SceneObject& o = parent.engine().CreateObject("AnimatedPin", &parent);
                o.SetActive(false);
                auto& animator = o.AddComponent<UI::Animator>();
                auto& pin = o.AddComponent<PinControllerWithAnimatorStates>();
                pin.animator = &animator;
                pin.videoIsLocked = locked;
                o.SetActive(true);
                return &o;
            }};
}

// The animator's "State" integer follows the pin's state: 0 for locked, 2 for locked and gazed.
// Neither a gaze of twice the dwell nor a click may activate the pin or leave set 1.
TEST_F(PinsTest, ALockedAnimatedPinNeverActs) {
    pins->pinTemplates = {AnimatedTemplate(true)};
    auto spawned = Spawn({MakePin(1, 0, 2)});
    auto& pin = static_cast<PinControllerWithAnimatorStates&>(*spawned[0]);
    engine.RunFrames(1);
    EXPECT_EQ(pin.StateId(), States::Locked);
    EXPECT_EQ(pin.animator->GetInteger("State"), 0);
    pin.OnStartGaze();
    engine.RunFor(2);
    EXPECT_EQ(pin.StateId(), States::LockedGazed);
    EXPECT_EQ(pin.animator->GetInteger("State"), 2);
    pin.OnTriggerGaze();
    engine.RunFor(1);
    EXPECT_FALSE(pin.GazableGotActivated());
    EXPECT_EQ(tour->CurrentVideoSetID(), 1);
}

TEST_F(PinsTest, AnAnimatedPinShowsItsStatesAndActsAfterTheDwell) {
    // Marks set 2, the pin's destination, as visited before the spawn. Being gazed at then takes
    // precedence over the visited look.
    tour->videoSets[1].gotVisited = true;
    pins->pinTemplates = {AnimatedTemplate(false)};
    auto spawned = Spawn({MakePin(1, 0, 2)});
    auto& pin = static_cast<PinControllerWithAnimatorStates&>(*spawned[0]);
    engine.RunFrames(1);
    EXPECT_EQ(pin.StateId(), States::Visited);
    pin.OnStartGaze();
    engine.RunFrames(1);
    EXPECT_EQ(pin.StateId(), States::Gaze);
    // Past the dwell, before the action (a tenth of a second later) changes the set and so
    // clears the pin.
    engine.RunFor(1.05);
    // One frame and 1.05 s make about 1.07 s of gaze, between the dwell's end at 1 s and the
    // action at about 1.1 s.
    EXPECT_EQ(pin.StateId(), States::Active);
    EXPECT_EQ(pin.animator->GetInteger("State"), 3);
    EXPECT_TRUE(engine.RunUntil([&] { return tour->CurrentVideoSetID() == 2; }, 10));
    EXPECT_EQ(media->PlayedVideosCounter(), 0) << "this variant leaves the counter alone";
}

TEST_F(PinsTest, GriddedControllerPicksKindAndLookAndReportsAnUnknownKind) {
    SceneObject& object = engine.CreateObject("Gridded");
    object.SetActive(false);
    auto& gridded = object.AddComponent<Player::GriddedPinsController>();
    gridded.pinsParent = pinsParent;
    gridded.toolVersion = 4.1f;
    gridded.pinsTypes = templates.byKindAndLook;
    // The scene's first controller stays the instance; this one spawns when asked directly.
    pins->gameObject().Destroy();
    engine.RunFrames(1);
    object.SetActive(true);
    GazableModel audio = MakePin(3, 1);
    audio.gazableTypeIndex = 1;
    // The models go in by hand because Spawn works through the fixture's controller, whose object
    // is destroyed by now. The audio pin's index 1 picks the look within its kind.
    tour->videoSets[0].gazableModels = {MakePin(1, 0, 2), audio, MakePin(4, 5)};
    gridded.UpdatePins();
    engine.RunFrames(2);
    // With each new pin placed first, this list runs against the spawn order: the audio pin, made
    // after the teleport pin, comes out ahead of it. Kind 5 yields a warning and no pin.
    auto spawned = LivePins();
    ASSERT_EQ(spawned.size(), 2u);
    // Each new pin goes first among its siblings.
    EXPECT_NE(dynamic_cast<Player::AudioInfoController*>(spawned[0]), nullptr);
    EXPECT_NE(dynamic_cast<PinController*>(spawned[1]), nullptr);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Failed to spawn GazableModel - Index->5<- is out of range 0-3"));
}

// An index below 0 inserts at the front, one past the end appends, and one in range replaces. The
// list goes from a to front, a; then front, a, end; then front, b, end.
TEST(PinsGridTypeTest, IndexerInsertsAppendsReplacesAndRefuses) {
    Player::PinsGridType grid;
    auto t = [](const char* name) { return PinTemplate{name, {}}; };
    grid.Add(t("a"));
    grid.Set(-1, t("front"));
    grid.Set(5, t("end"));
    grid.Set(1, t("b"));
    ASSERT_EQ(grid.Count(), 3);
    EXPECT_EQ(grid[0].name, "front");
    EXPECT_EQ(grid[1].name, "b");
    EXPECT_EQ(grid[2].name, "end");
    try {
        (void)grid[3];
        // Reached only if the read past the end fails to throw.
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Given key 3 is out of randge 0-3");
    }
    // The argument is a fresh template with the same name, so an entry is found by its name and
    // not by identity. Removing it a second time is an error, not a silent no-op.
    grid.Remove(t("b"));
    EXPECT_EQ(grid.Count(), 2);
    EXPECT_THROW(grid.Remove(t("b")), std::invalid_argument);
}

TEST_F(PinsTest, AgileControllerChoosesItsCollectionByExperienceName) {
    SceneObject& object = engine.CreateObject("Agile");
    auto& agile = object.AddComponent<Player::AgilePinsController>();
    // "Two" stands in both this list and the next and must give 0, so this list takes precedence.
    agile.StandartTupleExperiences = {"Two"};
    agile.StandartQuintetExperiences = {"Five", "Two"};
    agile.ThirdCollectionExperiences = {"Edition"};
    struct Case {
        const char* name;
        int type;
    };
    // "Other" is in no list and falls back to 1. It follows "Edition", which leaves 2 behind, so
    // the fallback has to be assigned and not merely left over.
    for (const Case& c : {Case{"Two", 0}, Case{"Five", 1}, Case{"Edition", 2}, Case{"Other", 1}}) {
        agile.SelectPinsCollectionType(c.name);
        EXPECT_EQ(agile.pinsCollectionType, c.type) << c.name;
    }
}

TEST(MapConnectionTest, ArrowPiecesFillTheDistance) {
    // Head 1, body 1, spacing 1: a whole body piece needs more than 2 of the rest, a stretched
    // last one more than 1.5, and takes the rest less the spacing.
    struct Case {
        float distance;
        std::vector<float> widths;  // body pieces, then the head
    };
    // The head is taken off first. For 4.8 that leaves 3.8: over 2, so a whole piece and its
    // spacing use 2. The remaining 1.8 is over 1.5 and gives a stretched piece of 1.8 - 1 = 0.8.
    // For 5.8 two whole pieces leave 0.8, too little for another. Below 1 the head itself shrinks,
    // as at 0.5.
    const Case cases[] = {
        {0.5f, {0.5f}}, {1, {1}}, {2.4f, {1}}, {3, {1, 1}}, {4.8f, {1, 0.8f, 1}}, {5.8f, {1, 1, 1}}, {7, {1, 1, 1, 1}},
    };
    Engine engine(std::make_unique<VirtualClock>(kPinStep));
    auto piece = [](SceneObject& parent) {
        SceneObject& o = parent.engine().CreateObject("Piece", &parent);
        o.AddComponent<UI::RectTransform>();
        return &o;
    };
    for (const auto& c : cases) {
        // Every case gets its own parent object, so pieces from earlier cases in the same engine
        // do not enter the child count.
        SceneObject& o = engine.CreateObject("Connection");
        auto& connection = o.AddComponent<MapConnectionController>();
        connection.arrowHeadTemplate = piece;
        connection.arrowBodyTemplate = piece;
        connection.Initialize(c.distance);
        ASSERT_EQ(o.children().size(), c.widths.size()) << c.distance;
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_NEAR(UI::RectOf(o.children()[i])->size().x, c.widths[i], 1e-5f) << c.distance << " #" << i;
        // A stretched piece is flattened back to the body's thickness.
        if (c.distance == 4.8f) {
            // Child 1 is the stretched piece, 0.8 wide, and 1 / 0.8 = 1.25.
            EXPECT_NEAR(o.children()[1]->transform.localScale.y, 1.25f, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace Lumo::Testing
