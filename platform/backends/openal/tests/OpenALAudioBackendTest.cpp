#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/backends/openal/AudioClipLoader.h"
#include "platform/backends/openal/OpenALAudioBackend.h"
#include "platform/backends/openal/tests/AudioTestFiles.h"
#include "platform/core/LogCapture.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaBackends.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"

namespace Lumo::OpenAL {
namespace {

using Testing::Peak;
using Testing::Rms;

constexpr int kRate = 44100;
// Positions read back from OpenAL's mixer land on its update steps.
constexpr double kTolerance = 0.01;
// The mixer fades out of a pause or into a new gain over a few samples, and its dither leaves a
// sample or two of 1 in silence.
constexpr double kFade = 0.05;
constexpr int kSilence = 8;

int Frames(double seconds) {
    return static_cast<int>(seconds * kRate);
}

// OpenAL reads its driver list once, when the library is first used; the test of the default
// output wants the silent "null" driver, so it is chosen before any test runs.
const bool kNullDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

// Voices on a loopback device: sound is mixed only when the test renders it.
class OpenALAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = Testing::SharedAudioFiles();
        if (!files)
            GTEST_SKIP() << "ffmpeg is missing or could not make the test sounds";
        AudioDevice::Opened opened = AudioDevice::OpenLoopback(kRate);
        ASSERT_TRUE(opened.device) << opened.error;
        device = opened.device;
        backend = std::make_unique<OpenALAudioBackend>(device);
        AudioClipLoad load = LoadAudioClip(files->vorbis);
        ASSERT_TRUE(load) << load.error;
        tone = load.clip;
    }

    std::unique_ptr<Media::AudioVoice> Voice(std::shared_ptr<Media::AudioClip> clip) {
        auto voice = backend->CreateVoice(std::move(clip));
        EXPECT_TRUE(voice);
        return voice;
    }

    std::vector<std::int16_t> Render(double seconds) { return device->Render(Frames(seconds)); }

    const Testing::AudioTestFiles* files = nullptr;
    std::shared_ptr<AudioDevice> device;
    std::unique_ptr<OpenALAudioBackend> backend;
    std::shared_ptr<Media::AudioClip> tone;
};

TEST_F(OpenALAudioBackendTest, AClipPlaysItsSoundAndEndsByItself) {
    auto voice = Voice(tone);
    ASSERT_TRUE(voice);
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());

    const auto first = Render(0.5);
    EXPECT_GT(Peak(first, 0), 2000);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.5, kTolerance);

    Render(0.6);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_FALSE(voice->IsPaused());
    EXPECT_EQ(voice->Time(), 0);
    EXPECT_LT(Peak(Render(0.2), 0), kSilence);

    // Played again, it starts from the beginning.
    voice->Play();
    Render(0.25);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.25, kTolerance);
}

TEST_F(OpenALAudioBackendTest, ALoopingClipWrapsAndKeepsSounding) {
    auto voice = Voice(tone);
    voice->SetLooping(true);
    voice->Play();
    Render(1.5);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.5, kTolerance);
    EXPECT_GT(Peak(Render(0.1), 0), 2000);

    // Looping switched off mid-play: the clip ends at its end this time.
    voice->SetLooping(false);
    Render(0.3);
    EXPECT_TRUE(voice->IsPlaying());
    Render(0.15);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(OpenALAudioBackendTest, PauseKeepsThePositionAndStopRewinds) {
    auto voice = Voice(tone);
    voice->Play();
    Render(0.3);
    voice->Pause();
    EXPECT_TRUE(voice->IsPaused());
    EXPECT_FALSE(voice->IsPlaying());
    Render(kFade);
    EXPECT_LT(Peak(Render(0.5), 0), kSilence);
    EXPECT_NEAR(voice->Time(), 0.3, kTolerance);

    voice->Play();
    Render(0.2);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.5, kTolerance);

    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_FALSE(voice->IsPaused());
    EXPECT_EQ(voice->Time(), 0);
    voice->Play();
    Render(0.1);
    EXPECT_NEAR(voice->Time(), 0.1, kTolerance);
}

