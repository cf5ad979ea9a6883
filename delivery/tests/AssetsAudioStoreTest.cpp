#include <gtest/gtest.h>

#include "AssetsTestSupport.h"
#include "delivery/AssetsCacheController.h"
#include "platform/core/LogCapture.h"

namespace {

using Lumo::Cache::AssetsCacheController;
using Lumo::Log::LogCapture;
using Lumo::Media::AudioClip;

std::shared_ptr<AudioClip> Clip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    return clip;
}

class AssetsAudioStoreTest : public Lumo::Testing::AssetsTest {};

TEST_F(AssetsAudioStoreTest, TheStoreKeepsTheFirstClipOfAUrl) {
    auto& controller = AddController();
    engine_.Frame();
    EXPECT_FALSE(controller.audioClips);
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/a.ogg"));

    auto first = Clip("first");
    AssetsCacheController::AddAudioClip("http://store/a.ogg", first);
    AssetsCacheController::AddAudioClip("http://store/a.ogg", Clip("second"));
    AssetsCacheController::AddAudioClip("", Clip("no url"));
    AssetsCacheController::AddAudioClip("http://store/b.ogg", nullptr);
    ASSERT_TRUE(controller.audioClips);
    EXPECT_EQ(controller.audioClips->size(), 1u);

    LogCapture log;
    EXPECT_EQ(AssetsCacheController::TryGetCachedAudioClip("http://store/a.ogg"), first);
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Audio File from URL http://store/a.ogg has been stored in memory"}));
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/b.ogg"));
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip(""));
}

TEST_F(AssetsAudioStoreTest, WithoutAControllerNothingIsStoredOrLoaded) {
    AssetsCacheController::AddAudioClip("http://store/a.ogg", Clip("a"));
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/a.ogg"));
    bool called = false;
    EXPECT_FALSE(AssetsCacheController::LoadAudioFile(
        "http://store/a.ogg", [&called](std::shared_ptr<AudioClip>) { called = true; }, true));
    EXPECT_FALSE(called);
}

TEST_F(AssetsAudioStoreTest, CachedNarrationIsPreloadedAtStart) {
    const std::string cached = temp_.Write("persistent/videos/Old Town/n.ogg", "eleven byte");
    const std::string escaped = temp_.Write("persistent/videos/a%2Bb.ogg", "eleven byte");
    temp_.Write("persistent/videos/Old Town/short.ogg", "ten bytes!");
    auto& controller = AddController();
    controller.AudioClipsURLsToPreload = {"http://store/videos/Old%20Town/n.ogg", "http://store/videos/a%2Bb.ogg",
                                          "http://store/videos/Old%20Town/short.ogg",
                                          "http://store/videos/missing.ogg", "not a url"};
    LogCapture log;
    engine_.Frame();

    auto clip = AssetsCacheController::TryGetCachedAudioClip("http://store/videos/Old%20Town/n.ogg");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->path, cached);
    EXPECT_EQ(clip->name, "n");
    EXPECT_TRUE(log.Contains("Precached http://store/videos/Old%20Town/n.ogg From file://" + root_ +
                             "/videos/Old%20Town/n.ogg"));
    // The escape in the file name survives the trip through the file URL.
    auto escapedClip = AssetsCacheController::TryGetCachedAudioClip("http://store/videos/a%2Bb.ogg");
    ASSERT_TRUE(escapedClip);
    EXPECT_EQ(escapedClip->path, escaped);
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/videos/Old%20Town/short.ogg"));
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/videos/missing.ogg"));
    EXPECT_EQ(controller.audioClips->size(), 2u);
}

}  // namespace
