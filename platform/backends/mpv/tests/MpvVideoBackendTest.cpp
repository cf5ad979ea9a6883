/*
 * Plays generated videos through MpvVideoBackend and checks the events it reports along with its
 * time, frame and picture size. The fixture opens a location and pumps until the backend answers,
 * gathering events in one list that the tests count. That list grows from pump to pump, so tests
 * that go through several files empty it before each one. Playback runs in real time, which is why
 * the waits have upper bounds. The last two tests make backends of their own to look at the log
 * and at rendered pixels.
 */
#include "platform/backends/mpv/MpvVideoBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "platform/backends/mpv/tests/MpvTestMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/testing/ContentStore.h"

namespace Lumo::Mpv::Testing {
namespace {

using Kind = Media::VideoBackendEvent::Kind;

// Real-time bounds; generous so a loaded machine (or the sanitizer build) still makes them.
constexpr double kPrepareBound = 15;

class MpvVideoBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        media = SharedTestMedia();
        if (!media)
            GTEST_SKIP() << "ffmpeg is needed to make the test videos";
    }

    // True means the backend answered, not that the file opened: an error ends the wait too, so
    // callers look at FirstError next. Empty reported before preparing another file, or the
    // Prepared of the previous one ends the wait at once.
    bool Prepare(const std::string& location, Media::Texture* texture = nullptr) {
        backend.Open(location, nullptr);
        return PumpUntil(
            backend, reported,
            [&] { return reported.Count(Kind::Prepared) > 0 || reported.Count(Kind::Error) > 0; },
            kPrepareBound, texture);
    }

    // The count is the total since reported was last emptied, not the number of new events: the
    // second Finished is awaited with 2. An error also ends the wait with true.
    bool PumpUntilEvent(Kind kind, size_t count, double maxSeconds, Media::Texture* texture = nullptr) {
        return PumpUntil(
            backend, reported,
            [&] { return reported.Count(kind) >= count || reported.Count(Kind::Error) > 0; }, maxSeconds,
            texture);
    }

    const TestMedia* media = nullptr;
    // Declared before backend, so it is there before the backend starts and until after the
    // backend is destroyed.
    Log::LogCapture log;
    Reported reported;
    MpvVideoBackend backend;
};

TEST_F(MpvVideoBackendTest, PreparedArrivesOnceWithTheFirstFrameHeldStill) {
    ASSERT_TRUE(Prepare(media->clip1s));
    EXPECT_EQ(reported.FirstError(), "");
    EXPECT_NEAR(backend.Length(), 1.0, 0.05);
    EXPECT_EQ(backend.VideoWidth(), 256);
    EXPECT_EQ(backend.VideoHeight(), 128);
    EXPECT_EQ(backend.Frame(), 0u);
    // Time for a repeated event or a creeping position to show up.
    PumpFor(backend, reported, 0.4);
    EXPECT_EQ(reported.Count(Kind::Prepared), 1u);
    EXPECT_EQ(reported.events.size(), 1u);
    // Opened paused: nothing moves until Play.
    EXPECT_EQ(backend.Time(), 0.0);
}

TEST_F(MpvVideoBackendTest, OpeningAgainReplacesTheSourceAndReportsOnlyTheNewOne) {
    backend.Open(media->clip1s, nullptr);
    // Opened before the first one was ever polled, so only this clip may be reported. Its width of
    // 320 and length of 1.5 s tell it from the first, with 256 and 1 s.
    backend.Open(media->clipAudio, nullptr);
    ASSERT_TRUE(PumpUntilEvent(Kind::Prepared, 1, kPrepareBound));
    PumpFor(backend, reported, 0.4);
    EXPECT_EQ(reported.Count(Kind::Prepared), 1u);
    EXPECT_EQ(reported.FirstError(), "");
    EXPECT_EQ(backend.VideoWidth(), 320);
    EXPECT_NEAR(backend.Length(), 1.5, 0.05);

    // Closed, nothing more comes.
    backend.Play();
    backend.Close();
    // Drops the Prepared from before, so whatever is found below came after Close.
    reported.events.clear();
    PumpFor(backend, reported, 0.3);
    EXPECT_TRUE(reported.events.empty());
    EXPECT_EQ(backend.Time(), 0.0);
    EXPECT_EQ(backend.Length(), 0.0);
}

