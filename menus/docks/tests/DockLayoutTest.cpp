// The docks in the player scene on the virtual clock: the arc laid out by the weights, rows
// made from the playlist configuration and filled from the cache, a button that loads its
// experience, and the arc turned to the loaded button when its video starts.
#include <gtest/gtest.h>

#include "content/SettingsManager.h"
#include "gaze_ui/GazeUIButton.h"
#include "menus/docks/DynamicMacDockStyleButtonsController.h"
#include "menus/docks/RowAngles.h"
#include "menus/tests/MenuTestSupport.h"
#include "platform/ui/RectTransform.h"
#include "player/StatusTextView.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

using Player::DynamicMacDockStyleButtonsController;
using Player::LoadExperienceButton;
using Player::MacDockStyleButtonsController;

// A button with a picture (icon and raw icon at once), a name label and its gaze button.
SceneObject& MakeButton(SceneObject& container) {
    // The engine of the container creates every part, so the returned reference is good only as
    // long as that engine and the button live.
    Engine& engine = container.engine();
    SceneObject& button = engine.CreateObject("Button", &container);
    button.AddComponent<UI::RectTransform>();
    button.AddComponent<GazeUIButton>();
    button.AddComponent<UI::Animator>();
    // The picture has to be the first child: the zoom test reads its scale through children()[0].
    SceneObject& picture = engine.CreateObject("Picture", &button);
    picture.AddComponent<UI::RectTransform>();
    auto& image = picture.AddComponent<UI::Image>();
    SceneObject& label = engine.CreateObject("Name", &button);
    label.AddComponent<UI::RectTransform>();
    auto& text = label.AddComponent<UI::Text>();
    auto& leb = button.AddComponent<LoadExperienceButton>();
    // Without this connection the OnGazeEnter and OnGazeTrigger calls in the last test would not
    // reach the LoadExperienceButton.
    leb.ConnectGazeEvents(*button.GetComponent<GazeUIButton>());
    // Both fields share one image, so a test can check icon->sprite whether the dock fills the
    // icon or, with useRawImage, the raw one.
    leb.icon = &image;
    leb.rawIcon = &image;
    leb.experienceNameHolder = &text;
    return button;
}

float AngleOf(const SceneObject& button) {
    // The angle is measured from +z towards +x, so straight ahead is 0 and the right side is
    // positive. The distance from the centre drops out of it.
    const Vector3 p = button.transform.localPosition;
    return std::atan2(p.x, p.z) * 57.29578f;
}

class DockLayoutTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The base SetUp has to run first, since the cache folder is made under its directory.
        IO::Files::CreateDirectories(dir.Str() + "/cache");
    }

    // A dock on a new object over `buttons` made buttons; `setUp` fills its fields before it
    // wakes. The head looks at `headYaw`.
    template <class Dock>
    Dock& MakeDock(int buttons, float headYaw, const std::function<void(Dock&)>& setUp = {}) {
        // Head and container are replaced on each call, so the helpers below look at the latest
        // dock. Docks made earlier stay in the engine until a test deactivates them.
        headObject = &engine->CreateObject("Head");
        headObject->transform.SetLocalEulerAngles({0, headYaw, 0});
        container = &engine->CreateObject("DockButtons");
        for (int i = 0; i < buttons; ++i) MakeButton(*container);
        SceneObject& object = engine->CreateObject("Dock");
        object.SetActive(false);
        Dock& dock = object.AddComponent<Dock>();
        dock.head = headObject;
        dock.experienceButtonsParent = container;
        dock.buttonsStartingPosition = {0, 0, 2};
        dock.buttonsAngularStep = 10;
        // With these values a button's weight runs from 1, at 20 degrees or more from the gaze, to
        // 1.1 right under it. The picture's scale is 1 + 2 x (weight - 1), so it runs from 1 to
        // 1.2.
        dock.weightsRange = 20;
        dock.maxWeightAddition = 0.1f;
        dock.minZoomScale = 1;
        dock.addZoomScale = 2;
        if (setUp) setUp(dock);
        object.SetActive(true);
        return dock;
    }

    // Caches experience `name` with one set and, when given, a cached icon of that colour.
    void CacheExperience(const std::string& name, bool withIcon) {
        Experience e = MakeTour(1, name);
        if (withIcon) {
            // The URL must be set before CacheTour at the end, so that the cached experience
            // carries it. The picture is written to the path the cache derives from that same URL,
            // where a lookup of the icon will find it.
            e.iconURL = "http://store.test/icons/" + name + ".png";
            const std::string path = Cache::CacheUtils::OnlineUrlToCachePath(e.iconURL);
            // The derived path can lie in folders that do not exist yet, and writing the file does
            // not rely on them being made on the way.
            IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
            IO::Files::WriteAllText(path, Menus::Testing::SolidPng(200, 40, 40));
        }
        CacheTour(e, name);
    }

    void SavePick(const std::vector<ExperienceSet>& sets) {
        DictionaryStringExperienceSet map;
        // Every set goes in under the same key, so the map has to keep several entries per key,
        // and their order becomes the order of the buttons.
        for (const ExperienceSet& s : sets) map.Add("Playlist", s);
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(scene.main->GetComponent<Player::MainController>() != nullptr);
        settingsManager().SavePlplToConfig(map);
    }

    SettingsManager& settingsManager() {
        // Creates the component on first use. A test that needs it to be absent must make its dock
        // before anything calls this or SavePick.
        if (!SettingsManager::instance()) engine->CreateObject("Settings").AddComponent<SettingsManager>();
        return *SettingsManager::instance();
    }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Reads the labels in child order. A button that was never filled gives an empty string,
        // and a child without a LoadExperienceButton would be a null dereference.
        for (SceneObject* child : container->children())
            names.push_back(child->GetComponent<LoadExperienceButton>()->experienceNameHolder->text);
        return names;
    }

    SceneObject* headObject = nullptr;
    SceneObject* container = nullptr;
};

