// The home menu in the player scene on the virtual clock: opening pauses the video and puts
// the still picture on the sphere, play resumes from the same place and gives the sphere its
// video back; the override's routine is one however often the menu opens, and stays on when
// it is switched off and on in one frame; the season button follows the set changes, shows the
// label of the way it switches and switches the video on a click or a dwell; the Home button,
// H and Escape open and close the menu; what the viewer likes is listed the next time the menu
// opens, once per set, and again after a restart from the preferences file.
#include <gtest/gtest.h>

#include <cmath>

#include "app/DesktopControls.h"
#include "app/HomeMenuLikes.h"
#include "app/ViewerMouseInputModule.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIButtonWithStates.h"
#include "menus/ExperienceCards.h"
#include "menus/ExperiencesListPagingController.h"
#include "menus/HomeMenuController.h"
#include "menus/LikesListPagingController.h"
#include "menus/SeasonsButtonStatesController.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Text.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

using UI::Controllers::HomeMenuController;
using UI::Controllers::LikesListPagingController;
using UI::Controllers::SeasonsButtonStatesController;

// The accessors look into the scene on each call and keep nothing themselves, so they stay right
// in the restart test, where the scene is built a second time halfway through.
class HomeMenuControllerTest : public PlayerTest {
protected:
    HomeMenuController& Menu() { return *scene.homeMenu.controller; }
    UI::Material& SphereMaterial() { return *scene.video->GetComponent<UI::Renderer>()->sharedMaterial; }
    std::shared_ptr<Media::Texture> SphereTexture() { return SphereMaterial().GetTexture(UI::Material::kMainTextureName); }
    const std::shared_ptr<Media::Texture>& Still() { return scene.homeMenu.stillPicture; }
    const std::shared_ptr<Media::Texture>& Video() { return scene.video->targetTexture; }
    SeasonsButtonStatesController& Seasons() {
        return *scene.media->seasonSwitchButton->GetComponent<SeasonsButtonStatesController>();
    }
    // A missing label is recorded as a failure that doesn't stop the test. The button itself is
    // returned then, since a reference has to refer to something; the checks that follow in that
    // case say nothing about the label.
    SceneObject& SeasonLabel(const char* name) {
        for (SceneObject* child : scene.media->seasonSwitchButton->children()) {
            if (child->name() == name)
                return *child;
        }
        ADD_FAILURE() << "no label " << name;
        return *scene.media->seasonSwitchButton;
    }
    GazeUIButton& SeasonSwitch() { return *scene.media->seasonSwitchButton->GetComponent<GazeUIButton>(); }

    LikesListPagingController& Likes() { return *scene.homeMenu.likes; }
    // The liked-video cards in the list container, as "experience / video" from their texts.
    std::vector<std::string> ShownLikes() {
        std::vector<std::string> shown;
        for (SceneObject* child : Likes().LikesListParent->children()) {
            const auto* card = child->GetComponent<UI::LikesListElement>();
            // Children that aren't liked-video cards are passed over. So are cards already marked
            // for destruction, which can still be among the children until the frame ends; without
            // that check a list read right after a page change would mix the old page with the
            // new.
            if (!card || child->IsMarkedForDestruction())
                continue;
            shown.push_back(card->ExperienceNameTarget->text + " / " + card->VideoNameTarget->text);
        }
        return shown;
    }
    void Like() {
        // A failed ASSERT leaves this helper but not the test that called it. The tests that like
        // something set interestsMode to "demo" before they build the scene.
        ASSERT_TRUE(scene.interests.buttons.count("LikeButton"));
        scene.interests.buttons.at("LikeButton")->TriggerGaze();
        engine->Frame();
    }
    void PlaySet(int id) {
        scene.media->LoadSet(id, true);
        WaitForUi();
    }
    void OpenMenu() {
        Menu().OnClickBackToHome();
        engine->Frame();
    }
    // Closing starts the player controls' way back, which takes several frames, so the helper
    // waits for the UI before the next step uses them.
    void CloseMenu() {
        App::CloseHomeMenu(Menu());
        WaitForUi();
    }
};