TEST_F(MpvVideoBackendTest, WithoutLoopingTheEndIsOneFinishedAndPlayingAgainStartsOver) {
    for (const std::string* clip : {&media->clip1s, &media->clipAudio}) {
        SCOPED_TRACE(*clip);
        reported = {};
        backend.SetLooping(false);
        ASSERT_TRUE(Prepare(*clip));
        const double length = backend.Length();
        backend.Play();
        ASSERT_TRUE(PumpUntilEvent(Kind::Finished, 1, 10));
        // Goes on past the end so that a second Finished or a stray loop point would be caught.
        PumpFor(backend, reported, 0.5);
        EXPECT_EQ(reported.FirstError(), "");
        EXPECT_EQ(reported.Count(Kind::Finished), 1u);
        EXPECT_EQ(reported.Count(Kind::LoopPoint), 0u);
        // Exactly the length, not the start of the last frame, which would be about 0.97 in the 1
        // s clip.
        EXPECT_EQ(backend.Time(), length);

        backend.Play();
        // The time may still show the old end right after Play. The result needs no check: if the
        // wait runs out, the time is not below the length and the next line fails.
        PumpUntil(
            backend, reported, [&] { return backend.Time() < length; }, 2);
        EXPECT_LT(backend.Time(), length / 2);
        ASSERT_TRUE(PumpUntilEvent(Kind::Finished, 2, 10));
        EXPECT_EQ(reported.Count(Kind::Finished), 2u);
    }
}

TEST_F(MpvVideoBackendTest, LoopingReportsALoopPointAtEveryWrap) {
    backend.SetLooping(true);
    ASSERT_TRUE(Prepare(media->clip1s));
    backend.Play();
    // Watch the position independently: every wrap shows as a jump back.
    int jumpsBack = 0;
    double last = backend.Time();
    const bool fourthLap = PumpUntil(
        backend, reported,
        [&] {
            const double now = backend.Time();
            // Half the clip's length as the threshold: a wrap from 0.97 to 0.02 counts, a small
            // step back does not.
            if (now < last - 0.5)
                ++jumpsBack;
            last = now;
            // Stops in the middle of the fourth lap, well away from a wrap, so the jumps seen and
            // the events reported can be compared without one of them still being on its way.
            return jumpsBack >= 3 && now >= 0.5;
        },
        20);
    ASSERT_TRUE(fourthLap) << "wraps seen: " << jumpsBack;
    EXPECT_EQ(reported.FirstError(), "");
    EXPECT_EQ(jumpsBack, 3);
    EXPECT_EQ(reported.Count(Kind::LoopPoint), 3u);
    EXPECT_EQ(reported.Count(Kind::Finished), 0u);
}

TEST_F(MpvVideoBackendTest, SeekingWhileLoopingIsNoLoopPoint) {
    backend.SetLooping(true);
    ASSERT_TRUE(Prepare(media->clip1s));
    backend.Play();
    ASSERT_TRUE(PumpUntil(
        backend, reported, [&] { return backend.Time() >= 0.6; }, 10));
    // Jumps back by about half a second while looping, which could be mistaken for a wrap.
    backend.Seek(0.1);
    // Read without a poll in between: the new position has to show as soon as Seek returns.
    EXPECT_NEAR(backend.Time(), 0.1, 1e-6);
    PumpUntil(
        backend, reported, [&] { return backend.Time() >= 0.5; }, 10);
    // Checked at about 0.5, after the seek has played on but before the clip ends, so the loop
    // point awaited next belongs to the true end.
    EXPECT_EQ(reported.Count(Kind::LoopPoint), 0u);
    ASSERT_TRUE(PumpUntilEvent(Kind::LoopPoint, 1, 10));
    EXPECT_EQ(reported.FirstError(), "");
    EXPECT_EQ(reported.Count(Kind::LoopPoint), 1u);
}

