// Per-experience behaviours in the player scene on the virtual clock: special objects by
// experience name, videos that cycle or go home at their end, the custom events and the
// callbacks that go back to the home set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayerBehaviours.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "player/behaviours/CustomBehaviourController.h"
#include "player/behaviours/CustomEventCallbacks.h"
#include "player/behaviours/CustomEvents.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

using CustomBehaviours::CustomBehaviourController;
using CustomBehaviours::DependendExperiences;
using Player::CustomEventForExperience;
using Player::CustomEventForExperienceVideoSetEmissionController;
using Player::CustomEventForVideoSet;
using Player::CustomEventForVideoSetRecognitionType;
using Strings = std::vector<std::string>;

// Long enough that a set is still playing when its UI has come back on.
constexpr double kVideoLength = 3;

class BehavioursTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        settings.isLooping = false;
        Headless::HeadlessMedia::SetDefaultVideo({.prepareSeconds = 0.1, .length = kVideoLength});
    }

    CustomBehaviourController& Behaviours() { return *scene.behaviours.behaviours; }

    // Loads the cached tour at that path, as an experience pin would, and waits for its first set.
    void Open(const std::string& path, const std::string& name) {
        scene.main->LoadExperience(path);
        ASSERT_TRUE(engine->RunUntil(
            [&] { return scene.media->currentExperience && scene.media->currentExperience->name == name; }, 64 * 5));
        WaitForUi();
    }

    // The ids of the sets that start playing within that much game time.
    std::vector<int> SetsPlayedWithin(double seconds) {
        std::vector<int> ids;
        auto token = scene.media->onVideoSetChanged.Add([&](VideoSet& set) { ids.push_back(set.videoID); });
        engine->RunFor(seconds);
        scene.media->onVideoSetChanged.Remove(token);
        return ids;
    }
};

TEST_F(BehavioursTest, SpecialObjectsShowForTheirExperiencesOnly) {
    CacheTour(MakeTour(1, "b"), "b");
    settings.experienceBehaviours = {{"A's extras", {"a", "Tour"}, false, ""}};
    StartOn(MakeTour(1, "Elsewhere"));
    SceneObject& hidden = engine->CreateObject("Hidden extra");
    hidden.SetActive(false);
    SceneObject& shown = engine->CreateObject("Shown extra");
    Behaviours().experienceDependencies[0].specialObjects = {&hidden, nullptr, &shown};

    EXPECT_FALSE(Behaviours().experienceDependencies[0].IsActivated());

    Experience a = MakeTour(1, "Tour");
    CacheTour(a, "Tour");
    Open("Tour", "Tour");
    EXPECT_TRUE(hidden.activeSelf());
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_TRUE(Behaviours().experienceDependencies[0].IsActivated());

    Open("b", "b");
    EXPECT_FALSE(hidden.activeSelf()) << "back to its state before";
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(Behaviours().experienceDependencies[0].IsActivated());
}

TEST_F(BehavioursTest, OnlyTheFirstMatchingEntryIsActivated) {
    settings.experienceBehaviours = {{"first", {"Tour"}, false, ""}, {"second", {"Tour"}, false, ""}};
    StartOn(MakeTour(1));
    EXPECT_TRUE(Behaviours().experienceDependencies[0].IsActivated());
    EXPECT_FALSE(Behaviours().experienceDependencies[1].IsActivated());
}

// The videos of a cycling tour move on at their end, round and round; each handler is added once.
TEST_F(BehavioursTest, VideosCycleThroughTheSets) {
    settings.experienceBehaviours = {{"loop", {"Tour"}, true, ""}};
    StartOn(MakeTour(3));
    ASSERT_EQ(Current().videoID, 1);
    const std::vector<int> played = SetsPlayedWithin(4 * (kVideoLength + 2));
    ASSERT_GE(played.size(), 4u);
    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 4), (std::vector<int>{2, 3, 1, 2}));
}