TEST_F(HomeMenuControllerTest, BackToHomePausesAndShowsTheStillPlayResumesFromThere) {
    StartOn(MakeTour(2));
    ASSERT_TRUE(scene.video->isPlaying());
    EXPECT_EQ(SphereTexture(), Video()) << "the sphere shows the video's texture";
    EXPECT_FALSE(scene.homeMenu.canvas->activeSelf()) << "closed at start";
    // Lets the video run on before the pause, so that the time compared later belongs to a place
    // inside the video and not to its start.
    engine->RunFrames(30);

    Menu().OnClickBackToHome();
    // Read in the same frame as the pause. More than twenty frames follow with the menu open, and
    // the time must be exactly this one after play.
    const double pausedAt = scene.video->time();
    EXPECT_FALSE(scene.video->isPlaying());
    EXPECT_TRUE(scene.video->isPrepared()) << "paused, not unloaded";
    EXPECT_TRUE(scene.homeMenu.canvas->activeSelf());
    EXPECT_EQ(scene.playerUi->alpha, 0);
    EXPECT_FALSE(scene.playerUi->blocksRaycasts);
    // The canvas, the pause and the player controls change within the call above, but the still is
    // put on by a routine, so the sphere shows it only once a frame has run.
    engine->Frame();
    EXPECT_EQ(SphereTexture(), Still());
    engine->RunFrames(20);
    EXPECT_EQ(SphereTexture(), Still()) << "kept at the end of every frame";

    // Closing has the same two speeds as opening: playback and the canvas change inside this call,
    // the sphere gets its video back a frame later, and the player controls return once the UI has
    // settled.
    scene.homeMenu.playButton->GetComponent<GazeUIButton>()->TriggerGaze();
    EXPECT_TRUE(scene.video->isPlaying());
    EXPECT_DOUBLE_EQ(scene.video->time(), pausedAt) << "resumed where it was paused";
    EXPECT_FALSE(scene.homeMenu.canvas->activeSelf());
    EXPECT_FALSE(Menu().VideoHasBeenPaused());
    engine->Frame();
    EXPECT_EQ(SphereTexture(), Video());
    EXPECT_FALSE(Menu().IsOverridingTexture());
    WaitForUi();
    EXPECT_EQ(scene.playerUi->alpha, 1);
    EXPECT_TRUE(scene.playerUi->blocksRaycasts);
}

TEST_F(HomeMenuControllerTest, OpeningTwiceKeepsOneOverrideAndClosingPutsTheVideoBack) {
    StartOn(MakeTour(1));
    Menu().TurnOnMenu();
    engine->Frame();
    // The frame in between matters: the first override has already put the still on the sphere
    // when the menu is opened again.
    Menu().TurnOnMenu();
    engine->Frame();
    EXPECT_EQ(SphereTexture(), Still());
    Menu().TurnOffMenu();
    engine->Frame();
    EXPECT_EQ(SphereTexture(), Video()) << "a second routine would have taken the still as the original";
    // One frame proves that the video came back; these five prove that nothing left running puts
    // the still on again.
    engine->RunFrames(5);
    EXPECT_EQ(SphereTexture(), Video());
}

TEST_F(HomeMenuControllerTest, AnOverrideSwitchedOffAndOnInOneFrameStaysOn) {
    StartOn(MakeTour(1));
    Menu().StartTextureOverride();
    engine->Frame();
    // No frame runs between these two calls, so the routine already under way sees just their
    // outcome. If the stop were acted on later all the same, the still would be gone within the
    // three frames below.
    Menu().StopTextureOverride();
    Menu().StartTextureOverride();
    engine->RunFrames(3);
    EXPECT_EQ(SphereTexture(), Still());
    EXPECT_TRUE(Menu().IsOverridingTexture());
    Menu().StopTextureOverride();
    engine->Frame();
    EXPECT_EQ(SphereTexture(), Video());
}

TEST_F(HomeMenuControllerTest, DisablingTheMenuGivesTheSphereItsTextureBackAtOnce) {
    StartOn(MakeTour(1));
    // With no override running there is no saved texture, and putting one back regardless would
    // leave the sphere without its video.
    Menu().SetEnabled(false);
    EXPECT_EQ(SphereTexture(), Video()) << "nothing was overridden, nothing is put back";
    Menu().SetEnabled(true);
    Menu().TurnOnMenu();
    engine->Frame();
    ASSERT_EQ(SphereTexture(), Still());
    // Checked with no frame in between, unlike TurnOffMenu: the texture has to be put back inside
    // the call, not by the routine's next step.
    Menu().SetEnabled(false);
    EXPECT_EQ(SphereTexture(), Video());
    engine->RunFrames(3);
    EXPECT_EQ(SphereTexture(), Video());
}

