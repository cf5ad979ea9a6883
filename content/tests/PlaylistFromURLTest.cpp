// Loading a playlist by URL: from the cache, from a real content store on loopback, and what the
// caller hears when neither gives a readable playlist.
#include <gtest/gtest.h>

#include "content/Playlist.h"
#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/NetworkWatcher.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Http.h"
#include "platform/io/Json.h"
#include "platform/scene/Engine.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

using Log::Level;
using Player::LumoPlayList;

// The name is what tells the tests where a playlist came from: the cache, the store or an outdated
// copy.
LumoPlayList Named(const std::string& name) {
    LumoPlayList playlist(name);
    playlist.experienceSets = {ExperienceSet("SampleTour", "", ""), ExperienceSet("HarbourWalk", "", "")};
    return playlist;
}

// Runs the loader against a temporary cache folder and a local store, with an engine that is
// stepped by hand. Members are destroyed in reverse order, so the engine and its components go
// before the store and the folders they use.
class PlaylistFromURLTest : public ::testing::Test {
protected:
    // The data path is set before any component exists, so downloads go to the temporary folder.
    // No watcher is added here, which lets each test choose whether there is internet.
    void SetUp() override {
        IO::Application::SetPersistentDataPath(cache.Str());
        store.Put("/playlists/Tours.lumopl", IO::Json::Write(Named("From the store"), IO::JsonStyle::Pretty));
        store.Put("/playlists/Broken.lumopl", "{\"name\": \"cut off");
        store.Put("/probe.txt", "the content store answers");
        engine.CreateObject("Downloads").AddComponent<Cache::FileDownloadManager>();
    }
    // The data path belongs to the whole process and would otherwise still name this test's folder
    // in the next one.
    void TearDown() override { IO::Application::Reset(); }

    // The object is inactive while the component is added and given its URL, so whatever runs on
    // activation already finds the URL set.
    void AddWatcher() {
        SceneObject& object = engine.CreateObject("Watcher");
        object.SetActive(false);
        object.AddComponent<NetworkWatcher>().networkWatcherFileUrl = store.Url("/probe.txt");
        object.SetActive(true);
    }
    // Tests that need a download call this first, because the loader decides when it is called
    // whether there is internet.
    void WaitForInternet() {
        AddWatcher();
        ASSERT_TRUE(RunUntil([] { return Cache::InternetWatcher::InternetAvailable(); }));
    }
    // The clock is virtual but the store answers in real time, so the engine is given a function
    // that waits for HTTP activity. The frame limit ends the run if the condition never becomes
    // true.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        return engine.RunUntil(done, maxFrames, [] { IO::Http::WaitForActivity(0.05); });
    }
    std::string CachePath(const std::string& url) const { return Cache::CacheUtils::OnlineUrlToCachePath(url); }
    // The path comes from the same mapping the loader uses, so the text lies where a download
    // would have put it. The folders have to exist before the file is written.
    void CacheText(const std::string& url, const std::string& text) const {
        IO::Files::CreateDirectories(std::filesystem::path(CachePath(url)).parent_path());
        IO::Files::WriteAllText(CachePath(url), text);
    }
    std::string Url() const { return store.Url("/playlists/Tours.lumopl"); }

    // Each call adds one entry to both lists, so answers[i] and failures[i] belong together. The
    // callback keeps a pointer to the fixture and must not outlive it.
    Player::LumoPlayListLoadFromURLCallback Collect() {
        return [this](std::shared_ptr<LumoPlayList> playlist, const std::string& failure) {
            answers.push_back(std::move(playlist));
            failures.push_back(failure);
        };
    }

    std::vector<std::shared_ptr<LumoPlayList>> answers;
    std::vector<std::string> failures;
    Log::LogCapture log;
    TempDir cache, storeRoot;
    ContentStore store{storeRoot.Path()};
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
};

TEST_F(PlaylistFromURLTest, ACachedPlaylistIsReadAtOnceWithOrWithoutTheExtension) {
    CacheText(Url(), IO::Json::Write(Named("From the cache"), IO::JsonStyle::Pretty));
    // Both forms of the URL must lead to the same cached file. No frame runs after the call, so
    // the callback has to be called before the loader returns.
    for (const std::string& url : {store.Url("/playlists/Tours"), Url()}) {
        SCOPED_TRACE(url);
        answers.clear();
        log.Clear();
        LumoPlayList::LoadLumoPlayListFromURL(url, Collect(), false);
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_TRUE(answers[0]);
        EXPECT_EQ(answers[0]->name, "From the cache");
        EXPECT_EQ(log.Messages(Level::Info), std::vector<std::string>{"Loading lumoplaylist from cache"});
    }
    EXPECT_EQ(store.RequestCount("/playlists/Tours.lumopl"), 0u);
}

