// One table of video locations through the real libmpv backend and the headless one: both tell
// locations apart by the same rule, so each location is refused, missing or playable in both
// alike, and files named with escapes, spaces and non-ASCII letters are found by their own
// names through the file URL built for them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/headless/HeadlessVideoBackend.h"
#include "platform/backends/mpv/MpvVideoBackend.h"
#include "platform/backends/mpv/tests/MpvTestMedia.h"
#include "platform/core/Time.h"
#include "platform/io/FileUrl.h"
#include "platform/scene/Engine.h"

namespace Lumo::Mpv::Testing {
namespace {

namespace fs = std::filesystem;
using Kind = Media::VideoBackendEvent::Kind;

// How a backend ended up with a location: "prepared", or the text of its error.
std::string MpvOutcome(const std::string& location) {
    MpvVideoBackend backend;
    Reported reported;
    backend.Open(location, nullptr);
    const bool ended = PumpUntil(
        backend, reported,
        [&] { return reported.Count(Kind::Prepared) > 0 || reported.Count(Kind::Error) > 0; }, 15);
    if (!ended)
        return "no answer";
    return reported.Count(Kind::Prepared) > 0 ? "prepared" : reported.FirstError();
}

std::string HeadlessOutcome(const std::string& location) {
    Engine engine(std::make_unique<VirtualClock>(1.0 / 64));
    Headless::HeadlessVideoBackend backend;
    backend.Open(location, nullptr);
    std::vector<Media::VideoBackendEvent> events;
    for (int frame = 0; frame < 64 && events.empty(); ++frame) {
        engine.Frame();
        backend.Poll(events);
    }
    if (events.empty())
        return "no answer";
    return events.front().kind == Kind::Prepared ? "prepared" : events.front().message;
}

class MpvLocationTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        media = SharedTestMedia();
        if (!media)
            GTEST_SKIP() << "ffmpeg is needed to make the test videos";
        Headless::HeadlessMedia::Reset();
    }
    void TearDown() override { Headless::HeadlessMedia::Reset(); }

    // A real video under that name below the folder.
    std::string VideoNamed(const std::string& relative) {
        const fs::path path = dir.Path() / relative;
        fs::create_directories(path.parent_path());
        fs::copy_file(media->clip1s, path, fs::copy_options::overwrite_existing);
        return path.string();
    }

    const TestMedia* media = nullptr;
    Lumo::Testing::TempDir dir;
};

TEST_F(MpvLocationTableTest, BothBackendsAgreeOnEveryLocation) {
    const std::string escapedPlus = VideoNamed("videos/a%2Bb.mp4");
    const std::string space = VideoNamed("videos/Old Town/clip 1.mp4");
    const std::string percent = VideoNamed("videos/100%25.mp4");
    const std::string rawAccent = VideoNamed("videos/caf\xC3\xA9.mp4");
    const std::string escapedAccent = VideoNamed("videos/caf%C3%A9.mp4");
    const std::string plus = VideoNamed("videos/a+b c.mp4");
    const std::string hashQuery = VideoNamed("videos/no%231%3F.mp4");
    const std::string rawHashQuery = VideoNamed("videos/take#2?.mp4");
    const std::string literalDots = VideoNamed("videos/%2e%2e/inner.mp4");
    const std::string notAVideo = dir.Write("notes.txt", "just some text, no video at all");
    const std::string missing = dir.Str() + "/videos/gone.mp4";

    struct Case {
        std::string location;
        std::string outcome;  // "prepared", or the error both backends report
    };
    const Case cases[] = {
        {IO::PathToFileUrl(escapedPlus), "prepared"},
        {IO::PathToFileUrl(space), "prepared"},
        {IO::PathToFileUrl(percent), "prepared"},
        {IO::PathToFileUrl(rawAccent), "prepared"},
        {IO::PathToFileUrl(escapedAccent), "prepared"},
        {IO::PathToFileUrl(plus), "prepared"},
        {IO::PathToFileUrl(hashQuery), "prepared"},
        {IO::PathToFileUrl(rawHashQuery), "prepared"},
        {IO::PathToFileUrl(literalDots), "prepared"},
        {escapedPlus, "prepared"},
        {space, "prepared"},
        // Built without the rule, the escape is decoded into another name, which is not there.
        {"file://" + escapedPlus, "Video file not found: " + dir.Str() + "/videos/a+b.mp4"},
        {"file://" + percent, "Video file not found: " + dir.Str() + "/videos/100%.mp4"},
        {"file://" + literalDots, "Video file not found: " + dir.Str() + "/videos/../inner.mp4"},
        {"file://" + hashQuery, "Video file not found: " + dir.Str() + "/videos/no#1?.mp4"},
        {"file://" + rawHashQuery,
         "Video location refused: the file URL has a query or a fragment: file://" + rawHashQuery},
        {"file://" + missing, "Video file not found: " + missing},
        {missing, "Video file not found: " + missing},
        {dir.Str() + "/videos", "Video file not found: " + dir.Str() + "/videos"},
        {"file://" + dir.Str() + "/a%2", "Video location refused: the file URL is badly encoded: file://" + dir.Str() + "/a%2"},
        {"file://host/share/a.mp4", "Video location refused: only local file URLs are played: file://host/share/a.mp4"},
        {"lavfi://testsrc", "Video location refused: unsupported protocol: lavfi://testsrc"},
        {"", "No video to play: the location is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(MpvOutcome(c.location), c.outcome);
        EXPECT_EQ(HeadlessOutcome(c.location), c.outcome);
    }
    // A file nobody may read (only testable without root, who reads everything).
    if (geteuid() != 0) {
        const std::string locked = VideoNamed("videos/locked.mp4");
        fs::permissions(locked, fs::perms::none);
        EXPECT_EQ(MpvOutcome(locked), "Video file cannot be read: " + locked);
        EXPECT_EQ(HeadlessOutcome(locked), "Video file cannot be read: " + locked);
    }
    // A file that is no video: the decoder finds out, the headless one cannot; both open it.
    EXPECT_EQ(MpvOutcome(IO::PathToFileUrl(notAVideo)), "Video error: unrecognized file format");
    EXPECT_EQ(HeadlessOutcome(IO::PathToFileUrl(notAVideo)), "prepared");
}

}  // namespace
}  // namespace Lumo::Mpv::Testing
