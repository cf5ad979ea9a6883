/*
 * Runs the playlist selection screen against real playlist files in a temporary cache and checks
 * what it lists, how it limits and shares out picks, and how a pick survives a restart. Each test
 * writes its files first and then calls Restart(), because the screen builds its entries and their
 * lines during the two frames run there. A saved pick comes back about a second later, so tests
 * that pick lines first let that moment pass with RunUntilRestored(). The cache folder and the
 * preferences belong to the fixture and outlive the engine, which is how state passes from one
 * scene to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/Playlist.h"
#include "content/SettingsManager.h"
#include "menus/CachingEntreeUI.h"
#include "menus/PlaylistCachingEntreeUI.h"
#include "menus/PlaylistEntreeUI.h"
#include "menus/PlaylistSelectorUI.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace Lumo::Menus {
namespace {

using Lumo::Testing::TempDir;

// Playlist files in a temporary cache, and a selector built over them as the menu scene builds
// it; Restart() makes the scene again in a new engine, as the next run of the program would.
class PlaylistSelectorUITest : public ::testing::Test {
protected:
    // Both are set before a test builds its first engine, so the scene's components find the
    // temporary cache and the fixture's own preferences from the start.
    void SetUp() override {
        IO::Application::SetPersistentDataPath(cache.Str());
        IO::Preferences::SetCurrent(&preferences);
    }
    // The engine goes first, so the scene is taken down while the preferences and the data path it
    // was built with are still in place.
    void TearDown() override {
        engine.reset();
        IO::Preferences::SetCurrent(nullptr);
        IO::Application::Reset();
    }

    // The name is given without an extension; the file on disk is called, for example,
    // Gone.lumopl. Call this before Restart(), since the entries are made from the files found
    // when the scene starts.
    void PutPlaylist(const std::string& name, const std::vector<std::string>& experiences) {
        Player::LumoPlayList playlist(name);
        for (const std::string& e : experiences) playlist.experienceSets.emplace_back(e, "", "");
        IO::Files::CreateDirectories(cache.Path() / "playlists");
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // and reports its own failures too.
        ASSERT_TRUE(playlist.SaveLumoPlayList((cache.Path() / "playlists" / name).string()));
    }
    // Names("e", 3) gives e0, e1, e2; a count of 0 gives an empty list.
    static std::vector<std::string> Names(const std::string& prefix, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
        return names;
    }

    // Builds the scene and runs its first frame (the selector's start); the pick is restored a
    // second later.
    void Restart() {
        // Destroys the old scene before the new one is made. The assignment below would by itself
        // construct the new engine first, and two scenes with a SettingsManager each would exist
        // for a moment.
        engine.reset();
        // A step of 1/64 s is exact in binary, so 64 frames add up to exactly one second and the
        // tests of the delay can count frames.
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
        engine->CreateObject("Settings").AddComponent<SettingsManager>();
        SceneObject& screen = engine->CreateObject("Selector");
        // The screen stays inactive while its fields are filled in, so the selector does not start
        // before its button, parent, address and template are set.
        screen.SetActive(false);
        selector = &screen.AddComponent<PlaylistSelectorUI>();
        SceneObject& next = engine->CreateObject("Next", &screen);
        selector->nextButton = &next.AddComponent<UI::CanvasGroup>();
        selector->entreesParent = &engine->CreateObject("Entries", &screen);
        selector->serverUrl = "http://store.test";
        // Runs once for each entry to be built. It makes the entry inactive, wires it and only
        // then activates it, as is done for the screen itself; the nested template does the same
        // for a line.
        selector->entreeTemplate = [this](SceneObject& parent) -> PlaylistEntreeUI& {
            SceneObject& object = engine->CreateObject("Entry", &parent);
            object.SetActive(false);
            auto& entry = object.AddComponent<PlaylistEntreeUI>();
            entry.playlistToggle = &object.AddComponent<UI::Toggle>();
            // The captured reference is to the component, which the scene owns, so it stays valid
            // after the template has returned.
            entry.playlistToggle->onValueChanged.Add([&entry](bool on) { entry.OnToggle(on); });
            entry.experiencesEntreeParent = &engine->CreateObject("Lines", &object);
            entry.experienceTemplate = [this](SceneObject& lines) -> PlaylistCachingEntreeUI& {
                SceneObject& line = engine->CreateObject("Line", &lines);
                line.SetActive(false);
                line.AddComponent<UI::RectTransform>();
                auto& part = line.AddComponent<PlaylistCachingEntreeUI>();
                part.toggle = &line.AddComponent<UI::Toggle>();
                line.AddComponent<CachingEntreeUI>();
                line.SetActive(true);
                return part;
            };
            object.SetActive(true);
            return entry;
        };
        screen.SetActive(true);
        engine->Frame();  // the selector starts and builds the entries
        engine->Frame();  // the entries start and build their lines
    }
    // With the two frames of Restart() this makes 66 frames since the start, past the 64 that one
    // second takes.
    void RunUntilRestored() { engine->RunFor(1.0); }

    // The index follows the selector's order, which need not be the order in which a test wrote
    // the files; tests with two playlists look at playlist.name first. A missing entry makes at()
    // throw.
    PlaylistEntreeUI& Entry(int i) { return *selector->ChildPlaylistEntrees().at(static_cast<size_t>(i)).Get(); }
    UI::Toggle& LineToggle(int entry, int line) {
        return *Entry(entry).childExperiences.at(static_cast<size_t>(line))->toggle.Get();
    }
    std::string ConfigPath() const { return cache.Str() + SettingsManager::kDefaultConfigFile; }

    Log::LogCapture log;
    TempDir cache;
    // Kept outside the engine so that a value set before Restart() is there for the new scene.
    IO::Preferences preferences;
    std::unique_ptr<Engine> engine;
    // Owned by the scene: each Restart() replaces it, and references taken from Entry() or
    // LineToggle() before a restart must not be used after it.
    PlaylistSelectorUI* selector = nullptr;
};

TEST_F(PlaylistSelectorUITest, EveryPlaylistFileBecomesAnEntryWithItsLinesAndExperienceUrls) {
    PutPlaylist("Harbour", {"Quay", "Lighthouse"});
    PutPlaylist("Museum", {"Hall"});
    Restart();
    ASSERT_EQ(selector->ChildPlaylistEntrees().size(), 2u);
    std::vector<std::string> urls;
    for (int e = 0; e < 2; ++e) {
        for (const auto& line : Entry(e).childExperiences) urls.push_back(line->CachingPart()->experienceURL);
    }
    // Sorted because the order of the entries is not part of what is checked.
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{"http://store.test/experiences/Hall.lumo",
                                              "http://store.test/experiences/Lighthouse.lumo",
                                              "http://store.test/experiences/Quay.lumo"}));
}

// PutPlaylist is what creates the playlists folder, so here the folder itself is missing, not
// merely empty.
TEST_F(PlaylistSelectorUITest, WithoutPlaylistFilesTheScreenSaysWhereItLooked) {
    Restart();
    EXPECT_TRUE(selector->ChildPlaylistEntrees().empty());
    EXPECT_TRUE(log.Contains(Log::Level::Error, "There Are No .lumopl Files In " + cache.Str() +
                                                    "/playlists folder, or folder itself is missing"));
}

TEST_F(PlaylistSelectorUITest, TheLimitAllowsAsManyPicksAsItSays) {
    struct Case {
        std::optional<int> preference;
        int allowed;
    };
    for (const Case& c : {Case{std::nullopt, 12}, Case{3, 3}}) {
        SCOPED_TRACE(c.allowed);
        // The cases share one preferences object, so each clears it, and sets its own value before
        // Restart() builds the selector that uses it.
        preferences.DeleteAll();
        if (c.preference) preferences.SetInt(PlaylistSelectorUI::kMaxEnabledExperiencesKey, *c.preference);
        PutPlaylist("Many", Names("e", 20));
        Restart();
        RunUntilRestored();
        log.Clear();
        for (int i = 0; i < c.allowed; ++i) LineToggle(0, i).SetIsOn(true);
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(selector->PickedCount(), c.allowed);
        LineToggle(0, c.allowed).SetIsOn(true);
        EXPECT_FALSE(LineToggle(0, c.allowed).isOn());
        EXPECT_EQ(selector->PickedCount(), c.allowed);
        EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{
                                     {Log::Level::Info, "Maximum Enabled Experiences limit has been reached"}}));
    }
}

// Both playlists list Shared. The second pick is undone, and the warning names the playlist that
// holds the experience.
TEST_F(PlaylistSelectorUITest, AnExperienceIsHeldByOnePlaylistOnly) {
    PutPlaylist("A", {"Shared", "OnlyA"});
    PutPlaylist("B", {"Shared"});
    Restart();
    RunUntilRestored();
    int a = Entry(0).playlist.name == "A" ? 0 : 1;
    int b = 1 - a;
    LineToggle(a, 0).SetIsOn(true);
    log.Clear();
    LineToggle(b, 0).SetIsOn(true);
    EXPECT_FALSE(LineToggle(b, 0).isOn());
    EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Log::Level::Warning,
                                                        "Experience you are trying to Choose (Shared) is already "
                                                        "chosen in Playlist A"}}));
    EXPECT_EQ(selector->IsExperienceAlreadyTaken("Shared"), "A");
    // Being listed in A is not enough: an experience counts as taken only once its line is picked.
    EXPECT_EQ(selector->IsExperienceAlreadyTaken("OnlyA"), std::nullopt);
    EXPECT_TRUE(Entry(b).selectedExperienceNames.empty());
}

// Of 14 lines the first 12, e0 to e11, are switched on and the last two stay off. Removing the
// pick switches the toggles off as well as emptying the count.
TEST_F(PlaylistSelectorUITest, ThePlaylistToggleAndSelectAllPickEveryLineUpToTheLimit) {
    PutPlaylist("Many", Names("e", 14));
    Restart();
    RunUntilRestored();
    selector->SelectAllExperiences();
    EXPECT_EQ(selector->PickedCount(), 12);
    EXPECT_TRUE(LineToggle(0, 11).isOn());
    EXPECT_FALSE(LineToggle(0, 12).isOn());
    selector->RemoveAllSelectedExperiences();
    EXPECT_EQ(selector->PickedCount(), 0);
    EXPECT_FALSE(LineToggle(0, 0).isOn());
}

TEST_F(PlaylistSelectorUITest, TheContinueButtonIsUsableExactlyWhileSomethingIsPicked) {
    PutPlaylist("Harbour", {"Quay"});
    Restart();
    RunUntilRestored();
    EXPECT_FALSE(selector->nextButton->interactable);
    EXPECT_FALSE(selector->nextButton->blocksRaycasts);
    LineToggle(0, 0).SetIsOn(true);
    // The button is checked after a frame, not straight after the toggle, so it may follow the
    // pick with the next update.
    engine->Frame();
    EXPECT_TRUE(selector->nextButton->interactable);
    EXPECT_TRUE(selector->nextButton->blocksRaycasts);
    LineToggle(0, 0).SetIsOn(false);
    engine->Frame();
    EXPECT_FALSE(selector->nextButton->interactable);
}

TEST_F(PlaylistSelectorUITest, ThePickIsSavedAndRestoredAfterARestartInStoredOrder) {
    PutPlaylist("Harbour", {"Quay", "Lighthouse", "Market"});
    PutPlaylist("Museum", {"Hall", "Cellar"});
    Restart();
    RunUntilRestored();
    const int harbour = Entry(0).playlist.name == "Harbour" ? 0 : 1;
    LineToggle(harbour, 2).SetIsOn(true);
    LineToggle(harbour, 0).SetIsOn(true);
    LineToggle(1 - harbour, 1).SetIsOn(true);
    selector->SaveSelectedExperiencesSettings();
    ASSERT_TRUE(IO::Files::FileExists(ConfigPath()));

    Restart();
    EXPECT_EQ(selector->PickedCount(), 0) << "restored only after the delay";
    // Two frames ran in Restart() and 61 run here, 63 in all: one frame short of a second, so
    // nothing may be restored yet. The three frames that follow reach 66.
    engine->RunFor(1.0 - 3.0 / 64.0);
    EXPECT_EQ(selector->PickedCount(), 0);
    engine->RunFor(3.0 / 64.0);
    // Looked up again, as the new scene may list the playlists in another order.
    const int h = Entry(0).playlist.name == "Harbour" ? 0 : 1;
    EXPECT_EQ(Entry(h).selectedExperienceNames, (std::vector<std::string>{"Market", "Quay"}));
    EXPECT_EQ(Entry(1 - h).selectedExperienceNames, (std::vector<std::string>{"Cellar"}));
    EXPECT_TRUE(LineToggle(h, 2).isOn());
    EXPECT_FALSE(LineToggle(h, 1).isOn());
}

// Saving an empty pick removes the file, so the next start finds nothing to restore.
TEST_F(PlaylistSelectorUITest, ClearingThePickClearsTheSavedFile) {
    PutPlaylist("Harbour", {"Quay"});
    Restart();
    RunUntilRestored();
    LineToggle(0, 0).SetIsOn(true);
    selector->SaveSelectedExperiencesSettings();
    ASSERT_TRUE(IO::Files::FileExists(ConfigPath()));
    selector->RemoveAllSelectedExperiences();
    selector->SaveSelectedExperiencesSettings();
    EXPECT_FALSE(IO::Files::FileExists(ConfigPath()));
    Restart();
    RunUntilRestored();
    EXPECT_EQ(selector->PickedCount(), 0);
}

TEST_F(PlaylistSelectorUITest, ARestoreKeepsTheLimitAndSkipsPlaylistsThatAreGone) {
    PutPlaylist("Many", Names("e", 20));
    PutPlaylist("Gone", {"g0"});
    // This first scene is needed for its SettingsManager, through which the test writes a
    // configuration that picking by hand could not produce.
    Restart();
    // A configuration of 20 picks and one of a playlist that is no longer in the cache.
    DictionaryStringExperienceSet stored;
    for (const std::string& name : Names("e", 20)) stored.Add("Many", ExperienceSet(name, "", ""));
    stored.Add("Gone", ExperienceSet("g0", "", ""));
    ASSERT_TRUE(SettingsManager::instance()->SavePlplToConfig(stored));
    std::filesystem::remove(cache.Path() / "playlists" / "Gone.lumopl");
    Restart();
    log.Clear();
    RunUntilRestored();
    ASSERT_EQ(selector->ChildPlaylistEntrees().size(), 1u);
    EXPECT_EQ(Entry(0).selectedExperienceNames, Names("e", 12));
    // Twenty stored picks against a limit of 12 leave 8 refused, each with its own message. The
    // pick from the missing playlist adds none.
    EXPECT_EQ(log.Count("Maximum Enabled Experiences limit has been reached"), 8u);
}

// Lines start out collapsed. Collapsing again must leave the offset at the same value instead of
// shifting the line a second time.
TEST_F(PlaylistSelectorUITest, CollapsedLinesLeaveTheLayoutAndTheViewAndComeBackExpanded) {
    PutPlaylist("Harbour", {"Quay"});
    Restart();
    SceneObject& line = Entry(0).childExperiences[0]->gameObject();
    auto* element = line.GetComponent<UI::LayoutElement>();
    ASSERT_TRUE(element);
    EXPECT_TRUE(element->ignoreLayout);
    EXPECT_EQ(line.GetComponent<UI::RectTransform>()->anchoredPosition.x, PlaylistEntreeUI::kCollapsedOffset);
    Entry(0).OnDropdownDeactivated();
    EXPECT_EQ(line.GetComponent<UI::RectTransform>()->anchoredPosition.x, PlaylistEntreeUI::kCollapsedOffset);
    Entry(0).OnDropdownActivated();
    EXPECT_FALSE(element->ignoreLayout);
}

}  // namespace
}  // namespace Lumo::Menus