TEST_F(PlaylistFromURLTest, WithInternetTheStoreIsAskedAndAForcedDownloadReplacesTheCachedCopy) {
    WaitForInternet();
    // Nothing is cached yet, so the store is asked even though the download isn't forced.
    LumoPlayList::LoadLumoPlayListFromURL(Url(), Collect(), false);
    EXPECT_TRUE(log.Contains(Level::Info, "Downloading lumoplaylist"));
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->name, "From the store");
    EXPECT_EQ(answers[0]->experienceSets.size(), 2u);
    EXPECT_TRUE(Cache::CacheUtils::IsFileFromUrlCached(Url()));

    // The outdated copy would be a valid answer, so getting the store's name back shows that the
    // forced load passed it over.
    CacheText(Url(), IO::Json::Write(Named("Stale"), IO::JsonStyle::Pretty));
    LumoPlayList::LoadLumoPlayListFromURL(Url(), Collect(), true);
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
    ASSERT_TRUE(answers[1]);
    EXPECT_EQ(answers[1]->name, "From the store");
}

TEST_F(PlaylistFromURLTest, AMalformedPlaylistIsAnsweredWithNullOnce) {
    WaitForInternet();
    const std::string broken = store.Url("/playlists/Broken.lumopl");
    LumoPlayList::LoadLumoPlayListFromURL(broken, Collect(), true);
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    // The condition never holds, so this simply runs 20 more frames in which a second answer would
    // show up.
    RunUntil([] { return false; }, 20);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], nullptr);
    // A file that can't be parsed is reported under its path in the cache, whereas a failed
    // download is reported under its URL.
    EXPECT_EQ(failures[0].rfind(CachePath(broken) + ": ", 0), 0u) << failures[0];
    ASSERT_EQ(log.Messages(Level::Error).size(), 1u);
    EXPECT_EQ(log.Messages(Level::Error)[0], "Failed to read lumoplaylist " + failures[0]);

    // The same file read from the cache: the same null answer, at once.
    answers.clear();
    LumoPlayList::LoadLumoPlayListFromURL(broken, Collect(), false);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], nullptr);
}

TEST_F(PlaylistFromURLTest, AFailedDownloadAnswersNullAndCachesNothing) {
    WaitForInternet();
    const std::string missing = store.Url("/playlists/Missing.lumopl");
    // The watcher has already reported internet, so null here comes from the missing file and not
    // from a lost connection.
    LumoPlayList::LoadLumoPlayListFromURL(missing, Collect(), false);
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], nullptr);
    EXPECT_EQ(failures[0], missing + ": the download failed");
    EXPECT_FALSE(Cache::CacheUtils::IsFileFromUrlCached(missing));
}

// One load can call its callback twice: at once with null, then with the playlist when the
// internet is back. Callers must not take the first null as final.
TEST_F(PlaylistFromURLTest, WithoutInternetNullComesAtOnceAndThePlaylistOnceTheStoreAnswers) {
    AddWatcher();
    engine.Frame();  // the watcher registers; its first probe is still out
    ASSERT_FALSE(Cache::InternetWatcher::InternetAvailable());
    LumoPlayList::LoadLumoPlayListFromURL(Url(), Collect(), false);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], nullptr);
    EXPECT_EQ(failures[0], Url() + ": there is no internet and no cached copy");
    EXPECT_EQ(log.Messages(Level::Error), (std::vector<std::string>{"No internet to download lumoplaylist and no cache :(",
                                                                    "No internet and no cache :("}));

    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
    ASSERT_TRUE(answers[1]);
    EXPECT_EQ(answers[1]->name, "From the store");
    // This leaves time for further probes. A request that stayed registered after its delivery
    // would add a third answer or a second request at the store.
    engine.RunFor(40);
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(answers.size(), 2u) << "delivered once, not after every probe";
    EXPECT_EQ(store.RequestCount("/playlists/Tours.lumopl"), 1u);
}

// Calls the completion handler directly with each result code. The file is valid every time, so a
// null answer can only come from the code.
TEST_F(PlaylistFromURLTest, DownloadOutcomesOtherThanSuccessGiveNull) {
    const std::string path = cache.Write("downloaded.lumopl", IO::Json::Write(Named("Local"), IO::JsonStyle::Pretty));
    // The result code is the index into this list. Code 1 is the success and has no reason; code
    // 2, an answer from the cache, still gives null.
    const char* reasons[] = {"the download did not finish", "", "the download was answered from the cache",
                             "the download was cancelled", "the download failed"};
    for (int result = 0; result <= 4; ++result) {
        SCOPED_TRACE(result);
        answers.clear();
        failures.clear();
        LumoPlayList::DidDownLoadLumoPlaylistFromURL(result, path, Collect(), Url());
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0] != nullptr, result == 1);
        EXPECT_EQ(failures[0], result == 1 ? std::string() : Url() + ": " + reasons[result]);
    }
}

}  // namespace
}  // namespace Lumo::Testing
