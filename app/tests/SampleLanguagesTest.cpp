// The sample's tour in two languages: the German copy of Harbour Walk pairs with the English
// file set by set, and the player built from the sample's settings switches between them at
// the set being watched, with the shipped files in the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/PlayerScene.h"
#include "app/PlayerSettings.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/input/Key.h"
#include "platform/io/Application.h"
#include "platform/io/Preferences.h"
#include "platform/testing/TempDir.h"
#include "platform/xr/FlatVRLayer.h"
#include "player/LanguageSwitcher.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"

namespace Lumo::Testing {
namespace {

namespace fs = std::filesystem;

// The path comes from the LUMO_SAMPLE_STORE define. The settings file player.toml is read from the
// folder that holds the store, and the tours from its experiences folder.
const fs::path kStore = fs::path(LUMO_SAMPLE_STORE);

// A failed load is recorded with EXPECT, because the fatal ASSERT macros can't be used in a
// function that returns a value. The caller then goes on with default settings and the test is
// already marked as failed.
App::PlayerSettings SampleSettings() {
    std::string error;
    auto settings = App::LoadPlayerSettings((kStore.parent_path() / "player.toml").string(), error);
    EXPECT_TRUE(settings) << error;
    return settings ? *settings : App::PlayerSettings{};
}

TEST(SampleLanguagesTest, EachPairedTourHasTheSameNameAndSetsInBothFiles) {
    const App::PlayerSettings settings = SampleSettings();
    ASSERT_FALSE(settings.languageTours.empty());
    const std::string previousRoot = IO::Application::persistentDataPath();
    // The cache lookups below resolve URLs under the persistent data path, so pointing it at the
    // store makes them look among the shipped files.
    IO::Application::SetPersistentDataPath(kStore.string());
    for (const App::PlayerSettings::LanguageTour& pair : settings.languageTours) {
        SCOPED_TRACE(pair.name);
        // The capture starts before both loads and is new for each pair, so a warning counts only
        // against the pair that caused it.
        Log::LogCapture log;
        const Experience first =
            Experience::LoadExperienceFromLocalFile((kStore / "experiences" / (pair.l1 + ".lumo")).string());
        const Experience second =
            Experience::LoadExperienceFromLocalFile((kStore / "experiences" / (pair.l2 + ".lumo")).string());
        EXPECT_TRUE(log.Messages(Log::Level::Warning).empty());
        EXPECT_EQ(first.name, pair.name);
        EXPECT_EQ(second.name, pair.name) << "the main controller continues only at a set of the same name";
        // This check has to be fatal: the loop below indexes both lists with the same i.
        ASSERT_EQ(first.videoSets.size(), second.videoSets.size());
        for (size_t i = 0; i < first.videoSets.size(); ++i) {
            // Sets are paired by position and must carry the same ID there. The player test below
            // relies on this when it expects set 2002 on both sides of a switch.
            EXPECT_EQ(first.videoSets[i].videoID, second.videoSets[i].videoID);
            // Only the second file's media is looked up here. An empty URL means the set names no
            // such file, so it is skipped.
            for (const std::string& url :
                 {second.videoSets[i].onlineVideoURL, second.videoSets[i].onlineAccompanimentURL}) {
                if (!url.empty()) {
                    EXPECT_TRUE(Cache::CacheUtils::IsFileFromUrlCached(url)) << url;
                }
            }
        }
    }
    IO::Application::SetPersistentDataPath(previousRoot);
}

// The sample player on the virtual clock, with the shipped tours copied into its cache.
TEST(SampleLanguagesTest, ThePlayerSwitchesHarbourWalkToGermanAndBackAtTheSameSet) {
    TempDir dir;
    const std::string previousRoot = IO::Application::persistentDataPath();
    fs::create_directories(dir.Path() / "cache");
    fs::copy(kStore / "experiences", dir.Path() / "cache" / "experiences", fs::copy_options::recursive);
    // The player works on a temporary copy of the tours, so the shipped store is not its data
    // folder.
    IO::Application::SetPersistentDataPath((dir.Path() / "cache").string());
    IO::Preferences prefs{dir.Path() / "prefs.json"};
    // The current preferences and the current VR layer are global pointers to locals of this test.
    // They are reset at the end, before those locals go out of scope.
    IO::Preferences::SetCurrent(&prefs);
    XR::FlatVRLayer vr;
    XR::VRLayer::SetCurrent(&vr);
    Headless::HeadlessMedia::Reset();

    App::PlayerSettings settings = SampleSettings();
    settings.persistentDataPath = (dir.Path() / "cache").string();
    settings.mainControllerState = 3;  // started below
    settings.useOnline = true;         // the headless decoder plays the online URLs
    settings.analyticsEnabled = false;
    settings.musicClips.clear();
    {
        // Each frame advances the clock by 1/64 second, so the limits of 64 * 10 frames below
        // stand for ten virtual seconds. The inner block destroys the engine and the scene while
        // the preferences and the VR layer they were built with still exist.
        Engine engine{std::make_unique<VirtualClock>(1.0 / 64)};
        Headless::HeadlessInput input(engine);
        App::PlayerScene scene = App::BuildPlayerScene(engine, settings);
        engine.Frame();
        // Runs until that set plays with its UI back on (the buttons take no input before).
        auto at = [&](const std::string& title) {
            int shown = 0;
            // The counter starts at zero on each call, so only a UI event raised after the call
            // counts. Call this right after the action that changes the set; the title alone is
            // not enough, as it can match before the UI is back.
            auto token = scene.media->OnTurnOnUi.Add([&] { ++shown; });
            const bool reached = engine.RunUntil(
                [&] {
                    const auto& e = scene.media->currentExperience;
                    return e && e->CurrentSet() && e->CurrentSet()->videoName == title && shown > 0;
                },
                64 * 10);
            // The handler holds a reference to the local counter, so it has to be removed before
            // the lambda returns, whether or not the set was reached.
            scene.media->OnTurnOnUi.Remove(token);
            return reached;
        };
        scene.main->StartApp("HarbourWalk");
        ASSERT_TRUE(at("Pier at night"));
        EXPECT_TRUE(scene.languages.group->activeInHierarchy());
        // The switch is tried at a set other than the one the tour starts with. A switch that
        // restarted the tour would land on the pier and fail the next checks.
        scene.media->LoadSet(2002, true);
        ASSERT_TRUE(at("Night market"));

        input.TapKey(Key::L);
        ASSERT_TRUE(at("Nachtmarkt"));
        // The title has changed from Night market to Nachtmarkt while the ID is still 2002, which
        // shows that the place in the tour was kept.
        EXPECT_EQ(scene.media->currentExperience->CurrentSet()->videoID, 2002);
        // While the second language plays, the button that leads back to the first one is the one
        // on show.
        EXPECT_TRUE(scene.languages.toLang1Button->activeSelf());

        engine.RunFor(2);
        input.TapKey(Key::L);
        ASSERT_TRUE(at("Night market"));

        // A tour without a German version hides the buttons.
        scene.main->LoadExperience("SampleTour");
        // Waiting for the experience's name is enough here, since the buttons depend on the tour
        // and not on a particular set.
        ASSERT_TRUE(engine.RunUntil([&] { return scene.media->currentExperience->name == "Sample Tour"; }, 64 * 10));
        EXPECT_FALSE(scene.languages.group->activeInHierarchy());
    }
    // The globals are cleared only after the engine is gone, and the old data path is put back so
    // that later tests in the same process find it unchanged.
    IO::Preferences::SetCurrent(nullptr);
    XR::VRLayer::SetCurrent(nullptr);
    Headless::HeadlessMedia::Reset();
    IO::Application::SetPersistentDataPath(previousRoot);
}

}  // namespace
}  // namespace Lumo::Testing
