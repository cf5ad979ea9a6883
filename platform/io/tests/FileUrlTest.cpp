/*
 * Checks the conversion between local paths and file URLs, and the test that keeps a path inside a
 * folder. Paths are encoded with PathToFileUrl and decoded again with FileUrlToPath, whose result
 * carries either a path or a problem text. Decoding does not resolve dot segments, so containment
 * is tested separately, against real folders and a symlink in a temporary directory.
 */
#include "platform/io/FileUrl.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/TempDir.h"

namespace Lumo::IO {
namespace {

namespace fs = std::filesystem;

TEST(FileUrlTest, PathsBecomeEncodedUrlsThatDecodeToTheSameName) {
    struct Case {
        std::string path;
        std::string url;
    };
    // A percent sign in a name is encoded like any other reserved character: a%2Bb.mp4 becomes
    // a%252Bb.mp4, and one decode gives a%2Bb.mp4 back rather than a+b.mp4.
    const Case cases[] = {
        {"/cache/videos/clip.mp4", "file:///cache/videos/clip.mp4"},
        {"/cache/videos/a%2Bb.mp4", "file:///cache/videos/a%252Bb.mp4"},
        {"/cache/videos/100%25.mp4", "file:///cache/videos/100%2525.mp4"},
        {"/cache/videos/Old Town/clip 1.mp4", "file:///cache/videos/Old%20Town/clip%201.mp4"},
        {"/cache/videos/caf\xC3\xA9.mp4", "file:///cache/videos/caf%C3%A9.mp4"},
        {"/cache/videos/a+b.mp4", "file:///cache/videos/a+b.mp4"},
        {"/cache/videos/no#1?.mp4", "file:///cache/videos/no%231%3F.mp4"},
        {"/cache/%2e%2e/x.mp4", "file:///cache/%252e%252e/x.mp4"},
        {"/cache/back\\slash.mp4", "file:///cache/back%5Cslash.mp4"},
        {"C:/Users/me/v.mp4", "file:///C:/Users/me/v.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathToFileUrl(c.path), c.url);
        // The drive-letter path has no leading slash but its URL gains one, so only paths that
        // start with a slash make the round trip.
        if (c.path.front() == '/') {
            const FileUrlPath back = FileUrlToPath(c.url);
            EXPECT_EQ(back.problem, "");
            EXPECT_EQ(back.path, c.path);
        }
    }
}

TEST(FileUrlTest, UrlsWrittenByHandDecodeOnce) {
    struct Case {
        std::string url;
        std::string path;
    };
    const Case cases[] = {
        {"file:///tmp/a%20b.mp4", "/tmp/a b.mp4"},
        {"FILE://localhost/tmp/x.mp4", "/tmp/x.mp4"},
        {"file:///tmp/%2e%2e/x", "/tmp/../x"},  // decoded, not resolved: containment is checked apart
        {"file:///tmp/a%252Bb", "/tmp/a%2Bb"},
        {"file:///tmp/caf\xC3\xA9", "/tmp/caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const FileUrlPath file = FileUrlToPath(c.url);
        EXPECT_EQ(file.problem, "");
        EXPECT_EQ(file.path, c.path);
    }
}

TEST(FileUrlTest, UrlsThatNameNoLocalFileAreRefused) {
    struct Case {
        std::string url;
        std::string problem;
    };
    // A raw ? or # is refused, though %3F and %23 are accepted as part of a name. The encoding
    // rows cover a cut-off escape, non-hex digits and an encoded zero byte.
    const Case cases[] = {
        {"http://host/a.mp4", "not a file URL"},
        {"/tmp/a.mp4", "not a file URL"},
        {"file://host/share/a.mp4", "only local file URLs are played"},
        {"file://", "only local file URLs are played"},
        {"file:///tmp/a?.mp4", "the file URL has a query or a fragment"},
        {"file:///tmp/no#1.mp4", "the file URL has a query or a fragment"},
        {"file:///tmp/a%2", "the file URL is badly encoded"},
        {"file:///tmp/a%zz", "the file URL is badly encoded"},
        {"file:///tmp/a%00.txt", "the file URL is badly encoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const FileUrlPath file = FileUrlToPath(c.url);
        EXPECT_EQ(file.problem, c.problem);
        EXPECT_EQ(file.path, "");
    }
    EXPECT_TRUE(IsFileUrl("File:///x"));
    EXPECT_FALSE(IsFileUrl("file:/x"));
}

TEST(FileUrlTest, InsideFolderFollowsTheRealPath) {
    Testing::TempDir dir;
    const std::string root = dir.Str() + "/cache";
    dir.Write("cache/videos/a.mp4", "x");
    dir.Write("cache2/b.mp4", "x");
    dir.Write("outside/secret.txt", "x");
    // This folder is literally named with percent signs, so containment must not decode it into a
    // parent step.
    fs::create_directories(root + "/%2e%2e");
    fs::create_symlink(dir.Path() / "outside", root + "/link");
    struct Case {
        std::string path;
        bool inside;
    };
    // The link rows need the real path. For link/../outside/secret.txt, plain text folding stays
    // under cache, but link leads to outside, whose parent is the temporary directory, so the file
    // lies outside. The cache2 row defeats a bare prefix comparison.
    const Case cases[] = {
        {root + "/videos/a.mp4", true},
        {root + "/videos/not-yet-there.mp4", true},
        {root, true},
        {root + "/", true},
        {root + "/videos/../videos/a.mp4", true},
        {root + "/%2e%2e/x.mp4", true},
        {root + "/videos/../../outside/secret.txt", false},
        {root + "/link/secret.txt", false},
        {root + "/link/../outside/secret.txt", false},
        {dir.Str() + "/cache2/b.mp4", false},
        {dir.Str() + "/outside/secret.txt", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsInsideFolder(c.path, root), c.inside);
        EXPECT_EQ(IsInsideFolder(c.path, root + "/"), c.inside);
    }
    // An empty folder contains nothing, rather than acting as a prefix of every path.
    EXPECT_FALSE(IsInsideFolder(root + "/videos/a.mp4", ""));
}

}  // namespace
}  // namespace Lumo::IO