TEST_F(HomeMenuControllerTest, PlayWithoutAPauseStartsTheContent) {
    CacheTour(MakeTour(1, "Default"), "Default");
    Build();
    engine->Frame();
    // TurnOnMenu opens the menu without going through OnClickBackToHome, so no pause is on record
    // and play has nothing to resume. It has to load the content instead, which is why the
    // "Default" tour was put into the cache before the scene was built.
    Menu().TurnOnMenu();
    Menu().OnClickPlay();
    ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 10));
    EXPECT_EQ(scene.media->currentExperience->name, "Default");
}

TEST_F(HomeMenuControllerTest, TheSeasonButtonFollowsTheSetChanges) {
    StartOn(MakeTour(2));
    // The state names where a switch would lead, not what is playing: the first set's main video
    // gives ToWinter, its alternative video ToSummer. The second set has no alternative, so the
    // state is NA and the button is hidden.
    EXPECT_EQ(Seasons().State(), SeasonsButtonStatesController::SeasonState::ToWinter);
    EXPECT_TRUE(scene.media->seasonSwitchButton->activeSelf());
    scene.media->LoadAltSet();
    WaitForUi();
    EXPECT_EQ(Seasons().State(), SeasonsButtonStatesController::SeasonState::ToSummer);
    scene.media->LoadSet(2, true);
    WaitForUi();
    EXPECT_EQ(Seasons().State(), SeasonsButtonStatesController::SeasonState::NA);
    EXPECT_FALSE(scene.media->seasonSwitchButton->activeSelf());
}

TEST_F(HomeMenuControllerTest, TheSeasonSwitchShowsTheWayItSwitchesAndAClickOrADwellSwitches) {
    StartOn(MakeTour(2));
    SceneObject& button = *scene.media->seasonSwitchButton;
    ASSERT_TRUE(button.activeInHierarchy()) << "on the player canvas for a set with an alternative video";
    ASSERT_NE(button.GetComponent<UI::RectTransform>(), nullptr);
    ASSERT_NE(button.GetComponent<UI::Image>(), nullptr);
    EXPECT_EQ(SeasonLabel("ToWinter").GetComponent<UI::Text>()->text, "Night view");
    EXPECT_EQ(SeasonLabel("ToSummer").GetComponent<UI::Text>()->text, "Day view");
    EXPECT_TRUE(SeasonLabel("ToWinter").activeSelf());
    EXPECT_FALSE(SeasonLabel("ToSummer").activeSelf());

    // A click: the pointer comes onto the button, clicks and leaves.
    SeasonSwitch().OnGazeEnter();
    SeasonSwitch().OnGazeTrigger();
    // A click has to take effect within three frames, whereas the dwell further down may use up to
    // a hundred. The loop stops at the first frame that reports the trigger.
    for (int frame = 0; frame < 3 && !SeasonSwitch().DidTrigger(); ++frame) engine->Frame();
    ASSERT_TRUE(SeasonSwitch().DidTrigger());
    // The pointer has to leave before it can come back: the dwell below starts with an enter of
    // its own.
    SeasonSwitch().OnGazeExit();
    WaitForUi();
    EXPECT_TRUE(Current().isPlayingAltVideo);
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s1-alt.mp4");
    EXPECT_FALSE(SeasonLabel("ToWinter").activeSelf());
    EXPECT_TRUE(SeasonLabel("ToSummer").activeSelf());

    SeasonSwitch().OnGazeEnter();  // a dwell
    // No OnGazeTrigger this time, so it is the time spent on the button that must set it off.
    for (int frame = 0; frame < 100 && !SeasonSwitch().DidTrigger(); ++frame) engine->Frame();
    ASSERT_TRUE(SeasonSwitch().DidTrigger());
    SeasonSwitch().OnGazeExit();
    WaitForUi();
    EXPECT_FALSE(Current().isPlayingAltVideo);
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s1.mp4");
    EXPECT_TRUE(SeasonLabel("ToWinter").activeSelf());
    EXPECT_FALSE(SeasonLabel("ToSummer").activeSelf());

    PlaySet(2);
    EXPECT_FALSE(button.activeSelf()) << "no alternative video, nothing to switch";
}