// At the end of the video the home experience loads, and there nothing more happens at the end.
TEST_F(BehavioursTest, PlaybackReturnsHomeAtTheEnd) {
    CacheTour(MakeTour(2, "Home"), "Home");
    settings.experienceBehaviours = {{"to home", {"Tour"}, false, "Home"}};
    StartOn(MakeTour(2));
    ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience->name == "Home"; }, 64 * 10));
    WaitForUi();
    EXPECT_EQ(Current().videoID, 1);
    EXPECT_TRUE(SetsPlayedWithin(3 * kVideoLength).empty()) << "Home is no entry's experience";
    EXPECT_EQ(scene.media->currentExperience->name, "Home");
}

// The handler goes by the token it got, though the flags changed since it was added.
TEST_F(BehavioursTest, HandlersAreRemovedByTheirTokenWhateverTheFlagsSay) {
    struct Case {
        const char* name;
        bool cycle;
        std::string home;
    };
    Build();
    Media::VideoPlayer& player = *scene.video;
    for (const Case& c : {Case{"cycling", true, ""}, Case{"going home", false, "Home"}}) {
        SCOPED_TRACE(c.name);
        DependendExperiences entry;
        entry.autoCycleVideos = c.cycle;
        entry.autoGoHome = {!c.home.empty(), c.home};
        const size_t before = player.loopPointReached.ListenerCount();
        entry.ActivateDependencies(&player);
        entry.ActivateDependencies(&player);
        EXPECT_EQ(player.loopPointReached.ListenerCount(), before + 1);
        entry.autoCycleVideos = !entry.autoCycleVideos;
        entry.autoGoHome = {!entry.autoGoHome.IsOn(), "Elsewhere"};
        entry.DeactivateDependencies(&player);
        EXPECT_EQ(player.loopPointReached.ListenerCount(), before);
        EXPECT_FALSE(entry.IsActivated());
    }
}

TEST(AutoGoHomeTest, IsOnNeedsTheFlagAndAHome) {
    EXPECT_FALSE(CustomBehaviours::AutoGoHome().IsOn());
    EXPECT_FALSE(CustomBehaviours::AutoGoHome(true, "").IsOn());
    EXPECT_FALSE(CustomBehaviours::AutoGoHome(false, "h").IsOn());
    EXPECT_TRUE(CustomBehaviours::AutoGoHome(true, "h").IsOn());
    EXPECT_EQ(CustomBehaviours::AutoGoHome(true, "h").Home(), "h");
}