TEST_F(DockLayoutTest, TheArcStartsHalfAWeightInForOddRowsAndAWholeOneForEven) {
    Build();
    // The head looks far from every button, so every weight is 1.
    const struct {
        int count;
        std::vector<float> angles;
    } cases[] = {{3, {-10, 0, 10}}, {4, {-20, -10, 0, 10}}, {1, {0}}};
    // With all weights 1 the total equals the count and neighbours stand 10 degrees apart. Three
    // buttons lie evenly around 0, while four run from -20 to 10, so an even row has its extra
    // button on the left.
    for (const auto& c : cases) {
        auto& dock = MakeDock<MacDockStyleButtonsController>(c.count, 120);
        engine->Frame();
        ASSERT_EQ(container->children().size(), c.angles.size());
        for (size_t i = 0; i < c.angles.size(); ++i)
            EXPECT_NEAR(AngleOf(*container->children()[i]), c.angles[i], 1e-3f) << c.count << " buttons, " << i;
        EXPECT_NEAR(dock.CamDCLocalYRot(), 120, 1e-3f);
        // Deactivated so that the dock of this case takes no part in the frames of the next one.
        dock.gameObject().SetActive(false);
    }
}

TEST_F(DockLayoutTest, GazeAtTheMiddleGrowsItAndSpreadsTheArcByTheWeights) {
    Build();
    MakeDock<MacDockStyleButtonsController>(5, 0);
    engine->Frame();
    // Weights 1, 1.05, 1.1, 1.05, 1 with a total of 7: c runs 0.5, 1.55, 2.65, 3.7, 4.7.
    const float angles[] = {-30, -19.5f, -8.5f, 2, 12};
    const float scales[] = {1, 1.1f, 1.2f, 1.1f, 1};
    for (size_t i = 0; i < 5; ++i) {
        SceneObject& button = *container->children()[i];
        // The angle is 10 x (c - 7 / 2): the first button gets 10 x (0.5 - 3.5) = -30 and the
        // middle one 10 x (2.65 - 3.5) = -8.5. The middle button is off centre because the total
        // is the count plus the closeness ratios, 5 + 2, and not the 5.2 the weights add up to.
        EXPECT_NEAR(AngleOf(button), angles[i], 1e-3f) << i;
        EXPECT_NEAR(button.children()[0]->transform.localScale.x, scales[i], 1e-5f) << i;
        // Each button faces the viewer from its place on the arc.
        const Vector3 forward = button.transform.localRotation.Rotate({0, 0, 1});
        EXPECT_NEAR(std::atan2(forward.x, forward.z) * 57.29578f, angles[i], 1e-2f) << i;
    }
}

