// The tours shipped in sample/store must be walkable as they stand: every pin leads somewhere
// that exists and every file a tour names is in the sample cache (scripts/setup makes the media).
// The shipped playlist and the saved pick name those tours, read as the menus read them, and the
// folder serves them as a content store.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "content/Experience.h"
#include "content/Playlist.h"
#include "content/SettingsManager.h"
#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/NetworkWatcher.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Http.h"
#include "platform/scene/Engine.h"
#include "platform/testing/ContentStoreNginx.h"
#include "platform/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Lumo::Experience;
using Lumo::Cache::CacheUtils;
using Lumo::Player::LumoPlayList;

// The tests read the shipped folder itself, so a tour added there is picked up by the loops
// without a change here.
const fs::path kStore = fs::path(LUMO_SAMPLE_STORE);

// Each test runs with the persistent data path set to the sample store, which makes the store act
// as the cache. The path is process-wide state, so the old value is kept and put back after each
// test, also when a fatal check ended it early.
class SampleToursTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = Lumo::IO::Application::persistentDataPath();
        Lumo::IO::Application::SetPersistentDataPath(kStore.string());
    }
    void TearDown() override { Lumo::IO::Application::SetPersistentDataPath(previousRoot_); }

    std::string previousRoot_;
};

// Collects the file names without their extension, which is the form that pins and playlist
// entries use to name a tour. Files with other extensions are passed over.
std::set<std::string> TourNames() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kStore / "experiences"))
        if (entry.path().extension() == ".lumo") names.insert(entry.path().stem().string());
    return names;
}

TEST_F(SampleToursTest, EveryPinLeadsSomewhereAndEveryNamedFileIsCached) {
    const std::set<std::string> tours = TourNames();
    // Without this check an empty folder would let the loop below pass without testing anything.
    ASSERT_TRUE(tours.contains("SampleTour"));
    for (const std::string& name : tours) {
        SCOPED_TRACE(name);
        // A fresh capture for each tour keeps one file's warnings from being counted against the
        // next.
        Lumo::Log::LogCapture log;
        const Experience tour =
            Experience::LoadExperienceFromLocalFile((kStore / "experiences" / (name + ".lumo")).string());
        EXPECT_TRUE(log.Messages(Lumo::Log::Level::Warning).empty()) << "the file reads without warnings";
        ASSERT_FALSE(tour.videoSets.empty());
        for (const auto& set : tour.videoSets) {
            SCOPED_TRACE(set.videoName);
            for (const std::string& url : {set.onlineVideoURL, set.onlineAltVideoURL, set.onlineAccompanimentURL}) {
                if (!url.empty()) {
                    EXPECT_TRUE(CacheUtils::IsFileFromUrlCached(url)) << url;
                }
            }
            // Counted anew for each set, because the rule at the end of the loop is about every
            // single set and not about the tour as a whole.
            int teleports = 0;
            for (const auto& pin : set.gazableModels) {
                SCOPED_TRACE(pin.customText);
                if (!pin.customUrl.empty()) {
                    EXPECT_TRUE(CacheUtils::IsFileFromUrlCached(pin.customUrl)) << pin.customUrl;
                }
                // The kind decides which field holds the target. Kind 0 goes to the set whose ID
                // is transitionToID, kind 2 opens the tour named by customText, and kind 1 has no
                // target to check. Any other number fails, so a new kind needs a case here.
                switch (pin.gazableType) {
                case 0:
                    ++teleports;
                    EXPECT_NE(tour.GetVideoWithID(pin.transitionToID), nullptr) << pin.transitionToID;
                    // A pin pointing at its own set would pass the lookup above and still leave
                    // the viewer where they are.
                    EXPECT_NE(pin.transitionToID, set.videoID) << "a pin that stays in its own set";
                    break;
                case 1: break;
                case 2: EXPECT_TRUE(tours.contains(pin.customText)) << "opens a tour that is shipped"; break;
                default: ADD_FAILURE() << "unknown pin kind " << pin.gazableType;
                }
            }
            // Together with the check against pins that stay in place, this means that a viewer
            // can leave each set for another one.
            EXPECT_GT(teleports, 0) << "every set leads on";
        }
    }
}