TEST_F(OpenALAudioBackendTest, SeekMovesThePositionWhetherStoppedOrPlaying) {
    auto voice = Voice(tone);
    voice->Seek(0.75);
    EXPECT_NEAR(voice->Time(), 0.75, 1e-6);
    voice->Play();
    Render(0.1);
    EXPECT_NEAR(voice->Time(), 0.85, kTolerance);

    voice->Seek(0.2);
    Render(0.1);
    EXPECT_NEAR(voice->Time(), 0.3, kTolerance);

    // Out-of-range positions are held inside the clip.
    voice->Seek(-3);
    EXPECT_NEAR(voice->Time(), 0, kTolerance);
    voice->Seek(50);
    Render(0.05);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(OpenALAudioBackendTest, VolumeScalesTheSound) {
    auto voice = Voice(tone);
    voice->Play();
    const double full = Rms(Render(0.2), 0);
    voice->SetVolume(0.25f);
    Render(kFade);
    const double quarter = Rms(Render(0.2), 0);
    EXPECT_NEAR(quarter / full, 0.25, 0.03);
    voice->SetVolume(0);
    Render(kFade);
    EXPECT_LT(Peak(Render(0.1), 0), kSilence);
    EXPECT_TRUE(voice->IsPlaying());
}

TEST_F(OpenALAudioBackendTest, ASpatialVoiceIsHeardFromItsSide) {
    struct Case {
        const char* name;
        std::shared_ptr<Media::AudioClip> clip;
    };
    AudioClipLoad stereo = LoadAudioClip(files->flac);
    ASSERT_TRUE(stereo) << stereo.error;
    for (const Case& c : {Case{"mono", tone}, Case{"stereo", stereo.clip}}) {
        SCOPED_TRACE(c.name);
        auto voice = Voice(c.clip);
        // The listener looks along +z, so +x is to the right.
        voice->SetPlacement(true, {4, 0, 0});
        voice->Play();
        auto right = Render(0.2);
        EXPECT_GT(Rms(right, 1), 2 * Rms(right, 0));
        voice->Stop();

        voice->SetPlacement(true, {-4, 0, 0});
        voice->Play();
        auto left = Render(0.2);
        EXPECT_GT(Rms(left, 0), 2 * Rms(left, 1));
        voice->Stop();

        // Turning the listener round puts the sound on the other side.
        device->SetListener({0, 0, 0}, Quaternion::Euler(0, 180, 0));
        voice->Play();
        auto turned = Render(0.2);
        EXPECT_GT(Rms(turned, 1), 2 * Rms(turned, 0));
        voice->Stop();
        device->SetListener({0, 0, 0}, Quaternion::Identity());
    }
}

TEST_F(OpenALAudioBackendTest, AStereoClipKeepsItsChannelsUnlessPlacedInSpace) {
    Lumo::Testing::TempDir dir;
    const std::string path = (dir.Path() / "left only.wav").string();
    std::vector<std::int16_t> samples;
    // A 441 Hz square wave on the left, nothing on the right.
    for (int i = 0; i < kRate; ++i)
        samples.insert(samples.end(), {static_cast<std::int16_t>((i / 50) % 2 ? 8000 : -8000), 0});
    Testing::WriteWav(path, 2, kRate, samples);
    AudioClipLoad load = LoadAudioClip(path);
    ASSERT_TRUE(load) << load.error;

    auto created = backend->CreateVoice(load.clip);
    auto* voice = dynamic_cast<OpenALAudioVoice*>(created.get());
    ASSERT_TRUE(voice);
    voice->SetPlacement(false, {0, 0, 0});
    voice->Play();
    auto heard = Render(0.2);
    EXPECT_FALSE(voice->PlaysMonoMix());
    EXPECT_GT(Rms(heard, 0), 4 * Rms(heard, 1));

    // The mono mix is only taken up when the voice starts again.
    voice->SetPlacement(true, {0, 0, 4});
    EXPECT_FALSE(voice->PlaysMonoMix());
    voice->Stop();
    voice->SetPlacement(true, {0, 0, 4});
    EXPECT_TRUE(voice->PlaysMonoMix());
    voice->Play();
    // The mixer glides from the gains the source had before.
    Render(0.2);
    auto ahead = Render(0.2);
    EXPECT_NEAR(Rms(ahead, 0), Rms(ahead, 1), 0.1 * Rms(ahead, 0));
}

TEST_F(OpenALAudioBackendTest, AClipKnownByItsPathIsDecodedWhenItFirstPlays) {
    auto clip =
        std::make_shared<Media::AudioClip>(Media::AudioClip{.name = "narration", .path = files->vorbis});
    auto voice = Voice(clip);
    ASSERT_TRUE(voice);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 44100);
    EXPECT_NEAR(clip->length, 1.0, 0.01);
    voice->Play();
    EXPECT_GT(Peak(Render(0.2), 0), 2000);
}

TEST_F(OpenALAudioBackendTest, ADamagedFileGivesNoVoiceAndAnError) {
    Log::LogCapture capture;
    auto clip = std::make_shared<Media::AudioClip>(Media::AudioClip{.name = "noise", .path = files->garbage});
    EXPECT_FALSE(backend->CreateVoice(clip));
    ASSERT_EQ(capture.Messages(Log::Level::Error).size(), 1u);
    EXPECT_TRUE(capture.Messages(Log::Level::Error)[0].starts_with("Could not decode audio file " +
                                                                   files->garbage + ": "));
    EXPECT_FALSE(backend->CreateVoice(nullptr));
}

