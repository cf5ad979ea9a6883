// The streaming-assets and network branches of loading an experience by URL, against a real
// content store on loopback and real asset-source folders.
#include <gtest/gtest.h>

#include "content/Experience.h"
#include "content/tests/SampleExperience.h"
#include "delivery/AssetsCacheController.h"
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

// Runs the engine frame by frame on a virtual clock against a local store. The copies of the tour
// in the store, the cache and the package carry different names, so a test can tell from the name
// which source answered. The network watcher and the asset controller are absent until a test adds
// them.
class ExperienceFromNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO::Application::SetPersistentDataPath(cache.Str());
        IO::Application::SetStreamingAssetsPath(packed.Str());
        Experience online = SampleExperience();
        online.name = "From the store";
        store.Put("/experiences/Museum.lumo", IO::Json::Write(online, IO::JsonStyle::Pretty));
        store.Put("/probe.txt", "the content store answers");
        engine.CreateObject("Downloads").AddComponent<Cache::FileDownloadManager>();
    }
    // The paths set in SetUp are static, so without the reset they would carry over to later
    // tests.
    void TearDown() override { IO::Application::Reset(); }

    void AddWatcher() {
        SceneObject& object = engine.CreateObject("Watcher");
        // The object stays inactive while the component is added, so the probe address is in place
        // before the watcher starts.
        object.SetActive(false);
        object.AddComponent<NetworkWatcher>().networkWatcherFileUrl = store.Url("/probe.txt");
        object.SetActive(true);
    }
    // Frames wait for the network while a request runs.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        // The clock is virtual but the loopback answers take real time; without the wait between
        // frames, 4000 frames could pass before a reply comes in.
        return engine.RunUntil(done, maxFrames, [] { IO::Http::WaitForActivity(0.05); });
    }
    void CacheLocalCopy() {
        Experience local = SampleExperience();
        local.name = "From the cache";
        // The path is made from the same URL the tests load, so the loader finds this copy as its
        // own.
        const std::string path = Cache::CacheUtils::OnlineUrlToCachePath(Url(), false);
        IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
        IO::Files::WriteAllText(path, IO::Json::Write(local, IO::JsonStyle::Pretty));
    }
    std::string Url() const { return store.Url("/experiences/Museum.lumo"); }

    // Every experience the callback was given, null included.
    std::vector<std::shared_ptr<Experience>> answers;
    // What each answer said about its failure; empty for an experience.
    std::vector<std::string> failures;
    Experience::ExperienceLoadFromURLCallback Collect() {
        return [this](std::shared_ptr<Experience> e, const std::string& failure) {
            // Both lists grow together, so failures[i] belongs to answers[i].
            answers.push_back(std::move(e));
            failures.push_back(failure);
        };
    }

    Log::LogCapture log;
    // The order of these members matters: the store is built from storeRoot's path, and
    // destruction runs backwards, so the engine and its components go before the store, the
    // folders and the lists that the callbacks fill.
    TempDir cache, packed, storeRoot;
    ContentStore store{storeRoot.Path()};
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
};

TEST_F(ExperienceFromNetworkTest, WithoutInternetTheStoreIsAskedOnceItAnswersAndDeliveredOnce) {
    AddWatcher();
    engine.Frame();  // the watcher registers when it starts; its first probe is still out
    ASSERT_FALSE(Cache::InternetWatcher::InternetAvailable());
    Experience::LoadExperienceFromURL(store.Url("/experiences/Museum"), Collect(), true);
    // The callback is called twice in this test: at once with null, and again with the experience
    // after a probe has succeeded. A caller must be ready for both.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], nullptr);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "No internet to download experience and no cache :("));

    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
    ASSERT_TRUE(answers[1]);
    EXPECT_EQ(answers[1]->name, "From the store");
    EXPECT_TRUE(Cache::CacheUtils::IsFileFromUrlCached(Url()));

    // Later probes succeed again; the experience is not delivered a second time.
    engine.RunFor(40);
    // The condition never holds, so this runs all 50 frames to give a second delivery the chance
    // to show; the returned value does not matter.
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(store.RequestCount("/experiences/Museum.lumo"), 1u);
}

TEST_F(ExperienceFromNetworkTest, WithInternetForcedDownloadsReplaceTheCachedCopy) {
    AddWatcher();
    CacheLocalCopy();
    ASSERT_TRUE(RunUntil([] { return Cache::InternetWatcher::InternetAvailable(); }));

    // Without force the cached copy answers synchronously and the store gets no request. With
    // force, below, the same URL goes to the store although a cached copy exists.
    Experience::LoadExperienceFromURL(Url(), Collect(), false);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->name, "From the cache");
    EXPECT_EQ(store.RequestCount("/experiences/Museum.lumo"), 0u);

    Experience::LoadExperienceFromURL(Url(), Collect(), true);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "Downloading experience"));
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
    ASSERT_TRUE(answers[1]);
    EXPECT_EQ(answers[1]->name, "From the store");
}

TEST_F(ExperienceFromNetworkTest, AFailedDownloadAnswersNull) {
    AddWatcher();
    ASSERT_TRUE(RunUntil([] { return Cache::InternetWatcher::InternetAvailable(); }));
    // Nothing was put in the store or the cache under this name, so the request itself has to
    // fail.
    Experience::LoadExperienceFromURL(store.Url("/experiences/Missing"), Collect(), true);
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], nullptr);
    EXPECT_EQ(failures[0], store.Url("/experiences/Missing.lumo") + ": the download failed");
    EXPECT_FALSE(Cache::CacheUtils::IsFileFromUrlCached(store.Url("/experiences/Missing.lumo")));
}

TEST_F(ExperienceFromNetworkTest, StreamingAssetsComeFirstAndAFailureFallsBackForTheRestOfTheRun) {
    SceneObject& object = engine.CreateObject("Assets");
    auto& assets = object.AddComponent<Cache::AssetsCacheController>();
    Experience packedTour = SampleExperience();
    packedTour.name = "From the package";
    packed.Write("Data/experiences/Museum.lumo", IO::Json::Write(packedTour, IO::JsonStyle::Pretty));
    // A cached copy under the same URL gives the check its meaning: the packed name comes out only
    // if the package is asked before the cache.
    CacheLocalCopy();
    engine.Frame();

    Experience::LoadExperienceFromURL(Url(), Collect(), false);
    EXPECT_TRUE(answers.empty());  // answered in a later frame
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }, 10));
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->name, "From the package");
    EXPECT_FALSE(assets.loadFromStreamingAssetsHasFailedOnce);

    // Another experience that is not packed: the cache answers, and from then on the packed
    // sources are skipped.
    const std::string other = store.Url("/experiences/Other.lumo");
    const std::string otherPath = Cache::CacheUtils::OnlineUrlToCachePath(other, false);
    IO::Files::WriteAllText(otherPath, IO::Json::Write(SampleExperience(), IO::JsonStyle::Pretty));
    Experience::LoadExperienceFromURL(other, Collect(), false);
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }, 10));
    ASSERT_TRUE(answers[1]);
    EXPECT_TRUE(assets.loadFromStreamingAssetsHasFailedOnce);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "Loading experience from cache"));

    // Museum is still packed, yet the cache answers: the one failure, for Other, turns the packed
    // sources off for this URL as well.
    Experience::LoadExperienceFromURL(Url(), Collect(), false);
    ASSERT_EQ(answers.size(), 3u);  // straight from the cache, synchronously
    EXPECT_EQ(answers[2]->name, "From the cache");
}

}  // namespace
}  // namespace Lumo::Testing