TEST_F(MpvVideoBackendTest, PauseKeepsTheTimeAndStepForwardMovesOneFrame) {
    ASSERT_TRUE(Prepare(media->clipAudio));
    backend.StepForward();
    ASSERT_TRUE(PumpUntil(
        backend, reported, [&] { return backend.Frame() >= 1; }, 5));
    EXPECT_EQ(backend.Frame(), 1u);
    // Frame 1 at 30 fps starts at 0.033 s. The tolerance is far smaller than a frame, so frame 0
    // at 0 or frame 2 at 0.067 would fail.
    EXPECT_NEAR(backend.Time(), 1.0 / 30, 0.005);

    backend.Play();
    ASSERT_TRUE(PumpUntil(
        backend, reported, [&] { return backend.Time() >= 0.4; }, 10));
    backend.Pause();
    PumpFor(backend, reported, 0.3);  // the last positions reported before the pause land
    const double held = backend.Time();
    const std::uint64_t heldFrame = backend.Frame();
    PumpFor(backend, reported, 0.5);
    EXPECT_EQ(backend.Time(), held);
    EXPECT_EQ(backend.Frame(), heldFrame);
    EXPECT_GE(held, 0.4);
    // Well short of the 1.5 s end, so the clip was held by the pause and not by running out, and
    // there is still a frame to step to.
    EXPECT_LT(held, 1.4);

    backend.StepForward();
    ASSERT_TRUE(PumpUntil(
        backend, reported, [&] { return backend.Frame() > heldFrame; }, 5));
    // Exactly one more: a step that let playback run on would overshoot.
    EXPECT_EQ(backend.Frame(), heldFrame + 1);
    EXPECT_EQ(reported.FirstError(), "");
}