// Through the component, with the backend installed in the factory as the program does.
class OpenALAudioSourceTest : public OpenALAudioBackendTest {
protected:
    void SetUp() override {
        OpenALAudioBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenALAudioBackend::Install(device);
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>());
        source = &engine->CreateObject("speaker").AddComponent<Media::AudioSource>();
        engine->Frame();
    }
    void TearDown() override {
        engine.reset();
        Media::MediaBackends::SetAudioFactory({});
    }

    std::unique_ptr<Engine> engine;
    Media::AudioSource* source = nullptr;
};

TEST_F(OpenALAudioSourceTest, TheMainClipPlaysAndEndsByItself) {
    source->clip =
        std::make_shared<Media::AudioClip>(Media::AudioClip{.name = "tone", .path = files->vorbis});
    source->Play();
    Render(0.4);
    engine->Frame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4, kTolerance);
    Render(0.7);
    engine->Frame();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
}

TEST_F(OpenALAudioSourceTest, OneShotsOverlapAndGoWhenTheyEnd) {
    source->PlayOneShot(tone);
    const int single = Peak(Render(0.1), 0);
    source->Stop();

    source->PlayOneShot(tone);
    source->PlayOneShot(tone);
    EXPECT_EQ(source->ActiveOneShots(), 2u);
    const int both = Peak(Render(0.1), 0);
    // Started together, the two sines add up.
    EXPECT_NEAR(static_cast<double>(both) / single, 2.0, 0.15);

    Render(1.0);
    engine->Frame();
    EXPECT_EQ(source->ActiveOneShots(), 0u);
    EXPECT_FALSE(source->isPlaying());
}

// The system's own output, with OpenAL Soft's silent "null" driver standing in for a sound card.
TEST(OpenALDeviceTest, TheDefaultOutputPlaysOnTheNullDriver) {
    const auto* files = Testing::SharedAudioFiles();
    if (!files)
        GTEST_SKIP() << "ffmpeg is missing or could not make the test sounds";
    ASSERT_TRUE(kNullDriver);
    AudioDevice::Opened opened = AudioDevice::Open();
    ASSERT_TRUE(opened.device) << opened.error;
    EXPECT_FALSE(opened.device->IsLoopback());
    EXPECT_GT(opened.device->Frequency(), 0);
    EXPECT_TRUE(opened.device->Render(100).empty());

    OpenALAudioBackend backend(opened.device);
    auto voice = backend.CreateVoice(LoadAudioClip(files->vorbis).clip);
    ASSERT_TRUE(voice);
    voice->SetLooping(true);
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());
    voice->Pause();
    EXPECT_TRUE(voice->IsPaused());
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Time(), 0);
}

// The process opens its output once, however many backends and callers ask for it.
TEST(OpenALDeviceTest, TheSharedOutputIsOpenedOncePerProcess) {
    ASSERT_TRUE(kNullDriver);
    Log::LogCapture log;
    const std::shared_ptr<AudioDevice> first = AudioDevice::SharedDefault();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsSilent()) << "the null driver is an output";
    {
        OpenALAudioBackend a, b;
        EXPECT_EQ(AudioDevice::SharedDefault(), first);
    }
    // Still the same device after every backend has gone.
    EXPECT_EQ(AudioDevice::SharedDefault(), first);
    EXPECT_TRUE(log.Entries().empty());
}

// An output that cannot be opened gives one warning, then sound that plays to nowhere: voices
// start, pause, stop and loop as they would on a speaker.
TEST(OpenALDeviceTest, AMissingOutputGivesOneWarningAndSilentSound) {
    const auto* files = Testing::SharedAudioFiles();
    if (!files)
        GTEST_SKIP() << "ffmpeg is missing or could not make the test sounds";
    Log::LogCapture log;
    const std::shared_ptr<AudioDevice> device = AudioDevice::OpenOrSilent("Lumo test: no such output");
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsSilent());
    EXPECT_FALSE(device->IsLoopback());
    EXPECT_TRUE(device->Render(100).empty()) << "nobody else mixes a silent device";
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, Log::Level::Warning);
    EXPECT_EQ(log.Entries()[0].message,
              "Could not open the audio output device \"Lumo test: no such output\"; sound plays silently");

    OpenALAudioBackend backend(device);
    const std::shared_ptr<Media::AudioClip> clip = LoadAudioClip(files->vorbis).clip;
    for (int round = 0; round < 3; ++round) {
        auto voice = backend.CreateVoice(clip);
        ASSERT_TRUE(voice);
        voice->SetLooping(true);
        voice->Play();
        EXPECT_TRUE(voice->IsPlaying());
        voice->Pause();
        EXPECT_TRUE(voice->IsPaused());
        voice->Stop();
        EXPECT_FALSE(voice->IsPlaying());
    }
    EXPECT_EQ(log.Entries().size(), 1u) << "voices on the silent device say nothing more";
}

}  // namespace
}  // namespace Lumo::OpenAL