// Each recognition type on the sets of a three-set tour; the entry looks for index 2, name
// "S2" and id 77 (the first set's id).
TEST(CustomEventForVideoSetTest, RecognitionTypes) {
    using T = CustomEventForVideoSetRecognitionType;
    Experience tour = MakeTour(3);
    tour.videoSets[0].videoID = 77;
    struct Case {
        T type;
        std::vector<bool> detectedPerSet;
    };
    const std::vector<Case> cases = {
        {T::Index, {false, false, true}},          {T::Name, {false, true, false}},
        {T::ID, {true, false, false}},             {T::indexOrName, {false, true, true}},
        {T::IndexOrID, {true, false, true}},       {T::NameOrId, {true, true, false}},
        {T::IndexOrNameOrId, {true, true, true}},  {static_cast<T>(42), {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        CustomEventForVideoSet entry;
        entry.recognitionType = c.type;
        entry.videoSetIndex = 2;
        entry.videoSetName = "S2";
        entry.videoSetID = 77;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(entry.CheckLoadedVideoSet(tour.videoSets[static_cast<size_t>(i)], i),
                      c.detectedPerSet[static_cast<size_t>(i)])
                << "set " << i;
        }
    }
}

// The events in the scene: discovered once however often the experience loads, its sets while
// it is discovered, lost when another experience loads.
TEST_F(BehavioursTest, CustomEventsFollowTheLoadedExperienceAndSet) {
    CacheTour(MakeTour(2, "Other"), "Other");
    Build();
    engine->Frame();
    Strings raised;
    CustomEventForExperience tour;
    tour.experienceName = "Tour";
    tour.OnExperienceDiscoveredEvent.Add([&] { raised.push_back("Tour discovered"); });
    tour.OnExperienceLostEvent.Add([&] { raised.push_back("Tour lost"); });
    CustomEventForVideoSet second;
    second.recognitionType = CustomEventForVideoSetRecognitionType::ID;
    second.videoSetID = 2;
    second.OnVideoSetDiscoveredEvent.Add([&] { raised.push_back("set 2 discovered"); });
    second.OnVideoSetLostEvent.Add([&] { raised.push_back("set 2 lost"); });
    tour.videoSetsToDetect = {second};
    scene.behaviours.events->customEvents = {tour};
    CacheTour(MakeTour(3));

    Open("Tour", "Tour");
    Open("Tour", "Tour");
    scene.media->LoadSet(2, true);
    WaitForUi();
    scene.media->LoadSet(3, true);
    WaitForUi();
    scene.media->LoadSet(2, true);
    WaitForUi();
    Open("Other", "Other");
    // Other's second set has id 2 too, but Tour is lost: its set entries keep their state.
    scene.media->LoadSet(2, true);
    WaitForUi();

    EXPECT_EQ(raised, (Strings{"Tour discovered", "set 2 discovered", "set 2 lost", "set 2 discovered", "Tour lost"}));
}

TEST_F(BehavioursTest, EmitterWarnsOfAnEmptyNameAndAMissingSet) {
    Build();
    engine->Frame();
    log.Clear();
    scene.behaviours.events->CheckLoadedExperienceName("");
    scene.behaviours.events->CheckLoadedVideoSet(nullptr);
    EXPECT_EQ(log.Messages(Log::Level::Warning),
              (Strings{"CustomEventForExperienceVideoSetController->CheckLoadedExperienceName(null or emptry)",
                       "CustomEventForExperienceVideoSetController->CheckLoadedVideoSet(null)"}));
    EXPECT_EQ(CustomEventForExperienceVideoSetEmissionController::instance(), scene.behaviours.events);
}

TEST(EmissionControllerTest, IndexOfASetIsFoundByItsIdAndMinusOneOtherwise) {
    Experience tour = MakeTour(3);
    VideoSet stranger("X", "");
    stranger.videoID = 99;
    VideoSet sameId("copy", "");
    sameId.videoID = 3;
    EXPECT_EQ(CustomEventForExperienceVideoSetEmissionController::getLoadedVideoSetIndexInCurrentExperience(&tour, &sameId), 2);
    EXPECT_EQ(CustomEventForExperienceVideoSetEmissionController::getLoadedVideoSetIndexInCurrentExperience(&tour, &stranger), -1);
    EXPECT_EQ(CustomEventForExperienceVideoSetEmissionController::getLoadedVideoSetIndexInCurrentExperience(nullptr, &sameId), -1);
    EXPECT_EQ(CustomEventForExperienceVideoSetEmissionController::getLoadedVideoSetIndexInCurrentExperience(&tour, nullptr), -1);
}

// Two adds return home twice at the end; a remove takes one back; the rest go with the component.
TEST_F(BehavioursTest, GoToHomeOnVideoEndIsAddedAndRemovedOneAtATime) {
    settings.HomeVideoSetName = "S1";
    StartOn(MakeTour(3));
    scene.media->LoadSet(3, true);
    WaitForUi();
    Event<>& ends = scene.media->GenericVideoPlayerOnVideoEndDelegate;
    const size_t before = ends.ListenerCount();
    Player::CustomEventCallbacks& callbacks = *scene.behaviours.callbacks;
    callbacks.AddGoToHomeOnVideoEnd();
    callbacks.AddGoToHomeOnVideoEnd();
    EXPECT_EQ(ends.ListenerCount(), before + 2);
    callbacks.RemoveGoToHomeOnVideoEnd();
    EXPECT_EQ(ends.ListenerCount(), before + 1);

    EXPECT_EQ(SetsPlayedWithin(kVideoLength + 1), std::vector<int>{1}) << "home at the end of set 3";

    engine->DestroyComponent(callbacks);
    engine->Frame();
    EXPECT_EQ(ends.ListenerCount(), before);
}

}  // namespace
}  // namespace Lumo::Testing