TEST_F(MpvVideoBackendTest, DamagedFilesAreErrors) {
    struct Case {
        std::string name;
        std::string path;
        bool looping;
        std::string says;  // part of the message
    };
    const Case cases[] = {
        {"random bytes", media->garbage, false, "unrecognized file format"},
        {"index cut off", media->noIndex, false, "unrecognized file format"},
        // libmpv plays these as far as they go; the early end gives them away.
        {"second half cut off", media->truncated, false, "the file is damaged or incomplete"},
        {"second half cut off, looping", media->truncated, true, "the file is damaged or incomplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reported = {};
        backend.SetLooping(c.looping);
        backend.Open(c.path, nullptr);
        // A file that opens is played until it gives out.
        bool played = false;
        PumpUntil(
            backend, reported,
            [&] {
                // Play is called from within the wait, since done is asked after each poll. The
                // flag keeps it to one call, as the Prepared stays in the list. Files that never
                // open skip this and end with their error.
                if (reported.Count(Kind::Prepared) == 1 && !played) {
                    backend.Play();
                    played = true;
                }
                // Finished and LoopPoint end the wait as well, so a cut file taken for a whole one
                // fails the checks below at once instead of after 15 s.
                return reported.Count(Kind::Error) > 0 || reported.Count(Kind::Finished) > 0 ||
                       reported.Count(Kind::LoopPoint) > 0;
            },
            15);
        EXPECT_EQ(reported.Count(Kind::Error), 1u);
        EXPECT_EQ(reported.Count(Kind::Finished), 0u);
        EXPECT_EQ(reported.Count(Kind::LoopPoint), 0u);
        const std::string error = reported.FirstError();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the prefix.
        EXPECT_EQ(error.rfind("Video error: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Given up: nothing more comes for it.
        const size_t before = reported.events.size();
        PumpFor(backend, reported, 0.3);
        EXPECT_EQ(reported.events.size(), before);
    }
}

TEST_F(MpvVideoBackendTest, RefusedAndMissingLocationsAreErrorsAtTheNextPoll) {
    struct Case {
        std::string location;
        std::string error;
    };
    const Case cases[] = {
        {"lavfi://testsrc", "Video location refused: unsupported protocol: lavfi://testsrc"},
        {"/no/such/video.mp4", "Video file not found: /no/such/video.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        reported = {};
        backend.Open(c.location, nullptr);
        // A single poll with no waiting: the error must be ready as soon as Open returns, and be
        // the only event.
        backend.Poll(reported.events);
        ASSERT_EQ(reported.events.size(), 1u);
        EXPECT_EQ(reported.events[0].kind, Kind::Error);
        EXPECT_EQ(reported.events[0].message, c.error);
    }
}

TEST_F(MpvVideoBackendTest, PlaysFileUrlsAndStreamsOverHttp) {
    Lumo::Testing::TempDir served;
    Lumo::Testing::ContentStore store(served.Path());
    std::filesystem::create_directories(served.Path() / "videos");
    std::filesystem::copy_file(media->clipAudio, served.Path() / "videos" / "clip.mp4");

    // The folder name keeps its raw space while the file name has it as %20, so one URL covers
    // both spellings.
    const std::string spacedUrl =
        "file://" + std::filesystem::path(media->spaced).parent_path().string() + "/clip%201s.mp4";
    for (const std::string& location : {spacedUrl, store.Url("/videos/clip.mp4")}) {
        SCOPED_TRACE(location);
        reported = {};
        ASSERT_TRUE(Prepare(location));
        EXPECT_EQ(reported.FirstError(), "");
        backend.Play();
        ASSERT_TRUE(PumpUntilEvent(Kind::Finished, 1, 10));
        EXPECT_EQ(reported.FirstError(), "");
    }
    // Shows that the clip was fetched from the server. Only a minimum is asked for, as a player
    // may fetch one file in several requests.
    EXPECT_GE(store.RequestCount("/videos/clip.mp4"), 1u);
}

TEST(MpvOptionsTest, NoOutputWarnsAboutOptionsThisLibmpvLacks) {
    // Options newer than the installed libmpv are skipped without a word; a healthy start
    // logs nothing at all.
    for (const MpvOutput output : {MpvOutput::Headless, MpvOutput::SoftwareRender}) {
        SCOPED_TRACE(output == MpvOutput::Headless ? "headless" : "software render");
        // Capturing starts before the backend exists, and the inner block destroys the backend
        // before the log is read, so messages from shutting down count too.
        Log::LogCapture log;
        {
            MpvVideoBackend backend(MpvOptions{.output = output, .audioOutput = "null"});
        }
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.Messages(Log::Level::Warning).empty()) << log.Messages(Log::Level::Warning).front();
        EXPECT_TRUE(log.Messages(Log::Level::Error).empty()) << log.Messages(Log::Level::Error).front();
    }
}

TEST(MpvSoftwareRenderTest, RenderFillsATextureAtTheVideoSizeWithoutAWindow) {
    const TestMedia* media = SharedTestMedia();
    if (!media)
        GTEST_SKIP() << "ffmpeg is needed to make the test videos";
    MpvVideoBackend backend(MpvOptions{.output = MpvOutput::SoftwareRender, .audioOutput = "null"});
    Reported reported;
    // Has no size yet and so takes on that of the video, unlike the 64x32 one further down.
    Media::Texture texture;
    backend.Open(media->clip1s, nullptr);
    ASSERT_TRUE(PumpUntil(
        backend, reported, [&] { return reported.Count(Kind::Prepared) > 0; }, kPrepareBound, &texture));
    backend.Render(texture);
    ASSERT_EQ(texture.width, 256);
    ASSERT_EQ(texture.height, 128);
    // Four bytes a pixel, 131072 in all, with the alpha byte last.
    ASSERT_EQ(texture.rgba.size(), 256u * 128u * 4u);
    std::set<std::uint32_t> colours;
    bool opaque = true;
    for (size_t i = 0; i < texture.rgba.size(); i += 4) {
        // Packs red, green and blue into one number, so FF, 80, 00 becomes FF8000 and the set
        // counts distinct colours.
        colours.insert(texture.rgba[i] << 16 | texture.rgba[i + 1] << 8 | texture.rgba[i + 2]);
        opaque = opaque && texture.rgba[i + 3] == 0xFF;
    }
    EXPECT_TRUE(opaque);
    // The test picture has colour bars and a moving gradient, not one flat colour.
    EXPECT_GT(colours.size(), 8u);

    // The picture follows playback, and a texture with a size of its own keeps it.
    const std::vector<std::uint8_t> first = texture.rgba;
    backend.Play();
    ASSERT_TRUE(PumpUntil(
        backend, reported, [&] { return backend.Time() >= 0.5; }, 10, &texture));
    // Compared with a copy taken before Play, since the pump has been rendering into the same
    // texture.
    EXPECT_NE(texture.rgba, first);
    Media::Texture small{.width = 64, .height = 32};
    backend.Render(small);
    EXPECT_EQ(small.width, 64);
    // 8192 bytes: the buffer follows the texture's own size, not the video's.
    EXPECT_EQ(small.rgba.size(), 64u * 32u * 4u);
    EXPECT_EQ(reported.FirstError(), "");
}

}  // namespace
}  // namespace Lumo::Mpv::Testing