TEST_F(DockLayoutTest, AnEmptyRowAndAStaleLoadedIndexTurnNothing) {
    Build();
    auto& empty = MakeDock<MacDockStyleButtonsController>(0, 0);
    engine->Frame();
    // Index 0 is already past the end of an empty row. The turn is scaled by the total weight over
    // the count, which would be 0 / 0 here, so the row has to be checked before the angle is
    // worked out.
    empty.SetLoadedExperienceIndex(0);
    empty.UpdateView();
    EXPECT_EQ(empty.ButRotAngle(), 0);
    EXPECT_EQ(empty.ExperienceButtonsParentYRot(), 0);

    auto& dock = MakeDock<MacDockStyleButtonsController>(3, 0);
    engine->Frame();
    // Taken at face value, index 7 of three buttons would turn the arc by 10 x (1 - 7) = -60
    // degrees.
    dock.SetLoadedExperienceIndex(7);
    dock.UpdateView();
    EXPECT_EQ(dock.ExperienceButtonsParentYRot(), 0);
}

TEST_F(DockLayoutTest, ARowMadeFromThePickShowsTheCachedExperiencesAndPointsAtTheMiddle) {
    CacheExperience("Alpha", true);
    CacheExperience("Beta", false);
    Build();
    engine->Frame();
    // The pick must be saved before the dock is made: no frame runs after MakeDock, so the row is
    // read and filled while the dock is being activated. "Gone" is picked on purpose without being
    // cached.
    SavePick({ExperienceSet("Alpha", "", ""), ExperienceSet("Beta", "", ""), ExperienceSet("Gone", "", "")});
    log.Clear();
    MakeDock<DynamicMacDockStyleButtonsController>(2, 0, [](DynamicMacDockStyleButtonsController& d) {
        d.experienceButtonTemplate = MakeButton;
    });
    // The two buttons there before were replaced by one per picked experience; the one not
    // cached keeps its empty label and the others go on.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", ""}));
    auto* alpha = container->children()[0]->GetComponent<LoadExperienceButton>();
    ASSERT_TRUE(alpha->icon->sprite && alpha->icon->sprite->texture);
    EXPECT_EQ(alpha->icon->sprite->texture->width, 4);
    // Beta was cached without an icon, so its button has a name but no sprite.
    EXPECT_FALSE(container->children()[1]->GetComponent<LoadExperienceButton>()->icon->sprite);
    // The middle index is the count divided by two, rounded down: 3 / 2 = 1, which is Beta.
    EXPECT_EQ(scene.main->experiencePath, "Beta");
    bool reported = false;
    for (const std::string& m : log.Messages()) reported = reported || m.find("Gone") != std::string::npos;
    EXPECT_TRUE(reported) << "the experience not cached is reported";
}

TEST_F(DockLayoutTest, WithoutTheSettingsComponentOrAPickTheRowStaysAsItWas) {
    Build();
    log.Clear();
    MakeDock<DynamicMacDockStyleButtonsController>(2, 0, [](DynamicMacDockStyleButtonsController& d) {
        d.experienceButtonTemplate = MakeButton;
    });
    // The buttons made beforehand may only be removed once a pick has been read; otherwise a
    // failure would leave the dock empty.
    EXPECT_EQ(container->children().size(), 2u);
    EXPECT_TRUE(log.Contains("SettingsManager is absent!"));
    // The component now exists but no pick has been saved, so the second dock gets one stage
    // further and fails on loading. The log is cleared so that only its own message can match.
    settingsManager();
    log.Clear();
    MakeDock<DynamicMacDockStyleButtonsController>(2, 0, [](DynamicMacDockStyleButtonsController& d) {
        d.experienceButtonTemplate = MakeButton;
    });
    EXPECT_EQ(container->children().size(), 2u);
    EXPECT_TRUE(log.Contains(
        "Failed to load Plpl from SpawnExperienceButtonsFromConfigInfoFile(), DynamicMacDockStyleButtonsController"));
}

