/*
 * Tests the controller's in-memory store of decoded audio clips: what it accepts, what is
 * preloaded into it from the disk cache, and how a load is answered from it. The store is reached
 * through static methods that act on the live controller, so each test first decides whether one
 * exists. The preload test writes real files under the cache root and runs frames until the log
 * shows the outcomes it waits for.
 */
#include <gtest/gtest.h>

#include "AssetsTestSupport.h"
#include "platform/backends/openal/tests/AudioTestFiles.h"
#include "platform/media/AudioClipRequest.h"
#include "delivery/AssetsCacheController.h"
#include "platform/core/LogCapture.h"

namespace {

using Lumo::Cache::AssetsCacheController;
using Lumo::Log::LogCapture;
using Lumo::Media::AudioClip;

// A decoded clip: the store holds nothing else.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    // The samples are what makes the clip count as decoded; a clip with just a path is turned
    // away, as the first test shows. The length is samples divided by frequency and channels, with
    // 64.0 to keep the division in floating point.
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(64, 0);
    clip->length = 64.0 / clip->frequency / clip->channels;
    return clip;
}

class AssetsAudioStoreTest : public Lumo::Testing::AssetsTest {};

TEST_F(AssetsAudioStoreTest, TheStoreKeepsTheFirstClipOfAUrl) {
    auto& controller = AddController();
    engine_.Frame();
    // The map does not exist until a first clip is accepted, and a lookup before that simply finds
    // nothing.
    EXPECT_FALSE(controller.audioClips);
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/a.ogg"));

    auto first = Clip("first");
    AssetsCacheController::AddAudioClip("http://store/a.ogg", first);
    AssetsCacheController::AddAudioClip("http://store/a.ogg", Clip("second"));
    // An empty URL and a null clip are dropped. They add no entry, which the size check below
    // proves.
    AssetsCacheController::AddAudioClip("", Clip("no url"));
    AssetsCacheController::AddAudioClip("http://store/b.ogg", nullptr);
    auto pathOnly = std::make_shared<AudioClip>();
    pathOnly->path = "/somewhere/c.ogg";
    {
        // This capture ends with the block, so its warning is not mixed with the messages compared
        // further down.
        LogCapture refused;
        AssetsCacheController::AddAudioClip("http://store/c.ogg", pathOnly);
        EXPECT_TRUE(refused.Contains(Lumo::Log::Level::Warning,
                                     "Audio clip for http://store/c.ogg is not decoded and is not stored in memory"));
    }
    ASSERT_TRUE(controller.audioClips);
    // Five clips were offered and one was kept: the second for a.ogg, the one without a URL, the
    // null one and the undecoded one all left no entry.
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
    // False means the load was not taken on, and in that case the callback is not called either.
    EXPECT_FALSE(AssetsCacheController::LoadAudioFile(
        "http://store/a.ogg", [&called](std::shared_ptr<AudioClip>) { called = true; }, true));
    EXPECT_FALSE(called);
}

TEST_F(AssetsAudioStoreTest, CachedNarrationIsDecodedIntoMemoryAtStart) {
    const std::string cached = temp_.Write("persistent/videos/Old Town/n.wav", "");
    Lumo::OpenAL::Testing::WriteToneWav(cached, 2);
    // The name on disk really contains "%2B". The URL's escape is kept in the cached file's name,
    // while "%20" in the other URL stands for the space in "Old Town".
    const std::string escaped = temp_.Write("persistent/videos/a%2Bb.wav", "");
    Lumo::OpenAL::Testing::WriteToneWav(escaped, 1);
    // Ten bytes are too few to count as a cached file, so this one is not even tried. The 30 bytes
    // of broken.ogg are enough, and it then fails in the decoder.
    temp_.Write("persistent/videos/Old Town/short.ogg", "ten bytes!");
    temp_.Write("persistent/videos/broken.ogg", "long enough to count as cached");
    auto& controller = AddController();
    // The list mixes two good files with one too short, one undecodable, one absent and one entry
    // that is no URL, to show that a bad entry does not stop the others.
    controller.AudioClipsURLsToPreload = {"http://store/videos/Old%20Town/n.wav", "http://store/videos/a%2Bb.wav",
                                          "http://store/videos/Old%20Town/short.ogg", "http://store/videos/broken.ogg",
                                          "http://store/videos/missing.ogg", "not a url"};
    LogCapture log;
    // Waits for the last good file and for the broken one. In the file URL the "%" of the name is
    // itself escaped, so "a%2Bb.wav" appears as "a%252Bb.wav".
    ASSERT_TRUE(engine_.RunUntil([&] { return log.Contains("Precached http://store/videos/a%2Bb.wav From file://" +
                                                           root_ + "/videos/a%252Bb.wav") &&
                                              log.Contains(Lumo::Log::Level::Warning,
                                                           "Could not preload audio from http://store/videos/broken.ogg: "
                                                           "Could not decode audio file " + root_ + "/videos/broken.ogg: "
                                                           "Format not recognised."); },
                                 4000, [] { Lumo::Media::AudioClipRequest::WaitForDecoder(0.05); }));

    auto clip = AssetsCacheController::TryGetCachedAudioClip("http://store/videos/Old%20Town/n.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->path, cached);
    EXPECT_EQ(clip->name, "n");
    EXPECT_DOUBLE_EQ(clip->length, 2.0);
    // Two seconds gave 16000 samples, which is 8000 for each second of the tone.
    EXPECT_EQ(clip->samples.size(), 16000u);
    EXPECT_TRUE(log.Contains("Precached http://store/videos/Old%20Town/n.wav From file://" + root_ +
                             "/videos/Old%20Town/n.wav"));
    // The escape in the file name survives the trip through the file URL.
    auto escapedClip = AssetsCacheController::TryGetCachedAudioClip("http://store/videos/a%2Bb.wav");
    ASSERT_TRUE(escapedClip);
    EXPECT_EQ(escapedClip->path, escaped);
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/videos/Old%20Town/short.ogg"));
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/videos/broken.ogg"));
    EXPECT_FALSE(AssetsCacheController::TryGetCachedAudioClip("http://store/videos/missing.ogg"));
    EXPECT_EQ(controller.audioClips->size(), 2u);
}

TEST_F(AssetsAudioStoreTest, AClipHeldInMemoryIsAnsweredAtOnceWithoutDecoding) {
    AddController();
    engine_.Frame();
    auto held = Clip("held");
    AssetsCacheController::AddAudioClip("http://store/a.ogg", held);
    std::vector<std::shared_ptr<AudioClip>> answers;
    EXPECT_TRUE(AssetsCacheController::LoadAudioFile(
        "http://store/a.ogg", [&answers](std::shared_ptr<AudioClip> clip) { answers.push_back(std::move(clip)); },
        true));
    // No frame has run since the call, so the one answer must have come from inside LoadAudioFile.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], held);
}

}  // namespace
