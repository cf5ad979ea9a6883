/*
 * Spawns info, audio and experience pins from records whose URLs point into a local content store,
 * then runs frames until a download, a decode or a playback shows its effect. A data controller
 * loads pictures and clips in the background, one interval apart; tests about loads begun by a
 * gaze or a play switch it off first, so that nothing else can start them. The audio fixtures
 * build on the picture fixture and change the template, and the last one also replaces the sound
 * backend with a real mixer. A file has to be in the store or the cache before a pin asks for it,
 * otherwise the download fails, which some tests use on purpose.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "delivery/CacheUtils.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/io/tests/TestImages.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/MainController.h"
#include "player/pins/AudioInfoController.h"
#include "player/pins/InfoController.h"
#include "player/pins/InfoPinsDataController.h"
#include "player/pins/PinExperienceController.h"
#include "player/tests/PinsTestScene.h"

#ifdef LUMO_HAVE_OPENAL
#include "platform/backends/openal/AudioDevice.h"
#include "platform/backends/openal/OpenALAudioBackend.h"
#include "platform/media/MediaBackends.h"
#endif

namespace Lumo::Testing {
namespace {

using Player::AudioInfoController;
using Player::InfoController;
using Player::InfoControllerWithAnimatorStates;
using Player::InfoPinsDataController;

// Encodes a picture of one even value at three bytes per pixel, so 40 x 20 takes 2400 bytes. The
// tests look at its dimensions, not at its content.
std::string Png(int width, int height) {
    IO::Testing::PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.rows.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0x80);
    const auto bytes = IO::Testing::EncodePng(recipe);
    return std::string(bytes.begin(), bytes.end());
}

// A mono 16-bit WAV file of the given length at 8 kHz.
std::string Wav(double seconds) {
    const std::uint32_t rate = 8000;
    // The fraction of a sample is cut off; half a second gives 4000 samples, that is 8000 bytes of
    // data.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the byte order of
    // the machine.
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size counts everything after itself: 4 bytes for WAVE, 8 + 16 for the format chunk,
    // 8 for the data chunk's header, then the samples. Half a second gives 36 + 8000 = 8036.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    // The format chunk, in its fixed order: length 16, PCM, one channel, the sample rate, 8000 * 2
    // = 16000 bytes per second, 2 bytes per sample and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // A sawtooth that repeats every 40 samples, 200 times a second. Its peak is 39 * 400 = 15600,
    // which stays within a signed 16-bit sample.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 40) * 400));
    return out;
}

class InfoPinsTest : public PinsTest {
protected:
    void SetUp() override {
        PinsTest::SetUp();
        StartDownloads();
        SceneObject& dataObject = engine.CreateObject("InfoPinsDataController");
        // Inactive while the intervals are set, so the controller has them when it becomes active.
        dataObject.SetActive(false);
        data = &dataObject.AddComponent<InfoPinsDataController>();
        // The two intervals differ so that the timing tests can tell the picture loader from the
        // clip loader.
        data->m_imagesLoadingInterval = 1;
        data->m_audiosLoadingInterval = 2;
        dataObject.SetActive(true);
        PinTemplateOptions options;
        // The sprites are empty but separate objects. Tests compare the pointers, which is enough
        // to tell the stopped icon from the playing one.
        options.audioStoppedIcon = std::make_shared<UI::Sprite>();
        options.audioPlayingIcon = std::make_shared<UI::Sprite>();
        stopped = options.audioStoppedIcon;
        playing = options.audioPlayingIcon;
        templates = BuildPinTemplates(options);
        pins->pinTemplates = templates.byType;
    }

    GazableModel InfoPin(std::int32_t id, const std::string& path, int expandDir = 0, float scale = 1) {
        // Type 1 selects the entry at place 1 of pinTemplates, which is why tests that swap the
        // template put theirs right after the teleport one. The path need not exist in the store;
        // the download then fails.
        GazableModel pin = MakePin(id, 1);
        pin.customText = "Title " + std::to_string(id);
        pin.customUrl = store.Url(path);
        pin.expandDir = expandDir;
        pin.scale = scale;
        return pin;
    }

    static UI::RectTransform& RectOfImage(const UI::Image* image) { return *UI::RectOf(&image->gameObject()); }

    const std::shared_ptr<UI::Sprite>& IconOf(GazableBase& pin) const { return pin.uiRenderer->sprite; }

    // Uses the base fixture's directory, which already exists because base classes are constructed
    // first.
    ContentStore store{dir.Path() / "store"};
    InfoPinsDataController* data = nullptr;
    std::shared_ptr<UI::Sprite> stopped, playing;
};

TEST_F(InfoPinsTest, TheTitleBlockSitsBesideTheImageByExpandDirection) {
    // Directions 0 to 3 move the block by half the image plus the padding: 200 / 2 + 50 = 150 up
    // or down, 400 / 2 + 50 = 250 to a side. Direction 4 gives the centre without an error, while
    // 5 and -1 give the centre and log one.
    struct Case {
        int expandDir;
        Vector2 position;
    };
    // An image 400 x 200, padding 50.
    const Case cases[] = {{0, {0, 150}}, {1, {0, -150}}, {2, {-250, 0}}, {3, {250, 0}}, {4, {0, 0}}, {5, {0, 0}},
                          {-1, {0, 0}}};
    data->gameObject().SetActive(false);
    for (const auto& c : cases) {
        // Cleared for each case, so an error logged for one direction is not counted against the
        // next.
        log.Clear();
        auto spawned = Spawn({InfoPin(1, "/none.png", c.expandDir)});
        auto& pin = static_cast<InfoController&>(*spawned[0]);
        // The size is set by hand, since no picture is loaded for this pin.
        RectOfImage(pin.infoImage.Get()).sizeDelta = {400, 200};
        // A position that no case expects, so an update that left the block alone would be
        // noticed.
        pin.metaContainer->anchoredPosition = {9, 9};
        pin.UpdateMetaPosition();
        EXPECT_EQ(pin.metaContainer->anchoredPosition, c.position) << c.expandDir;
        EXPECT_EQ(log.Contains(Log::Level::Error, "Expand direction should be in [0, 3] range!"),
                  c.expandDir < 0 || c.expandDir > 4)
            << c.expandDir;
    }
}

TEST_F(InfoPinsTest, AnImageKeepsItsWidthTakesItsAspectAndTheRecordsScale) {
    store.Put("/img/wide.png", Png(1000, 500));
    auto spawned = Spawn({InfoPin(1, "/img/wide.png", 0, 1.5f)});
    auto& pin = static_cast<InfoController&>(*spawned[0]);
    ASSERT_TRUE(RunUntil([&] { return pin.ImageIsLoaded(); }));
    // The width of 400 stays and the height follows the picture: 400 * 500 / 1000 = 200. The
    // record's scale of 1.5 goes into the transform and leaves this size as it is.
    EXPECT_EQ(RectOfImage(pin.infoImage.Get()).size(), (Vector2{400, 200}));
    EXPECT_EQ(pin.infoImage->transform().localScale, (Vector3{1.5f, 1.5f, 1.5f}));
    ASSERT_TRUE(pin.infoImage->sprite && pin.infoImage->sprite->texture);
    EXPECT_EQ(pin.infoImage->sprite->texture->width, 1000);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "DownloadResult: Success"));
    // The background load did not open it.
    EXPECT_EQ(pin.State(), GazableState::Passive);
}

TEST_F(InfoPinsTest, TheClickOpenedVariantMultipliesTheImageSize) {
    store.Put("/img/wide.png", Png(1000, 500));
    // Builds the smallest object the variant needs: a root with the controller, an image and a
    // title block. The root is inactive until the controller's fields are filled, and it is
    // returned to the caller as the spawned pin.
    PinTemplate animated{"AnimatedInfo", [](SceneObject& parent) {
                             Engine& scene = parent.engine();
                             SceneObject& root = scene.CreateObject("AnimatedInfoPin", &parent);
                             root.SetActive(false);
                             root.AddComponent<UI::RectTransform>();
                             SceneObject& imageObject = scene.CreateObject("Image", &root);
                             imageObject.AddComponent<UI::RectTransform>().sizeDelta = {400, 400};
                             SceneObject& meta = scene.CreateObject("Meta", &root);
                             auto& pin = root.AddComponent<InfoControllerWithAnimatorStates>();
                             pin.infoImage = &imageObject.AddComponent<UI::Image>();
                             pin.metaContainer = &meta.AddComponent<UI::RectTransform>();
                             root.SetActive(true);
                             return &root;
                         }};
    data->gameObject().SetActive(false);
    // Place 1 now holds the animated variant, so an ordinary info record spawns it.
    pins->pinTemplates = {templates.teleport, animated};
    auto spawned = Spawn({InfoPin(1, "/img/wide.png", 0, 1.5f)});
    ASSERT_EQ(spawned.size(), 1u);
    auto* pin = dynamic_cast<InfoControllerWithAnimatorStates*>(spawned[0]);
    ASSERT_NE(pin, nullptr);
    EXPECT_FALSE(pin->ImageLoadHasBeenTriggered()) << "no background loading for this variant";
    pin->OnTriggerGaze();
    ASSERT_TRUE(RunUntil([&] { return pin->ImageIsLoaded(); }));
    // Here the scale goes into the size itself: 400 * 1.5 = 600 wide, and half of that high for a
    // 2:1 picture. The plain info pin would stay at 400 x 200 and scale its transform.
    EXPECT_EQ(RectOfImage(pin->infoImage.Get()).size(), (Vector2{600, 300}));
    // The image arrived with the pin still clicked: it opens.
    EXPECT_TRUE(pin->GazableGotActivated());
    EXPECT_EQ(pin->State(), GazableState::DidStartAction);
    pin->HideInfo();
    EXPECT_EQ(pin->State(), GazableState::Passive);
}

TEST_F(InfoPinsTest, AGazedPinOpensWhenItsImageArrivesUnlessHiddenMeanwhile) {
    data->gameObject().SetActive(false);
    store.Put("/img/a.png", Png(40, 20));
    store.Put("/img/b.png", Png(40, 20));
    auto spawned = Spawn({InfoPin(1, "/img/a.png"), InfoPin(2, "/img/b.png")});
    auto& opened = static_cast<InfoController&>(*spawned[0]);
    auto& hidden = static_cast<InfoController&>(*spawned[1]);
    // With the responses held, both requests are sure to be pending while the gaze ends on one pin
    // and the other is hidden.
    store.HoldResponses();
    opened.OnStartGaze();
    hidden.OnStartGaze();
    engine.RunFrames(3);
    EXPECT_EQ(opened.State(), GazableState::Passive) << "nothing opens before the image is there";
    // Ending the gaze does not withdraw the wish to open, but HideInfo does. The two pins differ
    // in this alone.
    opened.OnEndGaze();
    hidden.HideInfo();
    store.ReleaseResponses();
    ASSERT_TRUE(RunUntil([&] { return opened.ImageIsLoaded() && hidden.ImageIsLoaded(); }));
    EXPECT_EQ(opened.State(), GazableState::Active);
    EXPECT_EQ(hidden.State(), GazableState::Passive);
    // This pin was spawned before the hidden one, so its place at the end of the children comes
    // from being opened.
    EXPECT_EQ(pinsParent->children().back(), &opened.gameObject()) << "an opened pin is drawn on top";
}

TEST_F(InfoPinsTest, AFailedImageDownloadIsTriedAgainAtTheNextGaze) {
    data->gameObject().SetActive(false);
    auto spawned = Spawn({InfoPin(1, "/img/late.png")});
    auto& pin = static_cast<InfoController&>(*spawned[0]);
    pin.OnStartGaze();
    ASSERT_TRUE(RunUntil([&] { return log.Contains(Log::Level::Info, "DownloadResult: Error"); }));
    // A failed download clears this flag, and that is what lets a later gaze ask again.
    EXPECT_FALSE(pin.ImageLoadHasBeenTriggered());
    EXPECT_FALSE(pin.ImageIsLoaded());
    store.Put("/img/late.png", Png(40, 20));
    // Closes the first gaze, so that the next one starts afresh.
    pin.HideInfo();
    pin.OnStartGaze();
    ASSERT_TRUE(RunUntil([&] { return pin.ImageIsLoaded(); }));
    EXPECT_EQ(pin.State(), GazableState::Active);
    // One failed request and one that succeeded: the failure was not kept as an answer.
    EXPECT_EQ(store.RequestCount("/img/late.png"), 2u);
}

TEST_F(InfoPinsTest, AnImageThatCannotBeDecodedLeavesThePinWithoutPicture) {
    data->gameObject().SetActive(false);
    // The text begins with the PNG signature, so the bytes look like a picture until the rest is
    // decoded.
    store.Put("/img/bad.png", "\x89PNG\r\n\x1a\n this is not a picture at all");
    auto spawned = Spawn({InfoPin(1, "/img/bad.png")});
    auto& pin = static_cast<InfoController&>(*spawned[0]);
    pin.OnStartGaze();
    // The download itself succeeds. The failure comes afterwards in the decoder, with one logged
    // error and no sprite.
    ASSERT_TRUE(RunUntil([&] { return log.Contains(Log::Level::Info, "DownloadResult: Success"); }));
    EXPECT_FALSE(pin.ImageIsLoaded());
    EXPECT_EQ(pin.infoImage->sprite, nullptr);
    EXPECT_EQ(log.Messages(Log::Level::Error).size(), 1u);
}

TEST_F(InfoPinsTest, ImagesLoadInTheBackgroundOneIntervalApart) {
    for (const char* name : {"/img/1.png", "/img/2.png", "/img/3.png"}) store.Put(name, Png(20, 10));
    tour->videoSets[0].gazableModels = {InfoPin(1, "/img/1.png"), InfoPin(2, "/img/2.png"), InfoPin(3, "/img/3.png")};
    pins->UpdatePins();
    engine.RunFrames(2);
    auto spawned = LivePins();
    ASSERT_EQ(spawned.size(), 3u);
    const double spawnTime = Now();
    // -1 stands for not started yet, because 0 is a valid start time.
    std::vector<double> started(3, -1);
    // The condition notes each start time as it polls. The result is not asserted: a pin that
    // never starts keeps -1 and fails the checks below.
    RunUntil([&] {
        for (size_t i = 0; i < 3; ++i) {
            if (started[i] < 0 && static_cast<InfoController*>(spawned[i])->ImageLoadHasBeenTriggered())
                started[i] = Now() - spawnTime;
        }
        return started[2] >= 0;
    });
    // The first starts as it is handed over (in the spawn frame), the others 1 s apart.
    EXPECT_DOUBLE_EQ(started[0], 0);
    // The loader can only go on at a frame, so two steps of lateness are allowed.
    EXPECT_NEAR(started[1], 1, 2 * kPinStep);
    EXPECT_NEAR(started[2], 2, 2 * kPinStep);
}

TEST_F(InfoPinsTest, AudioClipsLoadInTheBackgroundAtZeroTwoAndFourSeconds) {
    for (const char* name : {"/a/1.wav", "/a/2.wav", "/a/3.wav"}) store.Put(name, Wav(0.5));
    // Place 1 now gives audio pins, so the same kind of record names a clip instead of a picture.
    pins->pinTemplates = {templates.teleport, templates.infoAudio};
    tour->videoSets[0].gazableModels = {InfoPin(1, "/a/1.wav"), InfoPin(2, "/a/2.wav"), InfoPin(3, "/a/3.wav")};
    pins->UpdatePins();
    engine.RunFrames(2);
    auto spawned = LivePins();
    ASSERT_EQ(spawned.size(), 3u);
    const double spawnTime = Now();
    std::vector<double> started(3, -1);
    RunUntil([&] {
        for (size_t i = 0; i < 3; ++i) {
            if (started[i] < 0 && static_cast<AudioInfoController*>(spawned[i])->m_LoadAudioClipIsTriggered)
                started[i] = Now() - spawnTime;
        }
        return started[2] >= 0;
    });
    EXPECT_DOUBLE_EQ(started[0], 0);
    EXPECT_NEAR(started[1], 2, 2 * kPinStep);
    EXPECT_NEAR(started[2], 4, 2 * kPinStep);
    // Starting a load is not finishing it, so each clip is awaited before the success messages are
    // counted.
    for (auto* pin : spawned) EXPECT_TRUE(RunUntil([&] { return static_cast<AudioInfoController*>(pin)->ClipIsLoaded(); }));
    EXPECT_EQ(log.Count("AudioClip loaded successfully"), 3u);
}

TEST_F(InfoPinsTest, PinsDestroyedByASetChangeAreForgottenByTheLoaders) {
    for (int i = 1; i <= 4; ++i) store.Put("/img/" + std::to_string(i) + ".png", Png(20, 10));
    tour->videoSets[0].gazableModels = {InfoPin(1, "/img/1.png"), InfoPin(2, "/img/2.png"), InfoPin(3, "/img/3.png")};
    pins->UpdatePins();
    // Enough to hand over three pins and start the first, which leaves the loader in its 1 s wait
    // with two pins still to come.
    engine.RunFrames(2);
    ASSERT_EQ(data->ImagePinCount(), 3u);
    // The set changes while the loader waits after the first pin.
    tour->videoSets[1].gazableModels = {InfoPin(4, "/img/4.png")};
    // LoadSet counts from one, so 2 brings up videoSets[1].
    tour->LoadSet(2);
    pins->UpdatePins();
    engine.RunFrames(2);
    auto spawned = LivePins();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(data->ImagePinCount(), 1u) << "the gone pins are dropped";
    ASSERT_TRUE(RunUntil([&] { return static_cast<InfoController*>(spawned[0])->ImageIsLoaded(); }));
    // The two pins whose turn had not come must cause no request after they are gone. The first
    // picture is not checked, because its load had already been started.
    EXPECT_EQ(store.RequestCount("/img/2.png"), 0u);
    EXPECT_EQ(store.RequestCount("/img/3.png"), 0u);
    // Longer than the 1 s interval, so the loader can finish its last wait and stop.
    engine.RunFor(2);
    EXPECT_FALSE(data->ImageLoaderIsRunning());
}

// Makes info records spawn audio pins, and provides two clips of 2 s each.
class AudioPinsTest : public InfoPinsTest {
protected:
    void SetUp() override {
        InfoPinsTest::SetUp();
        // No spacing between background loads, so a test does not wait for a pin's turn. No pin
        // exists yet, so the change comes in time for all of them.
        data->m_audiosLoadingInterval = 0;
        pins->pinTemplates = {templates.teleport, templates.infoAudio};
        store.Put("/a/long.wav", Wav(2));
        store.Put("/a/other.wav", Wav(2));
    }

    // Valid only for pins spawned from the audio template that SetUp puts at place 1.
    AudioInfoController& Audio(GazableBase* pin) { return static_cast<AudioInfoController&>(*pin); }

    // Puts a clip of the store into the cache, so the download manager answers inside the call
    // that asks for it.
    void CacheClip(const std::string& path, double seconds) {
        // Must be derived from the same URL that the pin's record carries, or the lookup would
        // miss the file.
        const std::string cachePath = Cache::CacheUtils::OnlineUrlToCachePath(store.Url(path));
        IO::Files::CreateDirectories(std::filesystem::path(cachePath).parent_path().string());
        IO::Files::WriteAllText(cachePath, Wav(seconds));
    }
};

TEST_F(AudioPinsTest, PlayAskedWhileLoadingPlaysOnceLoadedAndTheIconFollows) {
    data->gameObject().SetActive(false);
    auto spawned = Spawn({InfoPin(1, "/a/long.wav")});
    AudioInfoController& pin = Audio(spawned[0]);
    EXPECT_EQ(IconOf(pin), stopped);
    // A play without a clip warns, starts the load and remembers that playing was asked for. With
    // the data controller off, nothing else could have started it.
    pin.PlayAudio();
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Can't play audio. AudioClip isn't loaded yet"));
    ASSERT_TRUE(RunUntil([&] { return pin.ClipIsLoaded(); }));
    EXPECT_EQ(IconOf(pin), playing);
    EXPECT_TRUE(pin.audioSource->isPlaying());
    ASSERT_NEAR(pin.Clip()->length, 2, 1e-3);
    // The end watcher returns the icon to stopped after the clip's length.
    engine.RunFor(1.9);
    EXPECT_EQ(IconOf(pin), playing);
    // 1.9 s is just short of the 2 s clip; these 0.2 s bring the total to 2.1 s and past its end.
    engine.RunFor(0.2);
    EXPECT_EQ(IconOf(pin), stopped);
}

TEST_F(AudioPinsTest, PausingHalfwayShowsStoppedAtOnceAndKeepsIt) {
    auto spawned = Spawn({InfoPin(1, "/a/long.wav")});
    AudioInfoController& pin = Audio(spawned[0]);
    ASSERT_TRUE(RunUntil([&] { return pin.ClipIsLoaded(); }));
    pin.PlayAudio();
    engine.RunFor(1);
    pin.PauseAudio();
    EXPECT_EQ(IconOf(pin), stopped);
    EXPECT_FALSE(pin.audioSource->isPlaying());
    // The clip would have ended 1 s after the pause, so this wait covers the moment at which an
    // end watcher left running would act.
    engine.RunFor(2);
    EXPECT_EQ(IconOf(pin), stopped);
}

TEST_F(AudioPinsTest, ASoloPinPausesTheOtherPlayingPin) {
    // The data controller stays active in this test, since pausing other pins goes through it.
    auto spawned = Spawn({InfoPin(1, "/a/long.wav"), InfoPin(2, "/a/other.wav")});
    AudioInfoController& first = Audio(spawned[0]);
    AudioInfoController& second = Audio(spawned[1]);
    ASSERT_TRUE(RunUntil([&] { return first.ClipIsLoaded() && second.ClipIsLoaded(); }));
    first.PlayAudio();
    engine.RunFor(0.5);
    // The first clip still has about 1.5 s to go, so its stopped icon comes from the pause and not
    // from its end. No frame runs before the checks: the pause happens inside this call.
    second.PlayAudio();
    EXPECT_EQ(IconOf(first), stopped);
    EXPECT_FALSE(first.audioSource->isPlaying());
    EXPECT_EQ(IconOf(second), playing);
    EXPECT_TRUE(second.audioSource->isPlaying());
}

TEST_F(AudioPinsTest, AClipThatCannotBeDecodedLeavesThePinSilentAndMayBeTriedAgain) {
    data->gameObject().SetActive(false);
    store.Put("/a/bad.wav", "RIFF this is not a sound file at all");
    auto spawned = Spawn({InfoPin(1, "/a/bad.wav")});
    AudioInfoController& pin = Audio(spawned[0]);
    pin.PlayAudio();
    // The flag drops when the attempt is over, even though no clip came of it. Waiting for
    // ClipIsLoaded would never end well here.
    ASSERT_TRUE(RunUntil([&] { return !pin.m_LoadAudioClipIsTriggered; }));
    const auto errors = log.Messages(Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests whether the message begins with this text; what follows it is
    // left open.
    EXPECT_EQ(errors[0].rfind("could not load audio clip :( Could not decode audio file ", 0), 0u) << errors[0];
    EXPECT_FALSE(pin.ClipIsLoaded());
    EXPECT_EQ(IconOf(pin), stopped);
    // The next play asks again (from the cache now) and fails the same way.
    pin.PlayAudio();
    EXPECT_TRUE(pin.m_LoadAudioClipIsTriggered);
    ASSERT_TRUE(RunUntil([&] { return !pin.m_LoadAudioClipIsTriggered; }));
    EXPECT_EQ(log.Messages(Log::Level::Error).size(), 2u);
    EXPECT_EQ(store.RequestCount("/a/bad.wav"), 1u);
    EXPECT_FALSE(pin.ClipIsLoaded());
}

TEST_F(AudioPinsTest, ALongCachedClipArrivesInALaterFrameThanThePlayThatAsksForIt) {
    data->gameObject().SetActive(false);
    // 60 s at 8 kHz are 480000 samples, which gives the decoder real work. The clip is only in the
    // cache, never in the store.
    CacheClip("/a/minute.wav", 60);
    auto spawned = Spawn({InfoPin(1, "/a/minute.wav")});
    AudioInfoController& pin = Audio(spawned[0]);
    engine.Frame();
    const auto askedIn = engine.time().frameCount;
    pin.PlayAudio();
    // The cache answered inside the call, but the decode did not run there.
    EXPECT_TRUE(log.Contains(Log::Level::Info, "DownloadResult: Success"));
    EXPECT_TRUE(pin.m_LoadAudioClipIsTriggered);
    EXPECT_FALSE(pin.ClipIsLoaded());
    // The source stays empty until the decoded clip is handed over in a later frame, so nothing
    // can play yet.
    EXPECT_EQ(pin.audioSource->clip, nullptr);
    EXPECT_FALSE(pin.audioSource->isPlaying());
    ASSERT_TRUE(RunUntil([&] { return pin.ClipIsLoaded(); }));
    EXPECT_GT(engine.time().frameCount, askedIn);
    // No request reached the store, so the clip can only have come from the cache.
    EXPECT_EQ(store.RequestCount("/a/minute.wav"), 0u);
    ASSERT_NEAR(pin.Clip()->length, 60, 1e-3);
    EXPECT_EQ(pin.audioSource->clip, pin.Clip());
    EXPECT_TRUE(pin.audioSource->isPlaying());
    EXPECT_EQ(IconOf(pin), playing);
}

TEST_F(AudioPinsTest, APinThatGoesWhileItsClipDecodesGetsNothing) {
    data->gameObject().SetActive(false);
    CacheClip("/a/minute.wav", 60);
    // Both pins ask for the same clip. The second shows that the decode does deliver to a pin that
    // stays.
    auto spawned = Spawn({InfoPin(1, "/a/minute.wav"), InfoPin(2, "/a/minute.wav")});
    // A Ref turns false once its component is destroyed, so it can still be asked afterwards,
    // which a plain reference cannot.
    Ref<AudioInfoController> gone(&Audio(spawned[0]));
    AudioInfoController& kept = Audio(spawned[1]);
    gone->PlayAudio();
    kept.PlayAudio();
    gone->gameObject().Destroy();
    ASSERT_TRUE(RunUntil([&] { return kept.ClipIsLoaded(); }));
    EXPECT_FALSE(gone);
    // Only the remaining pin reports success; the result for the destroyed one is dropped without
    // a message.
    EXPECT_EQ(log.Count("AudioClip loaded successfully"), 1u);
    EXPECT_TRUE(kept.audioSource->isPlaying());
}

TEST_F(AudioPinsTest, APinDisabledWhileItsClipDecodesAsksAgainOnTheNextPlay) {
    data->gameObject().SetActive(false);
    CacheClip("/a/minute.wav", 60);
    auto spawned = Spawn({InfoPin(1, "/a/minute.wav")});
    AudioInfoController& pin = Audio(spawned[0]);
    pin.PlayAudio();
    pin.gameObject().SetActive(false);
    // Disabling clears the flag at once. If it stayed set, the next play would take the load for
    // one still under way.
    EXPECT_FALSE(pin.m_LoadAudioClipIsTriggered);
    engine.RunFrames(4);
    EXPECT_FALSE(pin.ClipIsLoaded());
    pin.gameObject().SetActive(true);
    pin.PlayAudio();
    ASSERT_TRUE(RunUntil([&] { return pin.ClipIsLoaded(); }));
    EXPECT_TRUE(pin.audioSource->isPlaying());
    // One success for two plays: the decode abandoned by disabling the pin reports nothing.
    EXPECT_EQ(log.Count("AudioClip loaded successfully"), 1u);
}

TEST_F(AudioPinsTest, WithoutADataControllerPausingAllOnlyWarns) {
    data->gameObject().Destroy();
    // Lets the destruction take effect before a pin is spawned without the controller.
    engine.RunFrames(1);
    auto spawned = Spawn({InfoPin(1, "/a/long.wav")});
    Audio(spawned[0]).PauseAllInfoAudios();
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "Can't Stop all the info audio sources, InfoPinsDataController instance is absent"));
    // The static call has to work with no instance and then gives an empty list.
    EXPECT_TRUE(InfoPinsDataController::GetAudioInfoSources().empty());
}

}  // namespace
}  // namespace Lumo::Testing

namespace Lumo::Testing {
namespace {

// The experience pin shares the picture loading of the info pins and leaves through the main
// controller, so it is tested with them.
TEST_F(InfoPinsTest, AnExperiencePinShowsItsIconAndOpensItsExperience) {
    store.Put("/icons/next.png", Png(64, 32));
    Experience second("Second");
    second.videoSets.push_back(VideoSet("Only", "http://store.test/videos/only.mp4"));
    const std::string folder = store.Url("/experiences/");
    // The main controller joins its online folder, the pin's customText and the .lumo ending into
    // a URL. Filling the cache path of that same URL lets the experience open without being in the
    // store.
    const std::string cachePath = Cache::CacheUtils::OnlineUrlToCachePath(folder + "tours/second.lumo");
    IO::Files::CreateDirectories(std::filesystem::path(cachePath).parent_path().string());
    IO::Files::WriteAllText(cachePath, IO::Json::Write(second, IO::JsonStyle::Pretty));

    SceneObject& mainObject = engine.CreateObject("MainController");
    // Inactive until its mode, media controller and folder are set, so it does not begin with
    // defaults.
    mainObject.SetActive(false);
    auto& main = mainObject.AddComponent<Player::MainController>();
    main.mainControllerState = Player::MainControllerState::manual;
    main.multiMediaController = media;
    main.experiencesOnlineFolder = folder;
    // The experience exists only as a cached file, so a forced download would not find it.
    main.forceDownloadExperiences = false;
    mainObject.SetActive(true);

    // Type 2 selects the experience pin. Its customText names the experience, and its customUrl is
    // the icon's address.
    GazableModel pinModel = MakePin(1, 2);
    pinModel.customText = "tours/second";
    pinModel.customUrl = store.Url("/icons/next.png");
    auto spawned = Spawn({pinModel});
    auto& pin = static_cast<Player::PinExperienceController&>(*spawned[0]);
    EXPECT_EQ(pin.labelUIText->text, "tours/second");
    // The icon loads without any gaze.
    ASSERT_TRUE(RunUntil([&] { return pin.iconImage->sprite != nullptr; }));
    EXPECT_EQ(pin.iconImage->sprite->texture->width, 64);
    EXPECT_EQ(pin.iconImage->color, Color::White());

    ButtonOf(pin).OnGazeEnter();
    // Taken while the pin still lives. Once the new experience replaces the set, the pin reference
    // dangles and only this Ref may be asked.
    const Ref<GazableBase> alive(&pin);
    ASSERT_TRUE(RunUntil([&] { return pin.GazableGotActivated(); }, 200));
    ASSERT_TRUE(RunUntil([&] { return media->currentExperience && media->currentExperience->name == "Second"; }, 200));
    // One more frame lets the removal of the old pins complete.
    engine.RunFrames(1);
    EXPECT_FALSE(alive) << "the new experience's first set change cleared the pin";
}

TEST_F(InfoPinsTest, AnExperiencePinWhoseIconFailsKeepsTheTemplatesIcon) {
    GazableModel pinModel = MakePin(1, 2);
    pinModel.customText = "tours/none";
    pinModel.customUrl = store.Url("/icons/missing.png");
    auto spawned = Spawn({pinModel});
    auto& pin = static_cast<Player::PinExperienceController&>(*spawned[0]);
    // A failure leaves nothing on the pin to wait for, so the end is recognised by a request
    // having arrived and no download being left.
    ASSERT_TRUE(RunUntil([&] { return store.RequestCount("/icons/missing.png") > 0 && !downloads->fileDownloads.size(); }));
    engine.RunFrames(2);
    // The template's icon is itself null in this scene, so an untouched icon reads as null.
    EXPECT_EQ(pin.iconImage->sprite, nullptr);
}

#ifdef LUMO_HAVE_OPENAL
// The same pins playing through OpenAL's loopback device, which mixes in step with the frames:
// the clip is decoded, played by the real mixer and heard to its end.
class AudioPinsOnOpenALTest : public AudioPinsTest {
protected:
    void SetUp() override {
        OpenAL::AudioDevice::Opened opened = OpenAL::AudioDevice::OpenLoopback(kRate);
        ASSERT_TRUE(opened.device) << opened.error;
        device_ = opened.device;
        // Installed before the base SetUp, so that the audio sources of the scene are made with
        // this backend.
        OpenAL::OpenALAudioBackend::Install(device_);
        AudioPinsTest::SetUp();
        // Each frame mixes exactly its own share of sound.
        engine.onRender.Add([this] { device_->Render(static_cast<int>(kRate * kPinStep)); });
    }
    void TearDown() override {
        AudioPinsTest::TearDown();
        // Done after the scene is gone, so that its sources keep their backend to the last and
        // later tests do not get this one.
        Media::MediaBackends::SetAudioFactory({});
    }

    static constexpr int kRate = 48000;
    // Held by the fixture because the render listener reaches the device through it on every
    // frame.
    std::shared_ptr<OpenAL::AudioDevice> device_;
};

TEST_F(AudioPinsOnOpenALTest, ACachedClipPlaysThroughTheMixerToItsEnd) {
    data->gameObject().SetActive(false);
    CacheClip("/a/second.wav", 1);
    auto spawned = Spawn({InfoPin(1, "/a/second.wav")});
    AudioInfoController& pin = Audio(spawned[0]);
    engine.Frame();
    pin.PlayAudio();
    ASSERT_TRUE(RunUntil([&] { return pin.ClipIsLoaded(); }));
    ASSERT_NEAR(pin.Clip()->length, 1, 1e-3);
    // The play position moves only as frames are mixed, so a few must pass before it can be above
    // zero.
    engine.RunFrames(8);
    EXPECT_TRUE(pin.audioSource->isPlaying());
    EXPECT_GT(pin.audioSource->time(), 0.0) << "the mixer has taken samples";
    // Outlasts the 1 s clip, so isPlaying must turn false without a pause having been asked for.
    engine.RunFor(1.5);
    EXPECT_FALSE(pin.audioSource->isPlaying()) << "heard to its end";
}
#endif

}  // namespace
}  // namespace Lumo::Testing