TEST_F(HomeMenuControllerTest, LikedVideosAreListedWhenTheMenuOpensOncePerSetAndAfterARestart) {
    // Set before StartOn, because the scene is built from the settings and the like button has to
    // be in it.
    settings.interestsMode = "demo";
    StartOn(MakeTour(2));
    OpenMenu();
    EXPECT_TRUE(ShownLikes().empty());
    // The placeholder card is moved between two parents: it sits in the list while nothing is
    // liked and goes to the inactive parent once there is a first like, as checked after the next
    // opening.
    EXPECT_EQ(Likes().EmptyLikeCard->parent(), Likes().LikesListParent.Get()) << "No liked videos yet";
    CloseMenu();

    // Two likes of the same set must end up as one entry, hence a single card below.
    Like();
    Like();
    OpenMenu();
    EXPECT_EQ(ShownLikes(), std::vector<std::string>{"Tour / S1"});
    EXPECT_EQ(Likes().EmptyLikeCard->parent(), Likes().InactiveLikesParent.Get());
    CloseMenu();
    PlaySet(2);
    Like();
    OpenMenu();
    EXPECT_EQ(ShownLikes(), (std::vector<std::string>{"Tour / S1", "Tour / S2"}));
    CloseMenu();
    PlaySet(1);
    Like();
    // An ASSERT, because the next check reads element 1. The first set was liked three times in
    // all, yet the file holds one entry for it and one for the second set, in the order they were
    // first liked.
    ASSERT_EQ(App::ReadLikedVideos(prefs).size(), 2u) << "a set liked again is not listed twice";
    EXPECT_EQ(App::ReadLikedVideos(prefs)[1], (App::LikedVideo{.experienceFileName = "Tour",
                                                                .experienceDisplayName = "Tour",
                                                                .videoName = "S2",
                                                                .iconURL = ""}));

    // A new run reads the likes from the file.
    input.reset();
    // The old scene has to be gone before the file is opened again and Build makes a new one;
    // whatever the new menu lists can then come from nothing but the saved preferences.
    engine.reset();
    IO::Preferences reopened(dir.Path() / "prefs.json");
    IO::Preferences::SetCurrent(&reopened);
    Build();
    engine->Frame();
    EXPECT_EQ(Likes().LikesCardsCount(), 2);
    OpenMenu();
    EXPECT_EQ(ShownLikes(), (std::vector<std::string>{"Tour / S1", "Tour / S2"}));
    // The reopened preferences are a local of this test, so the fixture's own are made current
    // again before it goes out of scope and leaves a dangling pointer.
    IO::Preferences::SetCurrent(&prefs);
}

TEST_F(HomeMenuControllerTest, LikesMadeAfterTheMenuWasBuiltArePagedThreeToAPage) {
    settings.interestsMode = "demo";
    StartOn(MakeTour(4));
    ASSERT_FALSE(Likes().PagingIsActive()) << "nothing liked yet";
    // Four likes at three to a page give two pages, 3 + 1, the smallest number that needs paging.
    // The list was built with no likes at all, so both the cards and the page buttons have to be
    // made when the menu opens.
    for (int id = 1; id <= 4; ++id) {
        PlaySet(id);
        Like();
    }
    OpenMenu();
    EXPECT_EQ(Likes().LikesCardsCount(), 4);
    EXPECT_EQ(Likes().PagesCount(), 2);
    EXPECT_TRUE(Likes().PagingIsActive());
    EXPECT_TRUE(scene.homeMenu.likesPages->activeSelf());
    ASSERT_EQ(Likes().PagingButtons().size(), 2u);
    EXPECT_EQ(ShownLikes(), (std::vector<std::string>{"Tour / S1", "Tour / S2", "Tour / S3"}));
    // Index 1 is the second page. The list is read before a frame has run, so the page must change
    // inside the call; the frame after it lets the destroyed cards go, and the count must still be
    // 4.
    Likes().PagingButtons()[1]->TriggerGaze();
    EXPECT_EQ(ShownLikes(), std::vector<std::string>{"Tour / S4"});
    engine->Frame();
    EXPECT_EQ(Likes().LikesCardsCount(), 4) << "the cards of the first build are gone, the new ones stay";
    EXPECT_EQ(scene.homeMenu.likesPages->children().size(), 2u) << "one page button per page";

    // The second page was showing when the menu closed, so this tells a return to the first page
    // from a page that was merely kept.
    CloseMenu();
    OpenMenu();
    EXPECT_EQ(ShownLikes(), (std::vector<std::string>{"Tour / S1", "Tour / S2", "Tour / S3"}))
        << "the menu opens on the first page";
}

