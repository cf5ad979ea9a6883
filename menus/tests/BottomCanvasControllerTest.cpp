// The control bar in the player scene on the virtual clock: stepping between sets, mute across
// set changes, play and pause with the picture that says which, the alternative video, VR and
// the interest confirmation.
#include <gtest/gtest.h>

#include "accounts/UserManager.h"
#include "menus/BottomCanvasController.h"
#include "platform/ui/Image.h"
#include "player/StatusTextView.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

class BottomCanvasControllerTest : public PlayerTest {
protected:
    // Valid only once the scene has been built; CurrentId() also needs an experience to have been
    // loaded.
    Player::BottomCanvasController& Bar() { return *scene.controls.bar; }
    int CurrentId() { return scene.media->currentExperience->CurrentVideoSetID(); }
    // Runs until the set change asked for has shown its set.
    void Settle() { WaitForUi(); }
    float Volume() { return scene.video->GetDirectAudioVolume(0); }
};

TEST_F(BottomCanvasControllerTest, NextAndPreviousStepThroughTheSetsAndWrapAtTheEnds) {
    StartOn(MakeTour(3));
    ASSERT_EQ(CurrentId(), 1);
    const struct {
        bool next;
        int id;
    } steps[] = {{false, 3}, {false, 2}, {true, 3}, {true, 1}, {true, 2}};
    // Starting from set 1 of 3: back wraps to 3, back again gives 2, forward gives 3, forward
    // wraps to 1, and forward once more gives 2.
    for (const auto& step : steps) {
        step.next ? Bar().OnClickNextVideo() : Bar().OnClickPrevVideo();
        // The current set changes within the click itself, while the video's address and playback
        // are checked only after the change has settled.
        EXPECT_EQ(CurrentId(), step.id);
        Settle();
        EXPECT_TRUE(scene.video->isPlaying()) << "a chosen set plays";
        EXPECT_EQ(scene.video->url, "http://store.test/videos/s" + std::to_string(step.id) + ".mp4");
    }
}

TEST_F(BottomCanvasControllerTest, WithoutSetsNextAndPreviousDoNothing) {
    CacheTour(MakeTour(0));
    Build();
    engine->Frame();
    // Before any experience, and with an experience without sets.
    Bar().OnClickNextVideo();
    Bar().OnClickPrevVideo();
    scene.main->StartApp("Tour");
    ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 10));
    int changes = 0;
    // Counting starts after the experience has loaded, so only changes caused by the two clicks
    // below are counted.
    scene.media->onVideoSetChanged.Add([&](VideoSet&) { ++changes; });
    log.Clear();
    Bar().OnClickNextVideo();
    Bar().OnClickPrevVideo();
    // Runs on for a few frames so that a change started by a click but carried out later would be
    // noticed too.
    engine->RunFrames(10);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(scene.video->hasSource());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Messages(Log::Level::Warning).empty()) << log.Messages(Log::Level::Warning).front();
}

TEST_F(BottomCanvasControllerTest, MuteStaysMutedAcrossSetChangesUntilUnmuted) {
    // Set before the start, and different from full volume, so that unmuting can be seen to
    // restore this value and not simply 1.
    settings.videoVolume = 0.8f;
    StartOn(MakeTour(2));
    EXPECT_FLOAT_EQ(Volume(), 0.8f);
    Bar().OnClickMuteUnmute();
    EXPECT_TRUE(Bar().MediaMuted());
    EXPECT_EQ(Volume(), 0.0f);
    EXPECT_EQ(Bar().muteImage->sprite, Bar().mutedSprite);

    Bar().OnClickNextVideo();
    Settle();
    EXPECT_EQ(Volume(), 0.0f) << "the new set's fade-in keeps the sound off";
    Bar().OnClickSwitchSeason();
    Settle();
    EXPECT_EQ(Volume(), 0.0f);

    Bar().OnClickMuteUnmute();
    EXPECT_FALSE(Bar().MediaMuted());
    EXPECT_FLOAT_EQ(Volume(), 0.8f) << "back to the video's own volume";
    EXPECT_EQ(Bar().muteImage->sprite, Bar().unMutedSprite);
    // Another set change after unmuting shows that its fade-in ends at the video's volume again
    // and that no mute is left behind.
    Bar().OnClickPrevVideo();
    Settle();
    EXPECT_FLOAT_EQ(Volume(), 0.8f);
}

TEST_F(BottomCanvasControllerTest, PlayPauseSwitchesTheVideoAndThePictureFollowsIt) {
    StartOn(MakeTour(2));
    // After a start the picture is brought up to date by a frame; after a click on the button
    // itself it is checked without one.
    engine->Frame();
    EXPECT_EQ(Bar().playPauseImage->sprite, Bar().pauseSprite) << "playing: the button offers pause";
    Bar().OnClickPlayPause();
    EXPECT_FALSE(scene.video->isPlaying());
    EXPECT_EQ(Bar().playPauseImage->sprite, Bar().playSprite);
    Bar().OnClickPlayPause();
    EXPECT_TRUE(scene.video->isPlaying());
    EXPECT_EQ(Bar().playPauseImage->sprite, Bar().pauseSprite);

    // Paused, then a set change plays the next set: the picture says so.
    Bar().OnClickPlayPause();
    Bar().OnClickNextVideo();
    Settle();
    // The set change started the video, not the play button, so the picture needs a frame to catch
    // up.
    engine->Frame();
    EXPECT_TRUE(scene.video->isPlaying());
    EXPECT_EQ(Bar().playPauseImage->sprite, Bar().pauseSprite);

    Bar().OnClickPlayPause();
    Bar().OnClickBack();
    EXPECT_TRUE(scene.video->isPlaying()) << "back plays the video";
}