// A viewer can come back the way they went: each teleport has one leading back.
TEST_F(SampleToursTest, TeleportsGoBothWays) {
    for (const std::string& name : TourNames()) {
        const Experience tour =
            Experience::LoadExperienceFromLocalFile((kStore / "experiences" / (name + ".lumo")).string());
        // Each link is a pair of set IDs, from and to, and several pins with the same target
        // collapse into one. A link (1, 2) passes only if (2, 1) is also present. All links are
        // gathered first because the way back may belong to a set that comes later in the file.
        std::set<std::pair<int, int>> links;
        for (const auto& set : tour.videoSets)
            for (const auto& pin : set.gazableModels)
                if (pin.gazableType == 0) links.insert({set.videoID, pin.transitionToID});
        for (const auto& [from, to] : links)
            EXPECT_TRUE(links.contains({to, from})) << name << ": " << from << " -> " << to << " has no way back";
    }
}

// The playlists of the sample store, found and read as the playlist selector does.
std::vector<LumoPlayList> ShippedPlaylists() {
    // The folder is given relative to the data path, so the result depends on the root the fixture
    // has set. If there is no file list, the result is empty and the callers fail on their size
    // check.
    auto files = CacheUtils::GetAllFilesFromCacheEndpoint("/playlists", "*.lumopl");
    if (!files) return {};
    return CacheUtils::TryLoadAllFiles<LumoPlayList>(*files);
}

TEST_F(SampleToursTest, TheSamplePlaylistNamesTheShippedToursAsTheyAre) {
    // The capture has to exist before the playlist is read, or its warnings and errors would be
    // missed.
    Lumo::Log::LogCapture log;
    const std::vector<LumoPlayList> playlists = ShippedPlaylists();
    ASSERT_EQ(playlists.size(), 1u);
    const LumoPlayList& playlist = playlists[0];
    EXPECT_EQ(playlist.name, "Sample Tours");
    EXPECT_TRUE(log.Messages(Lumo::Log::Level::Warning).empty());
    EXPECT_TRUE(log.Messages(Lumo::Log::Level::Error).empty());

    std::set<std::string> names;
    for (const ExperienceSet& entry : playlist.experienceSets) {
        SCOPED_TRACE(entry.name);
        // Entry names have no extension, since they are compared with the file stems below. The
        // path handed to the loader therefore lacks it here, while the other tests add .lumo
        // themselves.
        names.insert(entry.name);
        // The entry is what the tool makes from the experience file: its name, icon and screenshot.
        const Experience tour =
            Experience::LoadExperienceFromLocalFile((kStore / "experiences" / entry.name).string());
        EXPECT_EQ(entry.displayName, tour.name);
        EXPECT_EQ(entry.iconURL, tour.iconURL);
        EXPECT_EQ(entry.screenshotURL, tour.screenshotURL);
        for (const std::string& url : {entry.iconURL, entry.screenshotURL, playlist.iconURL}) {
            if (!url.empty()) {
                EXPECT_TRUE(CacheUtils::IsFileFromUrlCached(url)) << url;
            }
        }
    }
    // Comparing whole sets works in both directions: a shipped tour that the playlist leaves out
    // fails, and so does an entry without a shipped file.
    EXPECT_EQ(names, TourNames()) << "every shipped tour, once";
    // The tour marked as the main one has to be among the playlist's own entries.
    EXPECT_TRUE(names.contains(playlist.mainExperience));
}

