// The home menu in the player scene on the virtual clock: opening pauses the video and puts
// the still picture on the sphere, play resumes from the same place and gives the sphere its
// video back; the override's routine is one however often the menu opens, and stays on when
// it is switched off and on in one frame; the season button follows the set changes; the
// Home button, H and Escape open and close the menu.
#include <gtest/gtest.h>

#include <cmath>

#include "app/DesktopControls.h"
#include "app/ViewerMouseInputModule.h"
#include "gaze_ui/GazeUIButton.h"
#include "menus/ExperiencesListPagingController.h"
#include "menus/HomeMenuController.h"
#include "menus/SeasonsButtonStatesController.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

using UI::Controllers::HomeMenuController;
using UI::Controllers::SeasonsButtonStatesController;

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
};

TEST_F(HomeMenuControllerTest, BackToHomePausesAndShowsTheStillPlayResumesFromThere) {
    StartOn(MakeTour(2));
    ASSERT_TRUE(scene.video->isPlaying());
    EXPECT_EQ(SphereTexture(), Video()) << "the sphere shows the video's texture";
    EXPECT_FALSE(scene.homeMenu.canvas->activeSelf()) << "closed at start";
    engine->RunFrames(30);

    Menu().OnClickBackToHome();
    const double pausedAt = scene.video->time();
    EXPECT_FALSE(scene.video->isPlaying());
    EXPECT_TRUE(scene.video->isPrepared()) << "paused, not unloaded";
    EXPECT_TRUE(scene.homeMenu.canvas->activeSelf());
    EXPECT_EQ(scene.playerUi->alpha, 0);
    EXPECT_FALSE(scene.playerUi->blocksRaycasts);
    engine->Frame();
    EXPECT_EQ(SphereTexture(), Still());
    engine->RunFrames(20);
    EXPECT_EQ(SphereTexture(), Still()) << "kept at the end of every frame";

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
    Menu().TurnOnMenu();
    engine->Frame();
    EXPECT_EQ(SphereTexture(), Still());
    Menu().TurnOffMenu();
    engine->Frame();
    EXPECT_EQ(SphereTexture(), Video()) << "a second routine would have taken the still as the original";
    engine->RunFrames(5);
    EXPECT_EQ(SphereTexture(), Video());
}

TEST_F(HomeMenuControllerTest, AnOverrideSwitchedOffAndOnInOneFrameStaysOn) {
    StartOn(MakeTour(1));
    Menu().StartTextureOverride();
    engine->Frame();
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
    Menu().SetEnabled(false);
    EXPECT_EQ(SphereTexture(), Video()) << "nothing was overridden, nothing is put back";
    Menu().SetEnabled(true);
    Menu().TurnOnMenu();
    engine->Frame();
    ASSERT_EQ(SphereTexture(), Still());
    Menu().SetEnabled(false);
    EXPECT_EQ(SphereTexture(), Video());
    engine->RunFrames(3);
    EXPECT_EQ(SphereTexture(), Video());
}

TEST_F(HomeMenuControllerTest, PlayWithoutAPauseStartsTheContent) {
    CacheTour(MakeTour(1, "Default"), "Default");
    Build();
    engine->Frame();
    Menu().TurnOnMenu();
    Menu().OnClickPlay();
    ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 10));
    EXPECT_EQ(scene.media->currentExperience->name, "Default");
}

TEST_F(HomeMenuControllerTest, TheSeasonButtonFollowsTheSetChanges) {
    StartOn(MakeTour(2));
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

TEST_F(HomeMenuControllerTest, TheHomeButtonHAndEscapeOpenAndClose) {
    StartOn(MakeTour(1));
    ASSERT_NE(scene.homeMenu.openButton, nullptr);
    scene.homeMenu.openButton->GetComponent<GazeUIButton>()->TriggerGaze();
    EXPECT_TRUE(Menu().IsMenuOpen());
    input->TapKey(Key::Escape);
    engine->RunFrames(2);
    EXPECT_FALSE(Menu().IsMenuOpen());
    EXPECT_TRUE(scene.video->isPlaying());

    input->TapKey(Key::H);
    engine->RunFrames(2);
    EXPECT_TRUE(Menu().IsMenuOpen());
    EXPECT_FALSE(scene.video->isPlaying());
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
    gaze->SetEnabled(true);
    Menu().OnClickBackToHome();
    engine->RunFrames(90);  // the panel's fade-in, after which it takes rays
    ASSERT_TRUE(Menu().IsMenuOpen());

    // Look at the play button.
    const auto corners = scene.homeMenu.playButton->GetComponent<UI::RectTransform>()->GetWorldCorners();
    const Vector3 to = (corners[0] + corners[2]) * 0.5f - scene.camera->transform.Position();
    const float yaw = std::atan2(to.x, to.z) * 180 / 3.14159265f;
    const float pitch = -std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * 180 / 3.14159265f;
    scene.camera->transform.localRotation = Quaternion::Euler(pitch, yaw, 0);
    engine->RunFrames(32);
    EXPECT_TRUE(Menu().IsMenuOpen()) << "half the dwell";
    engine->RunFrames(48);
    EXPECT_FALSE(Menu().IsMenuOpen());
    EXPECT_TRUE(scene.video->isPlaying());
}

TEST_F(HomeMenuControllerTest, TheMenuListsTheExperienceOfTheSettingsWithoutAConfiguration) {
    StartOn(MakeTour(1));
    auto& list = *scene.homeMenu.experiences;
    ASSERT_EQ(list.ExperienceCardsCount(), 1);
    EXPECT_EQ(list.experiencesListElements()[0]->ExperienceDisplayName, "Tour");
}

}  // namespace
}  // namespace Lumo::Testing
