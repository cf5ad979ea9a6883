// The experience buttons in the headless player scene: the setting that picks the layout, the
// row made from the operator's pick, and a dwell of the gaze on a button that plays its
// experience.
#include <gtest/gtest.h>

#include "app/ExperienceDocks.h"
#include "content/SettingsManager.h"
#include "gaze_ui/GazeUIButton.h"
#include "menus/docks/ExperienceButtonsController.h"
#include "platform/testing/TempDir.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

TEST(ExperienceDocksSettingTest, TheLayoutIsReadFromTheMenusTableAndDefaultsToNone) {
    std::string error;
    // An empty path names no settings file, yet the loader must still return a settings object,
    // because the result is dereferenced here without a check.
    EXPECT_EQ(App::LoadPlayerSettings("", error)->experienceButtons, "none");
    TempDir dir;
    const std::string path = dir.Str() + "/player.toml";
    IO::Files::WriteAllText(path, "[menus]\nexperienceButtons = \"flatCarousel\"\nexperienceButtonsFromSavedPick = true\n");
    const auto settings = App::LoadPlayerSettings(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->experienceButtons, "flatCarousel");
    EXPECT_TRUE(settings->experienceButtonsFromSavedPick);

    // Names match by exact spelling, case included. "Dock" and the empty text give no style at
    // all, which is a different answer from the None style that "none" gives.
    const struct {
        const char* text;
        std::optional<App::ExperienceButtonsStyle> style;
    } cases[] = {{"none", App::ExperienceButtonsStyle::None},
                 {"dock", App::ExperienceButtonsStyle::Dock},
                 {"plainDock", App::ExperienceButtonsStyle::PlainDock},
                 {"carousel", App::ExperienceButtonsStyle::Carousel},
                 {"flatCarousel", App::ExperienceButtonsStyle::FlatCarousel},
                 {"reverseCarousel", App::ExperienceButtonsStyle::ReverseCarousel},
                 {"Dock", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(App::ParseExperienceButtonsStyle(c.text), c.style) << c.text;
}

class ExperienceDocksTest : public PlayerTest {
protected:
    // Caches tours "A", "B" and "C" and saves them as the operator's pick.
    void PickThreeTours() {
        // All three sets go under the one key "Playlist". The order of the adds matters, since the
        // tests expect the buttons in the order A, B, C.
        DictionaryStringExperienceSet pick;
        for (const char* name : {"A", "B", "C"}) {
            CacheTour(MakeTour(2, name), name);
            pick.Add("Playlist", ExperienceSet(name, "", ""));
        }
        // The pick lies in the cache, at the path derived from the settings manager's default
        // config file. It has to be there before Build() makes a row, so tests call this first.
        const std::string path = Cache::CacheUtils::CacheEndpointPath(SettingsManager::kDefaultConfigFile);
        IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
        IO::Files::WriteAllText(path, IO::Json::Write(pick, IO::JsonStyle::Compact));
    }
    // Names come in child order, so a position in the result is also the button's index. Call it
    // only while a row is built: the button parent and the component on each child are used
    // without a null check.
    std::vector<std::string> ButtonExperiences() {
        std::vector<std::string> names;
        for (SceneObject* child : scene.docks.buttons->children())
            names.push_back(child->GetComponent<Player::LoadExperienceButton>()->experienceName);
        return names;
    }
};

TEST_F(ExperienceDocksTest, EveryLayoutMakesOneButtonPerPickedExperience) {
    PickThreeTours();
    for (const char* style : {"dock", "plainDock", "carousel", "flatCarousel", "reverseCarousel"}) {
        settings.experienceButtons = style;
        Build();
        engine->RunFrames(3);
        ASSERT_TRUE(scene.docks.row) << style;
        // The controller's instance is shared by the whole process, so on each pass it must be the
        // row just built and not one left from the layout before.
        EXPECT_EQ(scene.docks.row, Player::ExperienceButtonsController::instance()) << style;
        EXPECT_EQ(ButtonExperiences(), (std::vector<std::string>{"A", "B", "C"})) << style;
        EXPECT_EQ(scene.docks.row->ButtonsCount(), 3) << style;
        // The loop builds a fresh scene for the next layout, so this one is taken down by hand,
        // the input first and then the engine.
        input.reset();
        engine.reset();
    }
}

TEST_F(ExperienceDocksTest, NoneOrAnUnknownLayoutBuildsNoRow) {
    PickThreeTours();
    settings.experienceButtons = "none";
    Build();
    EXPECT_FALSE(scene.docks.row);
    EXPECT_FALSE(SettingsManager::instance()) << "nothing reads the pick without a row";
    input.reset();
    engine.reset();

    // An unknown name acts like "none" but leaves a message that lists the valid names. Clearing
    // the log first ties that message to this second build.
    settings.experienceButtons = "magnifier";
    log.Clear();
    Build();
    EXPECT_FALSE(scene.docks.row);
    EXPECT_TRUE(log.Contains("menus.experienceButtons 'magnifier' is no layout (none, dock, plainDock, carousel, "
                             "flatCarousel, reverseCarousel); no experience buttons are shown"));
}

// In every layout a dwell of the gaze on a button of another experience plays that experience,
// and nothing happens before the dwell is full.
TEST_F(ExperienceDocksTest, ADwellOfTheGazeOnAButtonPlaysItsExperienceInEveryLayout) {
    PickThreeTours();
    for (const char* style : {"dock", "plainDock", "carousel", "flatCarousel", "reverseCarousel"}) {
        SCOPED_TRACE(style);
        settings.experienceButtons = style;
        Build();
        // Only the dock chooses a starting experience itself, "B" out of A, B and C. In the other
        // layouts the test starts "A".
        const bool dock = std::string(style) == "dock";
        if (dock) {
            EXPECT_EQ(scene.main->experiencePath, "B") << "the dock points the player at its middle experience";
        }
        engine->Frame();
        scene.main->StartApp(dock ? scene.main->experiencePath : "A");
        ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 10));
        WaitForUi();
        const std::string first = scene.media->currentExperience->name;

        // Picks the first button whose experience is not the one playing. With the dock "B" plays,
        // so the target is 0 (A); in the other layouts "A" plays and the target is 1 (B).
        int target = -1;
        const auto& buttons = scene.docks.buttons->children();
        for (int i = 0; i < static_cast<int>(buttons.size()) && target < 0; ++i)
            if (buttons[static_cast<size_t>(i)]->GetComponent<Player::LoadExperienceButton>()->experienceName != first)
                target = i;
        ASSERT_GE(target, 0);
        SceneObject& button = *buttons[static_cast<size_t>(target)];
        const std::string chosen = button.GetComponent<Player::LoadExperienceButton>()->experienceName;
        // The gaze event is sent straight to the button, so nothing has to be aimed at it. Focus
        // moves at once, before a frame has run, while the loaded index is checked only after the
        // dwell.
        button.GetComponent<GazeUIButton>()->OnGazeEnter();
        EXPECT_EQ(scene.docks.row->FocusedExperienceIndex(), target);
        // These 32 frames must add up to less than the one-second dwell, so the number depends on
        // the engine's frame step and has to change with it.
        engine->RunFrames(32);
        EXPECT_EQ(scene.media->currentExperience->name, first) << "not before the dwell of one second";
        // The condition reads the current experience without a null check, so the old one has to
        // stay set until the chosen one takes its place.
        ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience->name == chosen; }, 64));
        EXPECT_EQ(scene.docks.row->LoadedExperienceIndex(), target);
        WaitForUi();
        EXPECT_TRUE(scene.video->isPlaying());
        input.reset();
        engine.reset();
    }
}

}  // namespace
}  // namespace Lumo::Testing