TEST_F(HomeMenuControllerTest, TheHomeButtonHAndEscapeOpenAndClose) {
    StartOn(MakeTour(1));
    ASSERT_NE(scene.homeMenu.openButton, nullptr);
    scene.homeMenu.openButton->GetComponent<GazeUIButton>()->TriggerGaze();
    EXPECT_TRUE(Menu().IsMenuOpen());
    input->TapKey(Key::Escape);
    // A tapped key is handled by the frames that follow, not inside TapKey, so the menu's state is
    // checked after they have run. Escape closes the menu and also resumes the video, as the play
    // button does.
    engine->RunFrames(2);
    EXPECT_FALSE(Menu().IsMenuOpen());
    EXPECT_TRUE(scene.video->isPlaying());

    input->TapKey(Key::H);
    engine->RunFrames(2);
    EXPECT_TRUE(Menu().IsMenuOpen());
    EXPECT_FALSE(scene.video->isPlaying());
    // The same key as before: H opens a closed menu and closes an open one.
    input->TapKey(Key::H);
    engine->RunFrames(2);
    EXPECT_FALSE(Menu().IsMenuOpen());
    EXPECT_TRUE(scene.video->isPlaying());
}

TEST_F(HomeMenuControllerTest, AGazeDwellOnPlayClosesTheMenu) {
    StartOn(MakeTour(1));
    App::ViewerMouseInputModule* gaze = nullptr;
    for (auto* module : engine->FindObjectsOfType<App::ViewerMouseInputModule>()) gaze = module;
    ASSERT_NE(gaze, nullptr);
    // Dwelling goes through this module, so it is switched on here whatever state the scene left
    // it in.
    gaze->SetEnabled(true);
    Menu().OnClickBackToHome();
    engine->RunFrames(90);  // the panel's fade-in, after which it takes rays
    ASSERT_TRUE(Menu().IsMenuOpen());

    // Look at the play button.
    const auto corners = scene.homeMenu.playButton->GetComponent<UI::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 lie across from each other, so half their sum is the button's centre. Taking
    // away the camera's position leaves the direction to look in.
    const Vector3 to = (corners[0] + corners[2]) * 0.5f - scene.camera->transform.Position();
    const float yaw = std::atan2(to.x, to.z) * 180 / 3.14159265f;
    // The sign is turned because a positive pitch looks down. A button as far above the camera as
    // it is in front gives atan2(1, 1) = 45 degrees and so a pitch of -45. The square root is the
    // distance along the ground, which keeps the pitch right for a button off to the side.
    const float pitch = -std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * 180 / 3.14159265f;
    scene.camera->transform.localRotation = Quaternion::Euler(pitch, yaw, 0);
    // The two runs bracket the dwell: after 32 frames of looking the menu must still be open, and
    // after 32 + 48 = 80 it must have closed.
    engine->RunFrames(32);
    EXPECT_TRUE(Menu().IsMenuOpen()) << "half the dwell";
    engine->RunFrames(48);
    EXPECT_FALSE(Menu().IsMenuOpen());
    EXPECT_TRUE(scene.video->isPlaying());
}

TEST_F(HomeMenuControllerTest, TheMenuListsTheExperienceOfTheSettingsWithoutAConfiguration) {
    StartOn(MakeTour(1));
    auto& list = *scene.homeMenu.experiences;
    // With no configuration given, the one card comes from the experience the settings name, the
    // tour StartOn was given. The ASSERT guards the access to element 0 below.
    ASSERT_EQ(list.ExperienceCardsCount(), 1);
    EXPECT_EQ(list.experiencesListElements()[0]->ExperienceDisplayName, "Tour");
}

}  // namespace
}  // namespace Lumo::Testing