TEST_F(BottomCanvasControllerTest, TheAlternativeVideoAndHomeGoThroughTheVideoController) {
    // Chosen to differ from the first set, so that arriving at id 2 can only come from the home
    // button.
    settings.HomeVideoSetName = "S2";
    StartOn(MakeTour(3));
    Bar().OnClickSwitchSeason();
    Settle();
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s1-alt.mp4");
    // The same button leads back: the second press returns from the alternative video to the set's
    // normal one.
    Bar().OnClickSwitchSeason();
    Settle();
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s1.mp4");
    Bar().OnClickHome();
    EXPECT_EQ(CurrentId(), 2);
}

TEST_F(BottomCanvasControllerTest, HomeWithoutAVideoControllerOnlyWarns) {
    // Replaces the engine with an empty one, without building the player scene, so the bar has no
    // video controller, images or sprites to work with.
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStep));
    SceneObject& object = engine->CreateObject("Bar");
    auto& bar = object.AddComponent<Player::BottomCanvasController>();
    bar.OnClickHome();
    bar.OnClickPlayPause();
    bar.OnClickMuteUnmute();
    bar.OnClickNextVideo();
    // Comparing the whole list proves two things: home warns exactly once, and play, mute and next
    // stay silent.
    EXPECT_EQ(log.Messages(Log::Level::Warning),
              std::vector<std::string>{"OnClickHome failed, MultiMediaController is not initialized"});
}

TEST_F(BottomCanvasControllerTest, TheVRSwitchTurnsVROnAndOffAgain) {
    StartOn(MakeTour(1));
    engine->RunFrames(2);
    ASSERT_TRUE(vr.enabled()) << "the app started with VR";
    for (bool expected : {false, true, false}) {
        Bar().OnClickSwitchVR();
        // The switch is given two frames to take effect before the state is read.
        engine->RunFrames(2);
        EXPECT_EQ(vr.enabled(), expected);
    }
}

class InterestTest : public BottomCanvasControllerTest {
protected:
    UserManager& Users() {
        // Made on first use, so a test must have its engine ready by then. The engine owns the
        // component; the pointer is only a shortcut to it.
        if (!users_) {
            SceneObject& object = engine->CreateObject("UserManager");
            users_ = &object.AddComponent<UserManager>();
        }
        return *users_;
    }
    UserManager* users_ = nullptr;
};

TEST_F(InterestTest, ASignedInViewerSeesTheConfirmationForItsTime) {
    StartOn(MakeTour(2));
    SceneObject& confirmation = engine->CreateObject("Confirmation");
    confirmation.SetActive(false);
    SceneObject& hidden = engine->CreateObject("HiddenMeanwhile");
    SceneObject& alreadyHidden = engine->CreateObject("AlreadyHidden");
    // Hidden before the confirmation appears, so the bar has to remember which objects it switched
    // off itself instead of showing the whole list again.
    alreadyHidden.SetActive(false);
    Bar().bookingConfirmationObject = &confirmation;
    Bar().objectsToHideWhileDisplayingConfirmation = {&hidden, &alreadyHidden};
    Bar().bookingConfirmationDisplayTime = 1;
    // An email on the user is all this test sets to have the viewer treated as signed in.
    Users().User().SetEmail("viewer@example.org");

    Bar().OnClickInterestedConfirmed();
    EXPECT_TRUE(confirmation.activeSelf());
    EXPECT_FALSE(hidden.activeSelf());
    // The display time of one second must end after frame 63 and no later than frame 65, so these
    // two counts enclose the moment without depending on the exact frame.
    engine->RunFrames(63);
    EXPECT_TRUE(confirmation.activeSelf());
    engine->RunFrames(2);
    EXPECT_FALSE(confirmation.activeSelf());
    EXPECT_TRUE(hidden.activeSelf());
    EXPECT_FALSE(alreadyHidden.activeSelf()) << "only what the display hid comes back";
    EXPECT_TRUE(Users().guestUserBasket.empty()) << "a signed-in viewer's interest is not a guest's";
}

TEST_F(InterestTest, AGuestWithAnEmailIsHeardWithoutConfirmationAndOtherwiseTold) {
    StartOn(MakeTour(1));
    SceneObject& confirmation = engine->CreateObject("Confirmation");
    confirmation.SetActive(false);
    Bar().bookingConfirmationObject = &confirmation;
    Users().isGuestOrientedBuild = true;
    Users().guestEmail = "guest@example.org";
    Bar().OnClickInterestedConfirmed();
    EXPECT_FALSE(confirmation.activeSelf());
    // The basket holds the name of the current experience, not that of the video set.
    EXPECT_EQ(Users().guestUserBasket, std::vector<std::string>{"Tour"});

    Users().guestEmail.clear();
    log.Clear();
    Bar().OnClickInterestedConfirmed();
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Sorry, you haven't provided your contact info yet :("));
    EXPECT_EQ(scene.status->GetComponent<UI::Text>()->text, "Sorry, you haven't provided your contact info yet :(");
    // The single entry is the one from the first click; the refused click adds nothing.
    EXPECT_EQ(Users().guestUserBasket.size(), 1u);
}

}  // namespace
}  // namespace Lumo::Testing
