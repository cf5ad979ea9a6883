/*
 * Checks that clips requested by path are decoded apart from the frame loop and handed to a
 * waiting routine in a later frame. Each test starts a ClipWaiter on a request, runs the engine
 * until the waiter notes a frame number, and then inspects the clip or error. The engine runs on a
 * virtual clock, and a callback waits on the decoder while it runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/openal/tests/AudioTestFiles.h"
#include "platform/io/FileUrl.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Media {
namespace {

// Waits for one request in a routine and notes the frame in which the answer arrived.
class ClipWaiter : public Component {
public:
    std::shared_ptr<AudioClipRequest> request;
    // Stays at -1 until the answer arrives; frame numbers are not negative, so the tests use the
    // sign to tell whether the routine resumed.
    long answeredInFrame = -1;

    // The frame is noted only after the wait returns, so stopping the routine during the wait
    // leaves answeredInFrame untouched.
    Routine Await() {
        co_await request->Wait();
        answeredInFrame = static_cast<long>(Time().frameCount);
    }
};

class AudioClipRequestTest : public ::testing::Test {
protected:
    // The request is stored before the routine starts because Await dereferences it. The returned
    // reference points to a component held by the engine's object.
    ClipWaiter& Waiter(const std::string& path) {
        auto& waiter = engine.CreateObject("waiter").AddComponent<ClipWaiter>();
        waiter.request = AudioClipRequest::Load(path);
        waiter.StartRoutine(waiter.Await());
        return waiter;
    }

    // Waits for the routine to resume, not just for the decode to finish, so a clip that is ready
    // but never handed over makes this return false.
    bool RunUntilAnswered(const ClipWaiter& waiter) {
        return engine.RunUntil([&] { return waiter.answeredInFrame >= 0; }, 4000,
                               [] { AudioClipRequest::WaitForDecoder(0.05); });
    }

    // Declared before the engine and so destroyed after it: the directory outlives the engine that
    // runs the requests for its files.
    Lumo::Testing::TempDir dir;
    Engine engine{std::make_unique<VirtualClock>()};
};

TEST_F(AudioClipRequestTest, ALongClipIsDecodedOffTheFrameLoopAndHandedOverInALaterFrame) {
    const std::string path = (dir.Path() / "narration.wav").string();
    OpenAL::Testing::WriteToneWav(path, 90);
    // Passing a file URL here also covers the conversion back to a path; the other tests pass
    // plain paths.
    auto& waiter = Waiter(IO::PathToFileUrl(path));
    // Nothing is decoded inside the call, whatever the worker has done meanwhile: the clip is
    // only taken over by the frame loop.
    EXPECT_FALSE(waiter.request->IsDone());
    EXPECT_FALSE(waiter.request->clip());

    ASSERT_TRUE(RunUntilAnswered(waiter));
    EXPECT_GE(waiter.answeredInFrame, 1);
    const auto& clip = waiter.request->clip();
    ASSERT_TRUE(clip) << waiter.request->error();
    EXPECT_TRUE(waiter.request->error().empty());
    // The length can be compared exactly: 720000 samples at 8000 per second are 90 s, with no
    // rounding.
    EXPECT_DOUBLE_EQ(clip->length, 90.0);
    EXPECT_EQ(clip->frequency, 8000);
    EXPECT_EQ(clip->samples.size(), 720000u);
    EXPECT_EQ(clip->name, "narration");
}

TEST_F(AudioClipRequestTest, OggAndFlacClipsKnowTheirLength) {
    const auto* files = OpenAL::Testing::SharedAudioFiles();
    // Only the tests that need encoded or damaged files skip; the others write their own WAV files
    // and run without ffmpeg.
    if (!files)
        GTEST_SKIP() << "ffmpeg is missing or could not make the test sounds";
    struct Case {
        std::string path;
        double length;
        int channels;
    };
    // The cases share one engine, each with its own object and request, so the second load also
    // runs after an earlier one has completed.
    for (const Case& c : {Case{files->vorbis, 1.0, 1}, Case{files->flac, 0.5, 2}}) {
        auto& waiter = Waiter(c.path);
        ASSERT_TRUE(RunUntilAnswered(waiter)) << c.path;
        ASSERT_TRUE(waiter.request->clip()) << waiter.request->error();
        EXPECT_NEAR(waiter.request->clip()->length, c.length, 0.01) << c.path;
        EXPECT_EQ(waiter.request->clip()->channels, c.channels) << c.path;
    }
}

TEST_F(AudioClipRequestTest, DamagedOrMissingFilesAnswerWithTheDecodeError) {
    const auto* files = OpenAL::Testing::SharedAudioFiles();
    if (!files)
        GTEST_SKIP() << "ffmpeg is missing or could not make the test sounds";
    const std::string missing = (dir.Path() / "gone.ogg").string();
    struct Case {
        std::string path;
        std::string errorStart;
    };
    const std::vector<Case> cases = {
        {files->truncated, "Could not decode audio file " + files->truncated},
        {files->garbage, "Could not decode audio file " + files->garbage},
        {files->empty, "Could not decode audio file " + files->empty},
        {missing, "Audio file " + missing + " does not exist"},
        {"http://store.test/a.ogg", "Audio clips are decoded from local files, not from http://store.test/a.ogg"},
    };
    for (const Case& c : cases) {
        auto& waiter = Waiter(c.path);
        ASSERT_TRUE(RunUntilAnswered(waiter)) << c.path;
        EXPECT_FALSE(waiter.request->clip()) << c.path;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that never scans the rest of the message.
        EXPECT_EQ(waiter.request->error().rfind(c.errorStart, 0), 0u) << waiter.request->error();
    }
}

TEST_F(AudioClipRequestTest, DroppedRequestsDoNotHoldUpLaterOnes) {
    const std::string path = (dir.Path() / "n.wav").string();
    OpenAL::Testing::WriteToneWav(path, 2);
    // Each returned request is discarded at once, leaving twenty loads that nobody waits for ahead
    // of the one that is checked.
    for (int i = 0; i < 20; ++i) (void)AudioClipRequest::Load(path);
    auto& waiter = Waiter(path);
    ASSERT_TRUE(RunUntilAnswered(waiter));
    ASSERT_TRUE(waiter.request->clip());
    EXPECT_DOUBLE_EQ(waiter.request->clip()->length, 2.0);
}

TEST_F(AudioClipRequestTest, ARoutineStoppedWhileWaitingNeverSeesTheAnswer) {
    const std::string path = (dir.Path() / "n.wav").string();
    OpenAL::Testing::WriteToneWav(path, 2);
    auto& waiter = Waiter(path);
    // The routine is stopped before its request is released, so it is no longer waiting on the
    // request when the reference goes.
    waiter.StopAllRoutines();
    waiter.request.reset();
    auto& second = Waiter(path);
    // Running a second request to its answer gives the engine frames in which the first waiter
    // could have been resumed by mistake. Without them the final -1 would prove nothing.
    ASSERT_TRUE(RunUntilAnswered(second));
    EXPECT_EQ(waiter.answeredInFrame, -1);
}

}  // namespace
}  // namespace Lumo::Media