TEST_F(SampleToursTest, TheSavedPickIsTheSamplePlaylistWhole) {
    Lumo::Engine engine;
    auto& settings = engine.CreateObject("Settings").AddComponent<Lumo::SettingsManager>();
    Lumo::Log::LogCapture log;
    // The captured messages are printed if no pick comes back, so the reason for a failed read
    // appears in the test output.
    const auto pick = settings.ReadPlplFromConfig();
    ASSERT_TRUE(pick) << ::testing::PrintToString(log.Messages());
    const std::vector<LumoPlayList> playlists = ShippedPlaylists();
    ASSERT_EQ(playlists.size(), 1u);
    // Exactly one key is expected, and it is the playlist's name. The check is fatal because the
    // next line looks the entries up by that key and dereferences the result.
    ASSERT_EQ(pick->keys, std::vector<std::string>{playlists[0].name});
    EXPECT_EQ(pick->GetExperienceSets(playlists[0].name)->List(), playlists[0].experienceSets);
}

// The sample folder as the content store, served by nginx with Range as the README says: the
// playlist arrives by URL and so does every tour it names.
TEST_F(SampleToursTest, TheSampleFolderServesThePlaylistAndItsTours) {
    // The server is an external program, so a machine without it skips the test instead of failing
    // it.
    if (!Lumo::Testing::NginxContentStore::Available())
        GTEST_SKIP() << Lumo::Testing::NginxContentStore::kBinary << " is not installed";
    Lumo::Testing::NginxContentStore nginx(kStore);
    Lumo::Testing::TempDir cache;
    // The data path moves from the store to an empty folder, so the shipped files can't be found
    // locally and have to come over HTTP. The fixture's TearDown still restores the path from
    // before SetUp.
    Lumo::IO::Application::SetPersistentDataPath(cache.Str());
    Lumo::Engine engine;
    engine.CreateObject("Downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
    Lumo::SceneObject& watcherObject = engine.CreateObject("Watcher");
    // The object is inactive while the component is added and given its URL, so the watcher has
    // its address by the time it becomes active.
    watcherObject.SetActive(false);
    watcherObject.AddComponent<Lumo::NetworkWatcher>().networkWatcherFileUrl =
        nginx.Url("/playlists/SampleTours.lumopl");
    watcherObject.SetActive(true);
    // The transfers take real time, so the loop waits for network activity between frames instead
    // of using up its 4000 frames at once. The result is false if the condition never comes true.
    auto run = [&engine](const std::function<bool()>& done) {
        return engine.RunUntil(done, 4000, [] { Lumo::IO::Http::WaitForActivity(0.05); });
    };
    // The loads below start only once the watcher has reported a connection, which it finds out by
    // way of the nginx server itself.
    ASSERT_TRUE(run([] { return Lumo::Cache::InternetWatcher::InternetAvailable(); }));

    std::shared_ptr<LumoPlayList> playlist;
    // A separate flag is needed because a failed load also calls back, with no playlist. The flag
    // tells that case from no answer at all.
    bool answered = false;
    LumoPlayList::LoadLumoPlayListFromURL(
        nginx.Url("/playlists/SampleTours"),
        [&](std::shared_ptr<LumoPlayList> loaded, const std::string&) {
            playlist = std::move(loaded);
            answered = true;
        },
        true);
    ASSERT_TRUE(run([&] { return answered; }));
    ASSERT_TRUE(playlist);
    // The number is tied to the shipped playlist and has to change with it. It also keeps the loop
    // below from passing on an empty list.
    ASSERT_EQ(playlist->experienceSets.size(), 2u);

    for (const ExperienceSet& entry : playlist->experienceSets) {
        SCOPED_TRACE(entry.name);
        std::shared_ptr<Experience> tour;
        // This text marks that the callback has not run yet. The callback overwrites it on success
        // as well as on failure, so the wait below ends in both cases and the next check can print
        // the reason.
        std::string failure = "no answer";
        Experience::LoadExperienceFromURL(
            nginx.Url("/experiences/" + entry.name),
            [&](std::shared_ptr<Experience> loaded, const std::string& why) {
                tour = std::move(loaded);
                failure = why;
            },
            true);
        // The callback writes to locals of this loop pass, so its answer is awaited before the
        // pass goes on to read them.
        ASSERT_TRUE(run([&] { return failure != "no answer"; }));
        ASSERT_TRUE(tour) << failure;
        EXPECT_EQ(tour->name, entry.displayName);
    }
}

}  // namespace
