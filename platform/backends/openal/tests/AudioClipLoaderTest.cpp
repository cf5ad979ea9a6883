/*
 * Checks the clip decoder on real files: sounds made with ffmpeg, WAV files written sample by
 * sample, and broken or unusable inputs. The fixture fetches the shared sounds before each test
 * and skips the test without them. Lossy sound is compared within tolerances, while the WAV files
 * are compared sample for sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/backends/openal/AudioClipLoader.h"
#include "platform/backends/openal/tests/AudioTestFiles.h"
#include "platform/testing/TempDir.h"

namespace Lumo::OpenAL {
namespace {

using Testing::SharedAudioFiles;

class AudioClipLoaderTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests can use `files` without a
    // null check.
    void SetUp() override {
        files = SharedAudioFiles();
        if (!files)
            GTEST_SKIP() << "ffmpeg is missing or could not make the test sounds";
    }
    const Testing::AudioTestFiles* files = nullptr;
};

TEST_F(AudioClipLoaderTest, DecodesAnOggVorbisFileWithItsLengthChannelsAndRate) {
    AudioClipLoad load = LoadAudioClip(files->vorbis);
    ASSERT_TRUE(load) << load.error;
    const Media::AudioClip& clip = *load.clip;
    EXPECT_EQ(clip.name, "tone");
    EXPECT_EQ(clip.path, files->vorbis);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.frequency, 44100);
    EXPECT_NEAR(clip.length, 1.0, 0.01);
    // With one channel, samples and frames are the same number, so this ties the reported length
    // to the data.
    EXPECT_EQ(clip.samples.size(), static_cast<size_t>(std::lround(clip.length * 44100)));
    // ffmpeg's sine is an eighth of full scale: about 4096 at its peaks.
    int peak = 0;
    // Widening to int first lets -32768 have an absolute value.
    for (std::int16_t s : clip.samples) peak = std::max(peak, std::abs(int{s}));
    EXPECT_GT(peak, 3500);
    EXPECT_LT(peak, 4700);
}

TEST_F(AudioClipLoaderTest, ReadsOtherFormatsAndFileUrls) {
    Lumo::Testing::TempDir dir;
    const std::string wav = (dir.Path() / "steps.wav").string();
    // Six samples in two channels make three frames, which last 3/22050 s, about 0.14 ms.
    Testing::WriteWav(wav, 2, 22050, {100, -100, 200, -200, 300, -300});

    struct Case {
        std::string path;
        int channels;
        int frequency;
        double length;
    };
    const Case cases[] = {
        {files->flac, 2, 48000, 0.5},
        {"file://" + files->flac, 2, 48000, 0.5},
        {wav, 2, 22050, 3.0 / 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AudioClipLoad load = LoadAudioClip(c.path);
        ASSERT_TRUE(load) << load.error;
        EXPECT_EQ(load.clip->channels, c.channels);
        EXPECT_EQ(load.clip->frequency, c.frequency);
        EXPECT_NEAR(load.clip->length, c.length, 1e-3);
        // The factor 2 holds because all the cases are stereo: 0.5 s at 48000 Hz is 24000 frames
        // and 48000 samples. For the tiny WAV this count matters more than the length check, whose
        // tolerance of 1 ms is longer than the clip.
        EXPECT_EQ(load.clip->samples.size(), static_cast<size_t>(std::lround(c.length * c.frequency)) * 2);
    }
    EXPECT_EQ(LoadAudioClip(wav).clip->samples, (std::vector<std::int16_t>{100, -100, 200, -200, 300, -300}));
}

TEST_F(AudioClipLoaderTest, MixesMoreThanTwoChannelsDownToMono) {
    Lumo::Testing::TempDir dir;
    const std::string path = (dir.Path() / "surround.wav").string();
    // Two frames of four channels: 400 + 800 + 0 + 1200 is 2400, which averages to 600, and four
    // times -400 stays -400. Unequal values in the first frame show that all channels count, not
    // just the first.
    Testing::WriteWav(path, 4, 8000, {400, 800, 0, 1200, -400, -400, -400, -400});
    AudioClipLoad load = LoadAudioClip(path);
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.clip->channels, 1);
    EXPECT_EQ(load.clip->samples, (std::vector<std::int16_t>{600, -400}));
}

TEST_F(AudioClipLoaderTest, DamagedOrMissingFilesGiveAClearError) {
    Lumo::Testing::TempDir dir;
    const std::string missing = (dir.Path() / "gone.ogg").string();
    struct Case {
        std::string path;
        std::string error;  // the start of the message
    };
    // A directory gets the same answer as a missing file, and the web address is refused for being
    // remote. The three damaged files share a prefix that ends where the decoder's own reason
    // begins.
    const Case cases[] = {
        {missing, "Audio file " + missing + " does not exist"},
        {files->garbage, "Could not decode audio file " + files->garbage + ": "},
        {files->truncated, "Could not decode audio file " + files->truncated + ": "},
        {files->empty, "Could not decode audio file " + files->empty + ": "},
        {dir.Str(), "Audio file " + dir.Str() + " does not exist"},
        {"", "No audio file was given"},
        {"http://localhost:8080/videos/a.ogg",
         "Audio clips are decoded from local files, not from http://localhost:8080/videos/a.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AudioClipLoad load = LoadAudioClip(c.path);
        EXPECT_FALSE(load);
        // Only the start is compared, as the wording after it is the decoder's.
        EXPECT_EQ(load.error.substr(0, c.error.size()), c.error);
        // Where the decoder gave a reason, it follows the colon.
        if (c.error.ends_with(": ")) {
            EXPECT_GT(load.error.size(), c.error.size());
        }
    }
}

TEST_F(AudioClipLoaderTest, AFailedDecodeLeavesTheClipAsItWas) {
    // The clip starts with a length but no samples, so the checks below would notice a decode that
    // overwrote the length or left partial samples before failing.
    Media::AudioClip clip{
        .name = "kept", .length = 2, .channels = 2, .frequency = 48000, .path = files->garbage};
    std::string error;
    EXPECT_FALSE(DecodeInto(clip, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(clip.length, 2);
    EXPECT_TRUE(clip.samples.empty());
}

}  // namespace
}  // namespace Lumo::OpenAL
