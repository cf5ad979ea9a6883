// The language switch in the player scene on the virtual clock: tours in two languages as real
// experience files in the cache, the switch buttons, the notes the main controller reads and
// the index mode's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayerLanguages.h"
#include "platform/input/Key.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "player/LanguageSwitcher.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

using Player::LanguageSwitcher;

// The tour "Harbour" with sets 11, 12, 13 in English ("Tour") and German ("de/Tour"); both files
// carry the same experience name, their sets differ by their titles.
Experience HarbourIn(const std::string& language) {
    Experience tour = MakeTour(3, "Harbour");
    for (size_t i = 0; i < tour.videoSets.size(); ++i) {
        tour.videoSets[i].videoID = 11 + static_cast<int>(i);
        tour.videoSets[i].videoName = "S" + std::to_string(i + 1) + " " + language;
    }
    return tour;
}

class LanguageSwitcherTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        settings.languageTours = {{"Harbour", "Tour", "de/Tour"}};
        CacheTour(HarbourIn("de"), "de/Tour");
    }

    LanguageSwitcher& Switcher() { return *scene.languages.switcher; }
    UI::Graphic& Picture(SceneObject* button) { return *button->GetComponent<UI::Image>(); }

    // Runs until the current set is the one titled so, and its UI is shown.
    void WaitForSet(const std::string& title) {
        ASSERT_TRUE(engine->RunUntil(
            [&] {
                auto& e = scene.media->currentExperience;
                return e && e->CurrentSet() && e->CurrentSet()->videoName == title;
            },
            64 * 10))
            << "still at " << Current().videoName;
        WaitForUi();
    }
};

TEST_F(LanguageSwitcherTest, SwitchingLanguagesContinuesAtTheSameSet) {
    StartOn(HarbourIn("en"));
    ASSERT_EQ(Current().videoName, "S1 en");
    EXPECT_TRUE(scene.languages.group->activeInHierarchy()) << "the tour has a second language";
    scene.media->LoadSet(13, true);
    WaitForSet("S3 en");

    scene.languages.toLang2Button->GetComponent<UI::Button>()->Press();
    WaitForSet("S3 de");
    EXPECT_EQ(Current().videoID, 13);
    // The main controller read the notes and forgot them.
    EXPECT_FALSE(prefs.HasKey("LangSwitchExperienceName"));
    EXPECT_FALSE(prefs.HasKey("LangSwitchInitVideoSetID"));
    EXPECT_FALSE(scene.languages.toLang2Button->activeSelf());
    EXPECT_TRUE(scene.languages.toLang1Button->activeSelf());

    // And back, from another set, by the key.
    scene.media->LoadSet(12, true);
    WaitForSet("S2 de");
    engine->RunFor(2);
    input->TapKey(Key::L);
    WaitForSet("S2 en");
    EXPECT_TRUE(scene.languages.toLang2Button->activeSelf());
    EXPECT_FALSE(scene.languages.toLang1Button->activeSelf());
}

// The way back ignores the viewer for BilangBtnReactivationWaitTime of game time, frame by
// frame: its picture takes no hits, and the key that would press it does nothing.
TEST_F(LanguageSwitcherTest, TheButtonBackIgnoresTheViewerForTwoSeconds) {
    StartOn(HarbourIn("en"));
    std::vector<std::string> loaded;
    scene.main->onExperienceLoaded.Add([&](const std::string& name) { loaded.push_back(name); });
    const double switchedAt = Time().time;
    Switcher().OnChooseBinarLang2();
    UI::Graphic& back = Picture(scene.languages.toLang1Button);
    EXPECT_FALSE(back.raycastTarget);
    EXPECT_TRUE(Picture(scene.languages.toLang2Button).raycastTarget);

    input->TapKey(Key::L);
    while (Time().time + kStep < switchedAt + 2 - 1e-9) {
        engine->Frame();
        ASSERT_FALSE(back.raycastTarget) << "at " << Time().time - switchedAt << " s";
    }
    engine->Frame();
    EXPECT_TRUE(back.raycastTarget);
    EXPECT_DOUBLE_EQ(Time().time - switchedAt, 2.0);
    EXPECT_EQ(loaded, std::vector<std::string>{"Harbour"}) << "only the switch itself loaded a tour";
    EXPECT_EQ(Current().videoName, "S1 de");
}

// The buttons are reached with the mouse through the event system; a second click on the same
// spot at once meets the button back while it still ignores the viewer.
TEST_F(LanguageSwitcherTest, AClickOnTheButtonSwitchesAndADoubleClickDoesNotSwitchBack) {
    StartOn(HarbourIn("en"));
    const auto corners = UI::RectOf(scene.languages.toLang2Button)->GetWorldCorners();
    const Vector3 mid = (corners[0] + corners[2]) * 0.5f;
    const Vector2 centre{mid.x + static_cast<float>(UI::Screen::width()) / 2,
                         mid.y + static_cast<float>(UI::Screen::height()) / 2};
    input->SetMousePosition(centre);
    input->Click();
    WaitForSet("S1 de");
    EXPECT_TRUE(scene.video->isPlaying()) << "the click was the button's, not a pause of the video";

    std::vector<std::string> loaded;
    scene.main->onExperienceLoaded.Add([&](const std::string& name) { loaded.push_back(name); });
    Switcher().OnChooseBinarLang1();
    input->Click();
    engine->RunFor(1);
    EXPECT_EQ(loaded, std::vector<std::string>{"Harbour"}) << "only the switch to language 1";
}

