/*
 * Feeds ResolveMpvSource one table of locations it accepts and one it refuses. An accepted
 * location comes back with an empty problem, a target to open and a remote flag, a refused one
 * with a problem text and an empty target. The local files are written to a temporary folder
 * first, because a path that does not exist is refused, while http URLs are accepted with no
 * server behind them.
 */
#include "platform/backends/mpv/MpvSource.h"

#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"

namespace Lumo::Mpv {
namespace {

// File locations end up as one plain path: the URL prefix, the ".." step and the escapes are gone.
// Http URLs keep their escapes and query, so a%20b.mp4?x=1 stays as it is.
TEST(MpvSourceTest, AcceptsLocalFilesAsAbsolutePathsAndStreamsHttp) {
    Lumo::Testing::TempDir dir;
    const std::string plain = dir.Write("videos/tour.mp4", "x");
    // Found through its URL only when %20 and %25 are each decoded exactly once.
    const std::string spaced = dir.Write("my videos/tour 100%.mp4", "x");
    struct Case {
        std::string location;
        std::string target;
        bool remote;
    };
    const Case cases[] = {
        {plain, plain, false},
        {dir.Str() + "/videos/../videos/tour.mp4", plain, false},
        {"file://" + plain, plain, false},
        {"FILE://localhost" + plain, plain, false},
        {"file://" + dir.Str() + "/my%20videos/tour%20100%25.mp4", spaced, false},
        {"http://127.0.0.1:8080/videos/s1.mp4", "http://127.0.0.1:8080/videos/s1.mp4", true},
        {"https://store.example/videos/a%20b.mp4?x=1", "https://store.example/videos/a%20b.mp4?x=1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const MpvSource source = ResolveMpvSource(c.location);
        EXPECT_EQ(source.problem, "");
        EXPECT_EQ(source.target, c.target);
        EXPECT_EQ(source.remote, c.remote);
    }
}

TEST(MpvSourceTest, RefusesOtherProtocolsBrokenUrlsAndMissingFiles) {
    Lumo::Testing::TempDir dir;
    const std::string file = dir.Write("a.mp4", "x");
    struct Case {
        std::string location;
        std::string problem;
    };
    // An escape can be bad in two ways: a%2 lacks its second digit, and %00 would put a zero byte
    // into the path. The folder itself exists but still counts as not found. The text for the
    // location with a line break does not repeat it, unlike the other refusals.
    const Case cases[] = {
        {"", "No video to play: the location is empty"},
        {"lavfi://testsrc", "Video location refused: unsupported protocol: lavfi://testsrc"},
        {"av://v4l2:/dev/video0", "Video location refused: unsupported protocol: av://v4l2:/dev/video0"},
        {"edl://" + file, "Video location refused: unsupported protocol: edl://" + file},
        {"memory://abc", "Video location refused: unsupported protocol: memory://abc"},
        {"http:///videos/a.mp4", "Video location refused: the URL has no host: http:///videos/a.mp4"},
        {"http://host/a b.mp4", "Video location refused: the URL contains spaces: http://host/a b.mp4"},
        {"http://host/a.mp4\nquit", "Video location refused: it contains control characters"},
        {"file://host/share/a.mp4",
         "Video location refused: only local file URLs are played: file://host/share/a.mp4"},
        {"file://" + dir.Str() + "/a%2",
         "Video location refused: the file URL is badly encoded: file://" + dir.Str() + "/a%2"},
        {"file://" + file + "%00.txt",
         "Video location refused: the file URL is badly encoded: file://" + file + "%00.txt"},
        {dir.Str() + "/missing.mp4", "Video file not found: " + dir.Str() + "/missing.mp4"},
        {dir.Str(), "Video file not found: " + dir.Str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const MpvSource source = ResolveMpvSource(c.location);
        EXPECT_EQ(source.problem, c.problem);
        EXPECT_EQ(source.target, "");
    }
}

}  // namespace
}  // namespace Lumo::Mpv
