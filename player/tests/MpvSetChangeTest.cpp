// The set change of the player on real video files decoded by libmpv (without a picture):
// every way of changing sets reaches playback and fades the interface in, and a damaged
// cached video is dropped and streamed from the content store instead.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/backends/mpv/MpvVideoBackend.h"
#include "platform/backends/mpv/tests/MpvTestMedia.h"
#include "platform/io/FileUrl.h"
#include "platform/media/MediaBackends.h"
#include "platform/testing/ContentStore.h"
#include "player/StatusTextView.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

struct TourVideo {
    std::string path;  // below the store root and the cache
    int width;         // tells the videos apart once they play
};
const TourVideo kVideos[] = {
    {"/videos/s1.mp4", 128}, {"/videos/s1-alt.mp4", 160}, {"/videos/s2.mp4", 192}, {"/videos/s3.mp4", 224}};

class MpvSetChangeTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        if (!Mpv::Testing::HaveProgram("ffmpeg"))
            GTEST_SKIP() << "ffmpeg is needed to make the test videos";
        for (const TourVideo& video : kVideos) {
            const std::string file = (storeRoot.Path() / video.path.substr(1)).string();
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            ASSERT_TRUE(Mpv::Testing::MakeTestVideo(file, video.width, video.width / 2, 30, 1.0));
        }
        store = std::make_unique<ContentStore>(storeRoot.Path());
        Media::MediaBackends::SetVideoFactory([this] {
            auto backend = std::make_unique<Mpv::MpvVideoBackend>();
            mpv = backend.get();
            return backend;
        });
        settings.useOnline = false;
    }

    void TearDown() override {
        PlayerTest::TearDown();
        Media::MediaBackends::SetVideoFactory({});
        mpv = nullptr;
    }

    // The store's copy of every video, also where the cache keeps it.
    void CacheAllVideos() {
        for (const TourVideo& video : kVideos) {
            const std::string cached = Cache::CacheUtils::OnlineUrlToCachePath(store->Url(video.path), false);
            std::filesystem::create_directories(std::filesystem::path(cached).parent_path());
            std::filesystem::copy_file(storeRoot.Path() / video.path.substr(1), cached,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    Experience Tour() const {
        Experience tour("Tour");
        for (int i = 1; i <= 3; ++i) {
            VideoSet set("S" + std::to_string(i), store->Url("/videos/s" + std::to_string(i) + ".mp4"));
            set.videoID = i;
            if (i == 1)
                set.onlineAltVideoURL = store->Url("/videos/s1-alt.mp4");
            tour.videoSets.push_back(set);
        }
        return tour;
    }

    // Frames on the virtual clock while libmpv works in real time: between frames the loop
    // waits briefly for libmpv, bounded in real time.
    bool RunUntilReal(const std::function<bool()>& done, double maxSeconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            engine->Frame();
            if (done())
                return true;
            if (mpv)
                mpv->WaitForActivity(0.002);
        }
        return false;
    }

    // Runs one set change to its end: the video plays and the interface has faded in.
    void ExpectSetChangeCompletes(const std::function<void()>& change, int expectedWidth) {
        int shown = 0;
        auto token = scene.media->OnTurnOnUi.Add([&] { ++shown; });
        change();
        EXPECT_TRUE(RunUntilReal([&] { return shown > 0; }));
        scene.media->OnTurnOnUi.Remove(token);
        EXPECT_TRUE(scene.video->isPlaying());
        EXPECT_FLOAT_EQ(scene.playerUi->alpha, 1.0f);
        ASSERT_NE(mpv, nullptr);
        EXPECT_EQ(mpv->VideoWidth(), expectedWidth);
    }

    void Start() {
        CacheTour(Tour());
        Build();
        engine->Frame();
        ASSERT_NE(mpv, nullptr);
        ExpectSetChangeCompletes([&] { scene.main->StartApp("Tour"); }, 128);
    }

    TempDir storeRoot;
    std::unique_ptr<ContentStore> store;
    Mpv::MpvVideoBackend* mpv = nullptr;
};

TEST_F(MpvSetChangeTest, StartNextAltAndHomeEachReachPlaybackFromTheCache) {
    CacheAllVideos();
    Start();
    EXPECT_EQ(scene.video->url, Cache::CacheUtils::AddPrefix(Cache::CacheUtils::OnlineUrlToCachePath(
                                    store->Url("/videos/s1.mp4"), false)));
    EXPECT_TRUE(log.Contains(Log::Level::Info, "VIDEO: First Frame Ready"));

    ExpectSetChangeCompletes([&] { scene.media->LoadNextSet(); }, 192);
    EXPECT_EQ(Current().videoID, 2);
    ExpectSetChangeCompletes([&] { scene.media->LoadPrevSet(); }, 128);
    ExpectSetChangeCompletes([&] { scene.media->LoadAltSet(); }, 160);
    EXPECT_TRUE(Current().isPlayingAltVideo);
    ExpectSetChangeCompletes([&] { scene.media->LoadSet(3, true); }, 224);
    // Home is the first set, which still shows its alternative video.
    ExpectSetChangeCompletes([&] { scene.media->LoadHomeSet(); }, 160);
    EXPECT_EQ(Current().videoID, 1);
    EXPECT_TRUE(Current().isPlayingAltVideo);

    // Everything came from the cache.
    EXPECT_EQ(store->Requests().size(), 0u);
    EXPECT_EQ(log.Messages(Log::Level::Error), std::vector<std::string>{});
}

TEST_F(MpvSetChangeTest, DamagedCachedVideoIsDeletedAndStreamedFromTheStore) {
    CacheAllVideos();
    const std::string cached = Cache::CacheUtils::OnlineUrlToCachePath(store->Url("/videos/s1.mp4"), false);
    Mpv::Testing::WriteRandomBytes(cached, 32 * 1024);
    Start();

    EXPECT_TRUE(log.Contains(Log::Level::Error, "Video error: unrecognized file format"));
    EXPECT_TRUE(log.Contains(Log::Level::Error,
                             "Cache is corrupted. Deleting file. Will try to stream video online"));
    EXPECT_FALSE(std::filesystem::exists(cached));
    EXPECT_EQ(scene.video->url, store->Url("/videos/s1.mp4"));
    EXPECT_GE(store->RequestCount("/videos/s1.mp4"), 1u);

    // The next set is played from its intact cached copy again.
    ExpectSetChangeCompletes([&] { scene.media->LoadNextSet(); }, 192);
    EXPECT_EQ(store->RequestCount("/videos/s2.mp4"), 0u);
}

// Cache paths keep the escapes of their URLs in the file names; the file URL the player hands
// to libmpv must lead back to exactly that name, or the good file is taken for a damaged one.
TEST_F(MpvSetChangeTest, CachedFilesNamedWithEscapesPlayFromTheCacheAndAreKept) {
    const char* const paths[] = {
        "/videos/a%2Bb.mp4",     "/videos/Old%20Town/clip%201.mp4", "/videos/100%25.mp4",
        "/videos/caf%C3%A9.mp4", "/videos/caf\xC3\xA9 raw.mp4",     "/videos/a+b c.mp4",
        "/videos/no%231.mp4",    "/videos/why%3F.mp4",              "/videos/%2e%2e/inner.mp4",
    };
    Experience tour("Tour");
    std::vector<std::string> cached;
    int id = 0;
    for (const char* path : paths) {
        VideoSet set(path, store->Url(path));
        set.videoID = ++id;
        tour.videoSets.push_back(set);
        // Only the cache holds these; the store would answer 404.
        cached.push_back(Cache::CacheUtils::OnlineUrlToCachePath(store->Url(path), false));
        std::filesystem::create_directories(std::filesystem::path(cached.back()).parent_path());
        const TourVideo& video = kVideos[id % 2 ? 0 : 2];
        std::filesystem::copy_file(storeRoot.Path() / video.path.substr(1), cached.back());
    }
    CacheTour(tour);
    Build();
    engine->Frame();
    ASSERT_NE(mpv, nullptr);
    ExpectSetChangeCompletes([&] { scene.main->StartApp("Tour"); }, 128);
    for (size_t i = 0; i < cached.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        if (i > 0)
            ExpectSetChangeCompletes([&] { scene.media->LoadNextSet(); }, i % 2 ? 192 : 128);
        EXPECT_EQ(scene.video->url, IO::PathToFileUrl(cached[i]));
    }
    for (const std::string& file : cached) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(store->Requests().size(), 0u);
    EXPECT_EQ(log.Messages(Log::Level::Error), std::vector<std::string>{});
}

// Real videos outside the cache and the packed content: a tour naming them is refused before
// libmpv sees them, and they are left as they are.
TEST_F(MpvSetChangeTest, VideosOutsideTheAllowedPlacesAreRefusedAndKept) {
    const std::string outside = (storeRoot.Path() / "videos/s1.mp4").string();
    const auto size = std::filesystem::file_size(outside);
    settings.useOnline = true;
    for (const std::string& location : {IO::PathToFileUrl(outside), outside}) {
        SCOPED_TRACE(location);
        Experience tour = Tour();
        tour.videoSets[0].onlineVideoURL = location;
        CacheTour(tour);
        Build();
        engine->Frame();
        scene.main->StartApp("Tour");
        const std::string refusal =
            "Video location refused: it lies outside the cache and the packed content: " + location;
        EXPECT_TRUE(RunUntilReal([&] { return log.Contains(Log::Level::Error, refusal); }));
        engine->RunFrames(64);
        EXPECT_EQ(scene.status->CurrentText(), refusal);
        EXPECT_NE(scene.video->url, location);
        EXPECT_FALSE(scene.video->isPlaying());
        EXPECT_EQ(std::filesystem::file_size(outside), size);

        // The tour goes on with its next set, streamed as usual.
        ExpectSetChangeCompletes([&] { scene.media->LoadNextSet(); }, 192);
        input.reset();
        engine.reset();
        mpv = nullptr;
        log.Clear();
    }
}

}  // namespace
}  // namespace Lumo::Testing