// A tour that is not in the pair table: the buttons stay hidden, and a choice only switches the
// home buttons to the chosen language.
TEST_F(LanguageSwitcherTest, ATourWithoutAnEntryLoadsNothing) {
    std::vector<std::string> homeButtonFiles;
    StartOn(MakeTour(2, "Elsewhere"));
    EXPECT_FALSE(scene.languages.group->activeSelf());
    Switcher().experienceInnerExperienceNamesConnections.push_back(
        {"Other", "o1", "o2", [&](const std::string& file) { homeButtonFiles.push_back(file); }});
    const std::shared_ptr<Experience> before = scene.media->currentExperience;

    Switcher().OnChooseBinarLang2();
    engine->RunFrames(20);
    EXPECT_EQ(homeButtonFiles, std::vector<std::string>{"o2"});
    EXPECT_EQ(scene.media->currentExperience, before);
    EXPECT_FALSE(prefs.HasKey("LangSwitchExperienceName"));
    EXPECT_TRUE(scene.languages.toLang2Button->activeSelf()) << "the buttons were not swapped";
}

// The index mode notes the path: it continues at the set only where the path is the name.
TEST_F(LanguageSwitcherTest, IndexModeNotesThePathAsTheName) {
    Experience named = MakeTour(3, "Tour");
    CacheTour(named, "Tour");
    StartOn(named);
    Switcher().expereincesOnDifferentLangs = {"Tour", "de/Tour"};
    scene.media->LoadSet(3, true);
    WaitForUi();

    Switcher().OnChooseLanguage(1);
    EXPECT_EQ(prefs.GetString("LangSwitchExperienceName"), "de/Tour");
    WaitForSet("S1 de");
    // Not the loaded name: the notes stay for a later load that matches.
    EXPECT_TRUE(prefs.HasKey("LangSwitchExperienceName"));

    scene.media->LoadSet(12, true);
    WaitForSet("S2 de");
    Switcher().OnChooseLanguage(0);
    // The name matches, but Tour has no set 12: it starts at its first set rather than at none.
    WaitForSet("S1");
    EXPECT_EQ(Current().videoID, 1);
}

TEST_F(LanguageSwitcherTest, IndexOutOfRangeWarnsAndChangesNothing) {
    StartOn(HarbourIn("en"));
    SceneObject& marked = engine->CreateObject("German sign");
    Switcher().expereincesOnDifferentLangs = {"Tour", "de/Tour"};
    Switcher().LanguagesCustomObjects = {{1, {&marked}}};
    const std::shared_ptr<Experience> before = scene.media->currentExperience;
    for (int index : {2, -1}) {
        SCOPED_TRACE(index);
        log.Clear();
        Switcher().OnChooseLanguage(index);
        engine->RunFrames(20);
        EXPECT_EQ(log.Messages(Log::Level::Warning),
                  std::vector<std::string>{"LanguageSwitcher->OnChooseLanguage: no experience for language index " +
                                           std::to_string(index)});
        EXPECT_EQ(scene.media->currentExperience, before);
        EXPECT_FALSE(prefs.HasKey("LangSwitchExperienceName"));
        EXPECT_TRUE(marked.activeSelf());
    }
}

// Before any tour plays there is no set to note: the keys are not written (and an earlier
// choice's are dropped), and the chosen file starts at its first set.
TEST_F(LanguageSwitcherTest, WithoutACurrentExperienceNothingIsNoted) {
    CacheTour(HarbourIn("en"), "Tour");
    Build();
    engine->Frame();
    prefs.SetString("LangSwitchExperienceName", "Harbour");
    prefs.SetInt("LangSwitchInitVideoSetID", 13);
    Switcher().expereincesOnDifferentLangs = {"Tour", "de/Tour"};
    Switcher().OnChooseLanguage(1);
    EXPECT_FALSE(prefs.HasKey("LangSwitchExperienceName"));
    EXPECT_FALSE(prefs.HasKey("LangSwitchInitVideoSetID"));
    WaitForSet("S1 de");
}

// Objects listed under several indexes end as the last entry that lists them says.
TEST_F(LanguageSwitcherTest, LanguageObjectsFollowTheLastEntryThatListsThem) {
    StartOn(HarbourIn("en"));
    SceneObject& english = engine->CreateObject("English sign");
    SceneObject& shared = engine->CreateObject("Shared sign");
    SceneObject& german = engine->CreateObject("German sign");
    Switcher().expereincesOnDifferentLangs = {"Tour", "de/Tour"};
    Switcher().LanguagesCustomObjects = {{0, {&english, &shared}}, {1, {&german, nullptr, &shared}}};
    struct Case {
        int index;
        bool english, shared, german;
    };
    for (const Case& c : {Case{0, true, false, false}, Case{1, false, true, true}}) {
        SCOPED_TRACE(c.index);
        Switcher().OnChooseLanguage(c.index);
        EXPECT_EQ(english.activeSelf(), c.english);
        EXPECT_EQ(shared.activeSelf(), c.shared);
        EXPECT_EQ(german.activeSelf(), c.german);
    }
}

}  // namespace
}  // namespace Lumo::Testing
