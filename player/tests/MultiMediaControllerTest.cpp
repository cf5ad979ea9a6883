/*
 * Drives the built player scene frame by frame against the headless media backend and checks what
 * a set change does to the video, the interface, the music, the log and the visit counters. Tests
 * prepare settings, cached files and video behaviour first, then start a tour and act through the
 * media controller, reading the results from the scene, the engine clock and the log. Listeners
 * see only what happens after they are added, so where a test adds one relative to the start of
 * the tour matters. Later fixtures build on the first one to cover overlapping changes and the
 * places a tour may name for its videos. Tests that loop over cases reset the input and then the
 * engine before building the next scene.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "delivery/TourLocations.h"
#include "platform/io/FileUrl.h"

#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Material.h"
#include "platform/ui/Renderer.h"
#include "player/MusicPlayer.h"
#include "player/SFX.h"
#include "player/StatusTextView.h"
#include "player/VideoDimmer.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

// Shortcuts shared by the tests and by the two fixtures derived from it further down. They look
// things up in the current scene on each call, so they need a built scene and stay usable after a
// test has rebuilt it.
class MultiMediaControllerTest : public PlayerTest {
protected:
    // Frames until the video plays; returns the frame count at which it started.
    std::int64_t RunUntilPlaying() {
        // The bound of 640 makes a video that never starts fail the test instead of hanging it.
        // EXPECT does not leave the function, so after such a failure the returned count is merely
        // the frame at which waiting ended.
        EXPECT_TRUE(engine->RunUntil([&] { return scene.video->isPlaying(); }, 640));
        return Time().frameCount;
    }
    float UiAlpha() const { return scene.playerUi->alpha; }
    // Both lookups are dereferenced unchecked: a scene without a "Music" object or without its
    // source crashes here rather than failing an expectation.
    Media::AudioSource& MusicSource() { return *engine->Find("Music")->GetComponent<Media::AudioSource>(); }
};

// Pins the exact frame of every step. With the request in frame 100, the old video stops in frame
// 101 and the new set is announced in frame 102. The fade is then counted from the frame in which
// playback began, not from the request.
TEST_F(MultiMediaControllerTest, SetChangeRunsItsStepsInFrameOrder) {
    StartOn(MakeTour(3));
    SceneObject* indicator = scene.loadingIndicator;
    ASSERT_NE(indicator, nullptr);
    // Zero stands for "not announced yet", which the check after the first frame relies on.
    std::int64_t changedAt = 0;
    // Added once set 1 is already running; its announcement would otherwise fail the expectation
    // of id 2.
    scene.media->onVideoSetChanged.Add([&](VideoSet& set) {
        changedAt = Time().frameCount;
        EXPECT_EQ(set.videoID, 2);
    });

    const std::int64_t requested = Time().frameCount;
    scene.media->LoadNextSet();
    EXPECT_TRUE(indicator->activeSelf());
    EXPECT_TRUE(scene.video->isPlaying());  // stopped only at the end of the next frame

    engine->Frame();  // end of frame: stop
    EXPECT_FALSE(scene.video->isPlaying());
    EXPECT_EQ(changedAt, 0);

    engine->Frame();  // end of frame: source chosen, announced, prepared, UI off
    EXPECT_EQ(changedAt, requested + 2);
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s2.mp4");
    auto* dimmer = engine->Find("VideoSphere")->GetComponent<VideoDimmer>();
    EXPECT_EQ(dimmer->curDimLevel, VideoDimLevel::black);
    EXPECT_EQ(UiAlpha(), 0.0f);
    EXPECT_FALSE(scene.playerUi->interactable);

    // Preparation takes a number of frames this test does not fix, so the later frame checks are
    // relative to this value.
    const std::int64_t played = RunUntilPlaying();
    EXPECT_TRUE(log.Contains(Log::Level::Info, "VIDEO: First Frame Ready"));
    EXPECT_FALSE(indicator->activeSelf());
    EXPECT_EQ(Current().VisitsCounter, 1);
    EXPECT_TRUE(Current().gotVisited);
    EXPECT_EQ(dimmer->curDimLevel, VideoDimLevel::lit);
    EXPECT_EQ(engine->Find("ExperienceTitle")->GetComponent<UI::Text>()->text, "S2");
    EXPECT_EQ(engine->Find("NextTitle")->GetComponent<UI::Text>()->text, "S3");
    EXPECT_EQ(engine->Find("PreviousTitle")->GetComponent<UI::Text>()->text, "S1");

    // The fade starts uiTurnOnDelayTime (32 frames) after playback and takes transitionTime
    // (32 frames), one step per frame.
    bool turnedOn = false;
    scene.media->OnTurnOnUi.Add([&] { turnedOn = true; });
    // The last pass runs frame played + 32 and still expects 0, so the first visible step belongs
    // to frame played + 33.
    while (Time().frameCount < played + 32) {
        engine->Frame();
        EXPECT_EQ(UiAlpha(), 0.0f) << "frame " << Time().frameCount - played;
    }
    engine->Frame();
    EXPECT_FLOAT_EQ(UiAlpha(), 1.0f / 32);
    // One step is done, and 15 more make 16 of 32 at frame played + 48, hence 0.5. The next 15
    // give 31/32 at played + 63, just short of full, and the single frame after that completes the
    // fade and fires OnTurnOnUi.
    engine->RunFrames(15);
    EXPECT_FLOAT_EQ(UiAlpha(), 0.5f);
    engine->RunFrames(15);
    EXPECT_LT(UiAlpha(), 1.0f);
    EXPECT_FALSE(turnedOn);
    engine->Frame();
    EXPECT_EQ(Time().frameCount, played + 64);
    EXPECT_FLOAT_EQ(UiAlpha(), 1.0f);
    EXPECT_TRUE(turnedOn);
    EXPECT_TRUE(scene.playerUi->interactable);
    EXPECT_TRUE(scene.playerUi->blocksRaycasts);
}

// The two-frame delay of a change exists only to stop a playing video. On the first set the
// announcement and the preparation therefore fall into the frame in which the experience loaded.
TEST_F(MultiMediaControllerTest, TheFirstSetIsAskedForInTheFrameItsExperienceLoaded) {
    // Nothing plays yet, so there is nothing to stop and no frame to wait for.
    CacheTour(MakeTour(3));
    Build();
    engine->Frame();
    // Both start at -1, so they would compare equal if neither event came. The ASSERT on loadedAt
    // rules that out before they are compared.
    std::int64_t loadedAt = -1, changedAt = -1;
    scene.main->onExperienceLoaded.Add([&](const std::string&) { loadedAt = Time().frameCount; });
    scene.media->onVideoSetChanged.Add([&](VideoSet&) { changedAt = Time().frameCount; });
    scene.main->StartApp("Tour");
    ASSERT_TRUE(engine->RunUntil([&] { return loadedAt >= 0; }, 10));
    EXPECT_EQ(changedAt, loadedAt);
    EXPECT_TRUE(scene.video->hasSource()) << "prepared in the same frame";
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s1.mp4");
    EXPECT_TRUE(scene.loadingIndicator->activeSelf());
    RunUntilPlaying();
    EXPECT_FALSE(scene.loadingIndicator->activeSelf());

    // A later change still stops what plays first, at the end of the next frame.
    const std::int64_t requested = Time().frameCount;
    scene.media->LoadNextSet();
    EXPECT_TRUE(scene.video->isPlaying());
    engine->Frame();
    EXPECT_FALSE(scene.video->isPlaying());
    engine->Frame();
    // The listener added before the start is still attached and has overwritten changedAt with the
    // frame of the second announcement.
    EXPECT_EQ(changedAt, requested + 2);
}

// Going back from set 1 of 3 leads to set 3, and going on from there leads to set 1 again. Its
// counter is 2 because the start of the tour was its first visit.
TEST_F(MultiMediaControllerTest, NextAndPreviousWrapAtTheEnds) {
    StartOn(MakeTour(3));
    scene.media->LoadPrevSet();
    WaitForUi();
    EXPECT_EQ(Current().videoID, 3);
    scene.media->LoadNextSet();
    WaitForUi();
    EXPECT_EQ(Current().videoID, 1);
    EXPECT_EQ(Current().VisitsCounter, 2);
}

// The same call goes both ways: which video is shown is kept in the set's isPlayingAltVideo, and
// each call flips it.
TEST_F(MultiMediaControllerTest, AltSwitchesBetweenTheTwoVideosOfASet) {
    StartOn(MakeTour(2));
    scene.media->LoadAltSet();
    WaitForUi();
    EXPECT_TRUE(Current().isPlayingAltVideo);
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s1-alt.mp4");
    scene.media->LoadAltSet();
    WaitForUi();
    EXPECT_FALSE(Current().isPlayingAltVideo);
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s1.mp4");
}

// Set 1 of the test tour has an alternative video and set 2 has none, so one step forward must
// hide the button.
TEST_F(MultiMediaControllerTest, SeasonSwitchShowsOnlyForSetsWithAnAlternative) {
    StartOn(MakeTour(2));
    SceneObject* seasonSwitch = scene.media->seasonSwitchButton.Get();
    EXPECT_TRUE(seasonSwitch->activeSelf());
    scene.media->LoadNextSet();
    WaitForUi();
    EXPECT_FALSE(seasonSwitch->activeSelf());
}

TEST_F(MultiMediaControllerTest, MusicIsLoweredForSetsThatAskForIt) {
    Experience tour = MakeTour(3);
    // Index 1 is the set with id 2. Its neighbours leave the flag unset, which shows the volume
    // going down on entry and coming back on leaving.
    tour.videoSets[1].lowerMusic = true;
    StartOn(tour);
    EXPECT_FLOAT_EQ(MusicSource().volume, 1.0f);
    scene.media->LoadNextSet();
    WaitForUi();
    EXPECT_FLOAT_EQ(MusicSource().volume, 0.1f);
    scene.media->LoadNextSet();
    WaitForUi();
    EXPECT_FLOAT_EQ(MusicSource().volume, 1.0f);
}

// The fade must not depend on the video running: without autoplay the video is only prepared and
// held, and the viewer still needs the controls.
TEST_F(MultiMediaControllerTest, WithoutAutoPlayTheFirstFrameStaysStillAndTheUiStillFadesIn) {
    StartOn(MakeTour(3));
    scene.media->LoadSet(3, false);
    WaitForUi();
    EXPECT_EQ(Current().videoID, 3);
    EXPECT_FALSE(scene.video->isPlaying());
    EXPECT_TRUE(scene.video->isPaused());
    const double held = scene.video->time();
    engine->RunFor(1);
    // Compared exactly on purpose: a paused video may not advance at all during the second that
    // passes.
    EXPECT_EQ(scene.video->time(), held);
    EXPECT_FLOAT_EQ(UiAlpha(), 1.0f);
}

// The same cached file is present in both cases, so only useOnline decides between the online URL
// and the prefixed cache path. The last part covers a set with no cached copy.
TEST_F(MultiMediaControllerTest, SourceFollowsUseOnlineAndTheCache) {
    const std::string cachedVideo = Cache::CacheUtils::OnlineUrlToCachePath("http://store.test/videos/s1.mp4", false);
    // The content is filler; the choice of source needs the file to exist. Write takes a path
    // below the test folder, so the full cache path is made relative first.
    dir.Write(std::filesystem::relative(cachedVideo, dir.Path()).string(), std::string(64, 'v'));
    struct Case {
        bool useOnline;
        std::string expected;
    };
    for (const Case& c : {Case{true, "http://store.test/videos/s1.mp4"},
                          Case{false, Cache::CacheUtils::AddPrefix(cachedVideo)}}) {
        SCOPED_TRACE(c.useOnline);
        settings.useOnline = c.useOnline;
        StartOn(MakeTour(2));
        EXPECT_EQ(scene.video->url, c.expected);
        EXPECT_EQ(scene.media->PlayedLocation(), c.expected);
        input.reset();
        engine.reset();
    }
    // Not cached: the online URL even without useOnline.
    settings.useOnline = false;
    StartOn(MakeTour(2));
    scene.media->LoadNextSet();
    WaitForUi();
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s2.mp4");
}

TEST_F(MultiMediaControllerTest, DamagedCachedVideoIsDeletedAndStreamedInstead) {
    settings.useOnline = false;
    const std::string onlineUrl = "http://store.test/videos/s1.mp4";
    const std::string cachedVideo = Cache::CacheUtils::OnlineUrlToCachePath(onlineUrl, false);
    dir.Write(std::filesystem::relative(cachedVideo, dir.Path()).string(), std::string(64, 'v'));
    // The failure is registered under the prefixed cache path, the form in which the player opens
    // the file. The online URL has no failure registered, so the fallback can play.
    Headless::HeadlessMedia::SetVideo(Cache::CacheUtils::AddPrefix(cachedVideo), {.error = "Invalid data found"});
    StartOn(MakeTour(2));

    EXPECT_TRUE(log.Contains(Log::Level::Error, "Invalid data found"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Cache is corrupted. Deleting file. Will try to stream video online"));
    // Deleting the file matters beyond this run: a damaged copy left in place would be chosen
    // again the next time the set is loaded.
    EXPECT_FALSE(IO::Files::FileExists(cachedVideo));
    EXPECT_EQ(scene.video->url, onlineUrl);
    EXPECT_TRUE(scene.video->isPlaying());
}

TEST_F(MultiMediaControllerTest, FailingOnlineVideoIsReportedAndNotRetried) {
    Headless::HeadlessMedia::SetVideo("http://store.test/videos/s2.mp4", {.error = "404 Not Found"});
    StartOn(MakeTour(2));
    scene.media->LoadNextSet();
    // Three seconds leave room for a second attempt, which would log the 404 message again and
    // raise the count below above one.
    engine->RunFor(3);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Unknown error. Trying to stream video online"));
    EXPECT_EQ(log.Count("404 Not Found"), 1u);
    EXPECT_FALSE(scene.video->isPlaying());
    EXPECT_EQ(scene.status->CurrentText(), "Unknown error. Trying to stream video online");
}

// Any span of 2.5 seconds over a looping one-second video crosses its end at least twice, whatever
// the starting position, hence the lower bound of 2 instead of an exact count.
TEST_F(MultiMediaControllerTest, EndOfVideoRunsTheDelegateAndTheEventAtEveryLoopPoint) {
    Headless::HeadlessMedia::SetDefaultVideo({.prepareSeconds = 0.1, .length = 1});
    StartOn(MakeTour(2));
    int delegateCalls = 0, eventCalls = 0;
    scene.media->GenericVideoPlayerOnVideoEndDelegate.Add([&] {
        ++delegateCalls;
        // Thrown on every call, to show that a failing delegate neither keeps the event from
        // running nor ends the calls at later loop points.
        throw std::runtime_error("delegate failed");
    });
    scene.media->GenericVideoPlayerOnVideoEndEvent.Add([&] { ++eventCalls; });
    // Drops end messages logged before the listeners were added, so that the log count can equal
    // eventCalls.
    log.Clear();
    engine->RunFor(2.5);
    EXPECT_GE(delegateCalls, 2);
    EXPECT_EQ(eventCalls, delegateCalls);
    EXPECT_EQ(log.Count("VIDEO: Ended"), static_cast<size_t>(eventCalls));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "delegate failed"));
}

TEST_F(MultiMediaControllerTest, HomeSetIsFoundByNameOrIsTheFirstSet) {
    settings.HomeVideoSetName = "S2";
    StartOn(MakeTour(3));
    // Two steps forward leave set 2 whichever set the tour began on: from 1 they end on 3, from 2
    // they end on 1. Loading the home set is then a real change.
    scene.media->LoadNextSet();
    WaitForUi();
    scene.media->LoadNextSet();
    WaitForUi();
    scene.media->LoadHomeSet();
    WaitForUi();
    EXPECT_EQ(Current().videoID, 2);

    // A name that matches no set falls back to the first set instead of failing.
    scene.media->HomeVideoSetName = "No such set";
    scene.media->LoadHomeSet();
    WaitForUi();
    EXPECT_EQ(Current().videoID, 1);

    // With no sets at all there is not even a first one to fall back to. Only a warning is
    // expected, and no wait follows because no set change begins.
    scene.media->currentExperience->videoSets.clear();
    scene.media->LoadHomeSet();
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "LoadHomeSet failed"));
}

TEST_F(MultiMediaControllerTest, ThrowingSetChangedListenerDoesNotStopPlayback) {
    CacheTour(MakeTour(2));
    Build();
    // Added before StartApp, so the exception strikes during the very first set change, between
    // choosing the source and playing it.
    scene.media->onVideoSetChanged.Add([](VideoSet&) { throw std::runtime_error("listener broke"); });
    engine->Frame();
    scene.main->StartApp("Tour");
    WaitForUi();
    EXPECT_TRUE(log.Contains(Log::Level::Error, "listener broke"));
    EXPECT_TRUE(scene.video->isPlaying());
}

// The 0.8 is given to the controller and the 0.7 to the source itself, and both must come back.
// Neither is 0 or 1, so a reset to silence or to full volume would not pass.
TEST_F(MultiMediaControllerTest, MuteAllSilencesEverySourceAndUnmuteRestoresThem) {
    StartOn(MakeTour(2));
    auto& sfxSource = *engine->Find("SFX")->GetComponent<Media::AudioSource>();
    sfxSource.volume = 0.7f;
    scene.media->videoVolume = 0.8f;

    scene.media->OnMuteAllAudio();
    // Muting twice is deliberate: if the second call saved the current volumes again, it would
    // store zeros and unmuting would restore silence.
    scene.media->OnMuteAllAudio();
    EXPECT_EQ(scene.video->GetDirectAudioVolume(0), 0.0f);
    EXPECT_EQ(sfxSource.volume, 0.0f);
    EXPECT_TRUE(SFX::instance()->isMuted);

    scene.media->OnUnmuteAllAudio();
    EXPECT_FLOAT_EQ(scene.video->GetDirectAudioVolume(0), 0.8f);
    EXPECT_FLOAT_EQ(sfxSource.volume, 0.7f);
    EXPECT_FALSE(SFX::instance()->isMuted);
}

TEST_F(MultiMediaControllerTest, TurnOffUiHidesAtOnceAndStopsAFadeInProgress) {
    StartOn(MakeTour(2));
    scene.media->TuroOffUI();
    EXPECT_EQ(UiAlpha(), 0.0f);
    scene.media->CallTurnOnUI();
    engine->RunFor(0.75);
    EXPECT_GT(UiAlpha(), 0.0f);
    scene.media->TuroOffUI();
    // A fade that was only hidden, not stopped, would raise the alpha again within this second.
    engine->RunFor(1);
    EXPECT_EQ(UiAlpha(), 0.0f);
    EXPECT_FALSE(scene.media->IsTurningOnUI());
}

// Only the alpha of each listed material follows the interface, 0 when hidden and 1 after the
// fade; the red, green and blue parts must come through both ways unchanged.
TEST_F(MultiMediaControllerTest, UiMaterialsFadeWithTheUiAndKeepTheirColour) {
    auto material = std::make_shared<UI::Material>();
    material->SetColor("_Color", Color{0.2f, 0.4f, 0.6f, 1});
    CacheTour(MakeTour(2));
    Build();
    scene.media->UIMaterials = {material};
    scene.media->TuroOffUI();
    EXPECT_EQ(material->GetColor("_Color"), (Color{0.2f, 0.4f, 0.6f, 0}));
    engine->Frame();
    scene.main->StartApp("Tour");
    WaitForUi();
    EXPECT_EQ(material->GetColor("_Color"), (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(MultiMediaControllerTest, VideoTimeStampIsMinusOneWithoutAPlayer) {
    StartOn(MakeTour(2));
    EXPECT_GE(scene.media->VideoTimeStamp(), 0.0);
    // Covers callers that ask for the time when there is no player: they get -1, which cannot be
    // mistaken for a position, since those start at 0.
    scene.media->nativeVideoPlayer = nullptr;
    EXPECT_EQ(scene.media->VideoTimeStamp(), -1.0);
}

}  // namespace
}  // namespace Lumo::Testing

namespace Lumo::Testing {
namespace {

// Set changes that overlap: the latest request wins, and nothing of an older one shows later.
class SetChangeSupersedeTest : public MultiMediaControllerTest {
protected:
    // Counts on the scene just built, from zero.
    void Count() {
        // The listeners stay on the scene, so a second call on the same scene would count each
        // event twice. To start over within one scene, set shown back to zero by hand.
        shown = 0;
        announced.clear();
        scene.media->OnTurnOnUi.Add([this] { ++shown; });
        scene.media->onVideoSetChanged.Add([this](VideoSet& set) { announced.push_back(set.videoID); });
    }
    int Visits(const Experience& e, int id) const {
        for (const VideoSet& set : e.videoSets)
            if (set.videoID == id) return set.VisitsCounter;
        // Tells a set that is not in the experience from one that was never visited, which gives
        // 0.
        return -1;
    }
    int shown = 0;
    std::vector<std::int32_t> announced;
};

TEST_F(SetChangeSupersedeTest, TwoQuickChangesLandInTheLatestSetAndLeaveNothingWaiting) {
    // Frames between the two requests: the same frame, one apart, and while the first prepares.
    for (int gap : {0, 1, 2, 6}) {
        SCOPED_TRACE(gap);
        StartOn(MakeTour(3));
        Count();
        // An announcement takes two frames, so with gaps of 2 and 6 set 2 has already been
        // announced when set 3 is asked for. That is why only the last announcement is checked
        // below, while the visit counters must show set 3 alone.
        scene.media->LoadSet(2, true);
        engine->RunFrames(gap);
        scene.media->LoadSet(3, true);
        EXPECT_TRUE(engine->RunUntil([&] { return shown > 0; }, 640));
        // Runs on after the first fade, because a leftover of the older change would show up only
        // later, as a second OnTurnOnUi or a visit to set 2.
        engine->RunFor(2);
        EXPECT_EQ(Current().videoID, 3);
        EXPECT_EQ(scene.video->url, "http://store.test/videos/s3.mp4");
        EXPECT_TRUE(scene.video->isPlaying());
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(announced.back(), 3);
        EXPECT_EQ(Visits(*scene.media->currentExperience, 3), 1);
        EXPECT_EQ(Visits(*scene.media->currentExperience, 2), 0);

        // Nothing was left waiting: the next change is the only one to act on its first frame.
        shown = 0;
        // Set 3 is current, so this leads to set 2, whose counter goes from 0 to 1 while that of
        // set 3 stays at 1.
        scene.media->LoadPrevSet();
        EXPECT_TRUE(engine->RunUntil([&] { return shown > 0; }, 640));
        engine->RunFor(2);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(Visits(*scene.media->currentExperience, 2), 1);
        EXPECT_EQ(Visits(*scene.media->currentExperience, 3), 1);
        input.reset();
        engine.reset();
    }
}

TEST_F(SetChangeSupersedeTest, ALaterExperienceIsNotPlayedIntoByAnOlderChange) {
    Experience other("Other");
    for (int i = 1; i <= 2; ++i) {
        VideoSet set("O" + std::to_string(i), "http://store.test/videos/o" + std::to_string(i) + ".mp4");
        // Ids 11 and 12 do not occur in the first tour, so a visit counted in the wrong experience
        // cannot pass for a right one.
        set.videoID = 10 + i;
        other.videoSets.push_back(set);
    }
    // Frames between the old change and the new experience; the new experience's own set change
    // comes some frames later still, as after a load.
    for (int gap : {1, 3, 8}) {
        SCOPED_TRACE(gap);
        StartOn(MakeTour(3));
        Count();
        // Holds on to the first experience after the controller lets go of it, so that its
        // counters can still be read.
        const std::shared_ptr<Experience> first = scene.media->currentExperience;
        scene.media->LoadNextSet();
        engine->RunFrames(gap);
        // Only the experience is swapped and no set is asked for. The pending change belongs to
        // the old experience and must end without a fade or a visit in either one.
        scene.media->currentExperience = std::make_shared<Experience>(other);
        engine->RunFor(1);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(Visits(*first, 2), 0);
        EXPECT_EQ(Visits(*scene.media->currentExperience, 11), 0);

        // With -1, an id no set has, the new experience starts on its first set, id 11.
        scene.media->LoadSet(-1, true);
        EXPECT_TRUE(engine->RunUntil([&] { return shown > 0; }, 640));
        engine->RunFor(2);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(scene.video->url, "http://store.test/videos/o1.mp4");
        EXPECT_EQ(Visits(*scene.media->currentExperience, 11), 1);
        EXPECT_EQ(Visits(*first, 2), 0);
        input.reset();
        engine.reset();
    }
}

// Locations a tour names for its videos: only the web, the cache, the packed content and the
// configured media folders; anything else is refused before it is opened, and never deleted.
class TourLocationTest : public MultiMediaControllerTest {
protected:
    // The extra folders are kept outside the scene and would stay allowed for tests that run later
    // in the same process.
    void TearDown() override {
        Cache::TourLocations::SetExtraMediaFolders({});
        MultiMediaControllerTest::TearDown();
    }
    // Only the first set gets the given location. The second keeps its store URL, so a test can
    // check that the tour goes on after a refusal.
    Experience TourOf(const std::string& location) {
        Experience e = MakeTour(2);
        e.videoSets[0].onlineVideoURL = location;
        return e;
    }
};

TEST_F(TourLocationTest, LocalFilesOutsideTheAllowedPlacesAreRefusedAndKept) {
    const std::string outside = dir.Write("home/user/my notes.txt", "a file the viewer cares about");
    // Four spellings of one file: a raw file URL, an escaped one, a plain path, and a path that
    // starts in the cache folder but leaves it through %2e%2e, an escaped "..". The last shows
    // that the check must look at the decoded, resolved path and not at how the text begins.
    for (const std::string& location : {"file://" + outside, IO::PathToFileUrl(outside), outside,
                                        "file://" + dir.Str() + "/cache/%2e%2e/home/user/my%20notes.txt"}) {
        SCOPED_TRACE(location);
        StartOn(TourOf(location));
        const std::string refusal =
            "Video location refused: it lies outside the cache and the packed content: " + location;
        EXPECT_TRUE(log.Contains(Log::Level::Error, refusal));
        EXPECT_EQ(scene.status->CurrentText(), refusal);
        // A refusal has to come before the backend is given the location; an error message after
        // opening it would not be enough.
        EXPECT_EQ(std::count(Headless::HeadlessMedia::OpenedVideos().begin(),
                             Headless::HeadlessMedia::OpenedVideos().end(), location),
                  0);
        EXPECT_NE(scene.video->url, location);
        EXPECT_FALSE(scene.video->isPlaying());
        // The controls came back, so the viewer can go on.
        EXPECT_FLOAT_EQ(UiAlpha(), 1.0f);
        EXPECT_EQ(IO::Files::ReadAllText(outside), "a file the viewer cares about");

        scene.media->LoadNextSet();
        WaitForUi();
        EXPECT_EQ(scene.video->url, "http://store.test/videos/s2.mp4");
        EXPECT_TRUE(scene.video->isPlaying());
        input.reset();
        engine.reset();
        log.Clear();
    }
}

TEST_F(TourLocationTest, MediaFoldersFromTheSettingsPlayButAreNeverDeleted) {
    // The name contains a literal %2B and its folder a space. The file is found only if the URL
    // escapes the percent sign and decoding happens exactly once.
    const std::string authored = dir.Write("authoring/tour 1/clip%2B.mp4", std::string(64, 'v'));
    Cache::TourLocations::SetExtraMediaFolders({dir.Str() + "/authoring"});
    StartOn(TourOf(IO::PathToFileUrl(authored)));
    EXPECT_EQ(scene.video->url, IO::PathToFileUrl(authored));
    EXPECT_TRUE(scene.video->isPlaying());
    input.reset();
    engine.reset();

    // A decoder failure on such a file is reported, but the file is the author's, not the cache's.
    Headless::HeadlessMedia::SetVideo(authored, {.error = "Invalid data found"});
    CacheTour(TourOf(IO::PathToFileUrl(authored)));
    Build();
    engine->Frame();
    scene.main->StartApp("Tour");
    engine->RunFor(2);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Invalid data found"));
    // The counterpart to the damaged cache file, which is deleted: being allowed to play from a
    // folder does not include permission to delete there.
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Not deleting " + authored + ": it lies outside the cache"));
    EXPECT_TRUE(IO::Files::FileExists(authored));
}

}  // namespace
}  // namespace Lumo::Testing