TEST_F(DockLayoutTest, TheSavedPickNamesTheButtonsAndShowsTheMainExperienceOnTheMenuButton) {
    CacheExperience("Alpha", true);
    CacheExperience("Beta", false);
    Build();
    engine->Frame();
    DictionaryStringExperienceSet map;
    ExperienceSet alpha("Alpha", "", "");  // display name "experience": the experience's own name
    alpha.displayName = "experience";
    ExperienceSet beta("Beta", "", "");
    beta.displayName = "Bee";
    map.Add("Playlist", alpha);
    map.Add("Playlist", beta);
    // The first argument names the main experience. It is expected below as the default experience
    // and as the picture on the menu button.
    ASSERT_TRUE(settingsManager().N_SavePlplToConfig(PlaylistOfPlaylists("Alpha", map)));
    SceneObject& menu = engine->CreateObject("MenuButton");
    auto& menuImage = menu.AddComponent<UI::Image>();
    MakeDock<DynamicMacDockStyleButtonsController>(0, 0, [&](DynamicMacDockStyleButtonsController& d) {
        d.experienceButtonTemplate = MakeButton;
        // Goes with the pick saved by N_SavePlplToConfig; the docks over a SavePlplToConfig pick
        // leave this field at its default.
        d.ReadPlpl = true;
        d.useRawImage = true;
        d.menuButtonRawImage = &menuImage;
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Bee"}));
    // The object is named after the experience, while its label shows the display name "Bee".
    EXPECT_EQ(container->children()[1]->name(), "Beta");
    EXPECT_EQ(scene.main->defaulExperienceFilename, "Alpha");
    ASSERT_TRUE(menuImage.sprite && menuImage.sprite->texture);
    // Only Alpha has an icon in the cache, so a picture four pixels wide on the menu button can
    // only be that of the main experience.
    EXPECT_EQ(menuImage.sprite->texture->width, 4);
    // The main experience does not decide the one pointed at: that is still the middle of the row,
    // 2 / 2 = 1.
    EXPECT_EQ(scene.main->experiencePath, "Beta");
}

TEST_F(DockLayoutTest, AChosenButtonLoadsItsExperienceAndTheArcTurnsItToTheFront) {
    CacheExperience("Alpha", true);
    CacheExperience("Beta", false);
    CacheExperience("Gamma", false);
    Build();
    engine->Frame();
    SavePick({ExperienceSet("Alpha", "", ""), ExperienceSet("Beta", "", ""), ExperienceSet("Gamma", "", "")});
    SceneObject& menu = engine->CreateObject("MenuButton");
    auto& menuImage = menu.AddComponent<UI::Image>();
    // The head at 120 degrees is out of range of every button, which keeps all weights at 1 and
    // the expected turn a round number.
    auto& dock = MakeDock<DynamicMacDockStyleButtonsController>(0, 120, [&](DynamicMacDockStyleButtonsController& d) {
        d.experienceButtonTemplate = MakeButton;
        d.menuButtonImage = &menuImage;
    });
    engine->Frame();
    // A click on the pointed-at button fires its gaze trigger.
    SceneObject& first = *container->children()[0];
    auto* button = first.GetComponent<LoadExperienceButton>();
    // Entering with the gaze sets the focused index and the animator flag; only the trigger that
    // follows loads the experience.
    first.GetComponent<GazeUIButton>()->OnGazeEnter();
    EXPECT_EQ(dock.FocusedExperienceIndex(), 0);
    EXPECT_TRUE(first.GetComponent<UI::Animator>()->GetBool("isGazedAt"));
    first.GetComponent<GazeUIButton>()->OnGazeTrigger();
    // Loading takes several frames, and until it is done there may be no current experience, so
    // the pointer is tested before the name. The wait gives up after 320 frames.
    ASSERT_TRUE(engine->RunUntil(
        [&] { return scene.media->currentExperience && scene.media->currentExperience->name == "Alpha"; }, 64 * 5))
        << ::testing::PrintToString(log.Messages());
    EXPECT_EQ(dock.LoadedExperienceIndex(), 0);
    // The arc turns when the video starts, which is later than the moment the experience becomes
    // current.
    WaitForUi();
    // Three buttons, head far away (total weight 3): 10 x (1 - 0) x (3 / 3).
    EXPECT_NEAR(dock.ExperienceButtonsParentYRot(), 10, 1e-4f);
    // Alpha stands at -10 on the arc, so turning the container by +10 brings it to 0, straight in
    // front.
    EXPECT_NEAR(container->transform.localEulerAngles().y, 10, 1e-3f);
    // The same sprite object is expected here, not a second one made from the same picture.
    EXPECT_EQ(menuImage.sprite, button->icon->sprite);
}

}  // namespace
}  // namespace Lumo::Testing
