/*
 * Exercises the experience model in memory: how an Experience finds its current, next and previous
 * set from an id, how a VideoSet is built, visited and searched for pins, and how a pin is set up
 * and moved. Navigation tests build their data with WithSets, which fixes the ids, and compare
 * through IdOf, which turns a null set into a number. The distance tests depend on static values
 * of ToolRuntime, so they share a fixture that puts those values back after each test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "content/Experience.h"
#include "content/RandomId.h"
#include "content/ToolRuntime.h"

namespace {

using Lumo::Experience;
using Lumo::Vector3;
using Lumo::VideoSet;

// The constructor draws a random id, so the wanted one is assigned afterwards. Ids go in as given,
// repeats and negatives included, and the sets keep that order.
Experience WithSets(std::vector<std::int32_t> ids) {
    Experience experience;
    for (auto id : ids) {
        VideoSet set("set " + std::to_string(id), "https://store/videos/" + std::to_string(id) + ".mp4");
        set.videoID = id;
        experience.videoSets.push_back(set);
    }
    return experience;
}

// -999 marks a null set. No case uses it as an id, so a missing set can't pass for an expected
// one.
std::int32_t IdOf(const VideoSet* set) {
    return set ? set->videoID : -999;
}

// The version is compared with the float 4.1f, because the double 4.1 is a different number and
// would not be equal. Id 0 is current before LoadSet has been called.
TEST(ExperienceModelTest, NewExperiencesHaveTheDocumentedDefaults) {
    Experience unnamed;
    EXPECT_EQ(unnamed.name, "experience");
    EXPECT_EQ(unnamed.toolVersion, 4.1f);
    EXPECT_EQ(unnamed.platformID, 0);
    EXPECT_EQ(unnamed.iconPathType, 0);
    EXPECT_TRUE(unnamed.videoSets.empty());
    EXPECT_EQ(unnamed.CurrentVideoSetID(), 0);
    Experience named("Harbour");
    EXPECT_EQ(named.name, "Harbour");
    EXPECT_EQ(named.toolVersion, 4.1f);
}

TEST(ExperienceModelTest, NavigationFollowsTheCurrentId) {
    struct Case {
        std::vector<std::int32_t> sets;
        std::int32_t load;  // argument of LoadSet
        std::int32_t current, next, previous;
    };
    const Case cases[] = {
        {{10, 20, 30}, 10, 10, 20, 30},
        {{10, 20, 30}, 20, 20, 30, 10},
        {{10, 20, 30}, 30, 30, 10, 20},
        // An id that matches no set: the first is current, next is the first, previous the last.
        {{10, 20, 30}, 99, 10, 10, 30},
        {{10, 20, 30}, -1, 10, 20, 30},
        {{42}, 42, 42, 42, 42},
        {{42}, 7, 42, 42, 42},
        // Duplicate ids: the first set with the id counts.
        {{10, 20, 20}, 20, 20, 20, 10},
    };
    // Both directions wrap around: loading 30 gives 10 as next, and loading 10 gives 30 as
    // previous. In the duplicate row the id 20 is found at index 1, so next is the second 20 at
    // index 2 and previous is 10; had the last match counted, next would be 10 and previous 20.
    for (const auto& c : cases) {
        // A new experience for each case keeps the id loaded by one case out of the next.
        Experience experience = WithSets(c.sets);
        experience.LoadSet(c.load);
        EXPECT_EQ(IdOf(experience.CurrentSet()), c.current) << "load " << c.load;
        EXPECT_EQ(IdOf(experience.NextSet()), c.next) << "load " << c.load;
        EXPECT_EQ(IdOf(experience.PreviousSet()), c.previous) << "load " << c.load;
    }
}

// Set ids can be negative, but -1 is a request for the first set and not a lookup. Loading 7 first
// shows that -1 really changes the current set.
TEST(ExperienceModelTest, LoadSetMinusOneMakesTheFirstSetCurrent) {
    Experience experience = WithSets({-5, 6, 7});
    experience.LoadSet(7);
    experience.LoadSet(-1);
    EXPECT_EQ(experience.CurrentVideoSetID(), -5);
    // Comparing addresses shows that the result points at the element of videoSets itself, not at
    // a copy.
    EXPECT_EQ(experience.CurrentSet(), &experience.videoSets[0]);
}

// With no sets, pointer lookups answer null and the index lookup answers -1. Id 0 is looked up
// because it is also the default current id, which must not count as a match.
TEST(ExperienceModelTest, AnExperienceWithoutSetsHasNoCurrentNextOrPreviousSet) {
    Experience experience;
    experience.LoadSet(-1);
    EXPECT_EQ(experience.CurrentSet(), nullptr);
    EXPECT_EQ(experience.NextSet(), nullptr);
    EXPECT_EQ(experience.PreviousSet(), nullptr);
    EXPECT_EQ(experience.GetVideoWithID(0), nullptr);
    EXPECT_EQ(experience.GetVideoIndexWithID(0), -1);
}

// The id 20 sits at indexes 1 and 2, and both lookups settle on index 1.
TEST(ExperienceModelTest, SetsAreFoundById) {
    Experience experience = WithSets({10, 20, 20});
    EXPECT_EQ(experience.GetVideoIndexWithID(20), 1);
    EXPECT_EQ(experience.GetVideoIndexWithID(10), 0);
    EXPECT_EQ(experience.GetVideoIndexWithID(30), -1);
    EXPECT_EQ(experience.GetVideoWithID(20), &experience.videoSets[1]);
    EXPECT_EQ(experience.GetVideoWithID(30), nullptr);
}

// The default rotation has four zero components, so it is not the identity rotation. The id is a
// fixed 0 here, unlike in the constructor that takes a name.
TEST(VideoSetTest, TheReadersConstructorHasTheDocumentedDefaults) {
    VideoSet set;
    EXPECT_EQ(set.videoName, "video");
    EXPECT_EQ(set.videoID, 0);
    EXPECT_EQ(set.cameraRotation, (Lumo::Quaternion{0, 0, 0, 0}));
    EXPECT_TRUE(set.pinInfos.empty());
    EXPECT_TRUE(set.gazableModels.empty());
    EXPECT_TRUE(set.onlineVideoURL.empty());
    EXPECT_TRUE(set.onlineAccompanimentURL.empty());
    EXPECT_TRUE(set.toolVideoPath.empty());
    EXPECT_TRUE(set.toolScreenshotPath.empty());
    EXPECT_FALSE(set.gotVisited || set.isPlayingAltVideo || set.lowerMusic);
    EXPECT_EQ(set.VisitsCounter, 0);
}

TEST(VideoSetTest, ANewSetHasARandomIdAndItsPinsInBothLists) {
    GazableModel pin;
    pin.pinID = 5;
    VideoSet set("Hall", "https://store/videos/hall.mp4", {pin});
    EXPECT_EQ(set.videoName, "Hall");
    EXPECT_EQ(set.onlineVideoURL, "https://store/videos/hall.mp4");
    ASSERT_EQ(set.gazableModels.size(), 1u);
    EXPECT_EQ(set.pinInfos, set.gazableModels);
    EXPECT_EQ(set.pinSetYRotation, 0);
    EXPECT_FALSE(set.gotVisited || set.lowerMusic);
    EXPECT_TRUE(set.onlineAccompanimentURL.empty() && set.toolVideoPath.empty() &&
                set.toolScreenshotPath.empty());

    // The std::set drops repeats, so its size is the number of different ids. A constant id would
    // give 1, while asking for more than 40 of 50 leaves room for chance repeats.
    std::set<std::int32_t> ids;
    for (int i = 0; i < 50; ++i) ids.insert(VideoSet("s", "u").videoID);
    EXPECT_GT(ids.size(), 40u) << "ids are not random";
}

// The flags add up over the draws, so one id on each side of zero is enough.
TEST(VideoSetTest, RandomIdsCoverTheRangeButNeverItsLargestValue) {
    bool negative = false, positive = false;
    for (int i = 0; i < 2000; ++i) {
        std::int32_t id = Lumo::RandomId();
        EXPECT_NE(id, std::numeric_limits<std::int32_t>::max());
        negative |= id < 0;
        positive |= id > 0;
    }
    EXPECT_TRUE(negative && positive);
}

// Two pins share id 2 and only customText tells them apart. Removal takes the first match, which
// moves the other one to index 1, and answers false when nothing matches.
TEST(VideoSetTest, PinsAreFoundAndRemovedByIdInGazableModelsOnly) {
    GazableModel a, b, c;
    a.pinID = 1;
    b.pinID = 2;
    c.pinID = 2;
    c.customText = "second with id 2";
    VideoSet set("Hall", "u", {a, b, c});
    EXPECT_EQ(set.GetGazableModelWithID(2), &set.gazableModels[1]);
    EXPECT_EQ(set.GetGazableModelWithID(3), nullptr);
    EXPECT_TRUE(set.RemoveGazableModelWithID(2));
    ASSERT_EQ(set.gazableModels.size(), 2u);
    EXPECT_EQ(set.gazableModels[1].customText, "second with id 2");
    EXPECT_FALSE(set.RemoveGazableModelWithID(3));
    EXPECT_EQ(set.gazableModels.size(), 2u);
}

// Two activations and one deactivation leave the counter at 2 and gotVisited set, so deactivating
// takes back neither.
TEST(VideoSetTest, ActivatingCountsVisitsAndTheAltFlagPicksTheUrl) {
    VideoSet set("Hall", "https://store/main.mp4");
    set.onlineAltVideoURL = "https://store/alt.mp4";
    set.ActivateSet();
    set.ActivateSet();
    set.DeactivateSet();
    EXPECT_TRUE(set.gotVisited);
    EXPECT_EQ(set.VisitsCounter, 2);
    EXPECT_EQ(set.ActiveURL(), "https://store/main.mp4");
    set.isPlayingAltVideo = true;
    EXPECT_EQ(set.ActiveURL(), "https://store/alt.mp4");
}

TEST(GazableModelTest, SetupGazableTruncatesThePositionToFourDecimals) {
    struct Case {
        float in, out;
    };
    // The cut is toward zero: rounding would turn 1.23456789 into 1.2346, and rounding down would
    // turn -1.23456789 into -1.2346.
    const Case cases[] = {
        {1.23456789f, 1.2345f}, {-0.00009f, 0.0f}, {-1.23456789f, -1.2345f}, {69.99999f, 69.9999f},
        {0.0f, 0.0f},           {-70.0f, -70.0f},  {0.00015f, 0.0001f},
    };
    for (const auto& c : cases) {
        GazableModel pin;
        pin.SetupGazable({c.in, c.in, c.in}, 77, 1, 2, 4.1f);
        // Floating-point equality treats 0 and -0 as the same, which is why the sign needs the
        // separate check that follows.
        EXPECT_EQ(pin.initialPosition, (Vector3{c.out, c.out, c.out})) << c.in;
        // A truncated -0.00009 is 0, not -0, so the file says "0".
        EXPECT_EQ(std::signbit(pin.initialPosition.x), std::signbit(c.out)) << c.in;
    }
    // Each component is cut on its own: here one is shortened, one is already whole and one falls
    // to zero.
    GazableModel pin;
    pin.SetupGazable({1.23456789f, 5, -0.00009f}, 77, 1, 2, 4.1f);
    EXPECT_EQ(pin.initialPosition, (Vector3{1.2345f, 5, 0}));
    EXPECT_EQ(pin.targetId(), 77);
    EXPECT_EQ(pin.gazableType, 1);
    EXPECT_EQ(pin.gazableTypeIndex, 2);
    EXPECT_EQ(pin.toolVersion, 4.1f);
    GazableModel other;
    other.SetupGazable({}, 0, 0, 0, 4.1f);
    EXPECT_NE(pin.id(), other.id()) << "pin ids are drawn at random";
    pin.SetId(9);
    pin.SetTargetId(10);
    EXPECT_EQ(pin.pinID, 9);
    EXPECT_EQ(pin.transitionToID, 10);
}

class UpdatePinDistancesTest : public ::testing::Test {
protected:
    // The values are static and outlive a test. Restoring them here also works when an assertion
    // has ended the test early.
    void TearDown() override {
        Lumo::ToolRuntime::isRunning = false;
        Lumo::ToolRuntime::pinToolDistance = 70;
        Lumo::ToolRuntime::pinsToolVersion = 4.1f;
    }

    // The first pin lies at distance 5, since 3, 4 and 5 form a right triangle, which makes scaled
    // results easy to work out. The second keeps its default position, which is the origin and
    // gives no direction.
    static Experience WithPins() {
        GazableModel far, zero;
        far.initialPosition = {0, 3, 4};
        far.toolVersion = 1;
        Experience experience;
        experience.videoSets.push_back(VideoSet("a", "u", {far, zero}));
        return experience;
    }
};

TEST_F(UpdatePinDistancesTest, OutsideTheToolNothingChanges) {
    Experience experience = WithPins();
    const Experience before = experience;
    experience.UpdatePinDistances();
    EXPECT_EQ(experience, before);
}

// Moving from distance 5 to 50 multiplies by 10, so (0, 3, 4) becomes (0, 30, 40). The version is
// written to both pins, even to the one that can't move.
TEST_F(UpdatePinDistancesTest, InTheToolPinsMoveToTheToolDistanceAndVersion) {
    Lumo::ToolRuntime::isRunning = true;
    Lumo::ToolRuntime::pinToolDistance = 50;
    Lumo::ToolRuntime::pinsToolVersion = 4.2f;
    Experience experience = WithPins();
    experience.UpdatePinDistances();
    const auto& pins = experience.videoSets[0].gazableModels;
    EXPECT_FLOAT_EQ(pins[0].initialPosition.y, 30);
    EXPECT_FLOAT_EQ(pins[0].initialPosition.z, 40);
    EXPECT_EQ(pins[0].toolVersion, 4.2f);
    // A pin without a direction stays where it is.
    EXPECT_EQ(pins[1].initialPosition, (Vector3{0, 0, 0}));
    EXPECT_EQ(pins[1].toolVersion, 4.2f);
}

}  // namespace
