/*
 * Checks how online URLs become paths in the local cache and what CacheUtils does with the files
 * there: testing whether they are cached, measuring, deleting, and preparing folders for a
 * download. A URL is first reduced to an endpoint, a cleaned path starting with a slash, and the
 * cache root is put in front of it. The later tests feed hostile or odd paths through the same
 * functions and confirm on disk that folders are created, and files deleted, inside the cache root
 * alone. The root is process-wide state that the fixture sets and resets.
 */
#include "delivery/CacheUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Url.h"
#include "platform/testing/TempDir.h"

namespace {

using Lumo::Cache::CacheUtils;
using Lumo::IO::Application;
using Lumo::IO::PlatformKind;
using Lumo::IO::UrlError;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
namespace fs = std::filesystem;

class CacheUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A subfolder instead of the temporary directory itself, so that tests can look for files
        // that ended up beside the cache.
        fs::create_directory(temp_.Path() / "cache");
        root_ = (temp_.Path() / "cache").string();
        Application::SetPersistentDataPath(root_);
    }
    void TearDown() override { Application::Reset(); }
    // Whether the file is still there with what was written.
    static bool Intact(const std::string& path) { return fs::exists(path) && fs::file_size(path) > 0; }

    // The endpoint starts with a slash, which also separates it from "cache". Returns the full
    // path of the written file.
    std::string WriteInCache(const std::string& endpoint, size_t bytes) {
        return temp_.Write("cache" + endpoint, std::string(bytes, 'x'));
    }

    Lumo::Testing::TempDir temp_;
    std::string root_;
};

TEST_F(CacheUtilsTest, UrlPathsMapToCachePathsWithOnlySpacesDecoded) {
    struct Case {
        const char* url;
        const char* endpoint;
        const char* fileUrlTail;  // the file URL of the cache path, after "file://" + root
    };
    // The cache name decodes %20 and keeps other escapes, so "a%2Bb" stays as it is. The file URL
    // then escapes the percent sign of that name again, giving "a%252Bb". Raw and escaped
    // spellings of one name meet in one file: the raw accented letter and "%C3%A9" give the same
    // endpoint, and so do "100%" and "100%25".
    const Case cases[] = {
        {"https://cdn.example.com/videos/Old%20Town/clip%201.mp4?sig=x", "/videos/Old Town/clip 1.mp4",
         "/videos/Old%20Town/clip%201.mp4"},
        {"http://store/experiences/Museum.lumo", "/experiences/Museum.lumo", "/experiences/Museum.lumo"},
        {"http://store/videos/a+b%20c.mp4", "/videos/a+b c.mp4", "/videos/a+b%20c.mp4"},
        {"http://store/videos/a%2Bb.mp4", "/videos/a%2Bb.mp4", "/videos/a%252Bb.mp4"},
        {"http://store/videos/raw space.mp4", "/videos/raw space.mp4", "/videos/raw%20space.mp4"},
        {"http://store/videos/x%2520y.mp4", "/videos/x%2520y.mp4", "/videos/x%252520y.mp4"},
        {"http://store/videos/caf%C3%A9.png", "/videos/caf%C3%A9.png", "/videos/caf%25C3%25A9.png"},
        {"http://store/videos/caf\xC3\xA9.png", "/videos/caf%C3%A9.png", "/videos/caf%25C3%25A9.png"},
        {"http://store/videos/100%25.mp4", "/videos/100%25.mp4", "/videos/100%2525.mp4"},
        {"http://store/videos/100%.mp4", "/videos/100%25.mp4", "/videos/100%2525.mp4"},
        {"http://store/videos/no%231%3F.mp4", "/videos/no%231%3F.mp4", "/videos/no%25231%253F.mp4"},
        {"http://store/videos/{a|b}.mp4", "/videos/%7Ba%7Cb%7D.mp4", "/videos/%257Ba%257Cb%257D.mp4"},
        {"http://store:8443/a.mp4#t=10", "/a.mp4", "/a.mp4"},
        {"http://store/videos/dir/", "/videos/dir/", "/videos/dir/"},
        {"http://store", "/", "/"},
        {"http://store/a/./b/../c.mp4", "/a/c.mp4", "/a/c.mp4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CacheUtils::OnlineURLToEndpointPath(c.url), c.endpoint) << c.url;
        EXPECT_EQ(CacheUtils::OnlineUrlToCachePath(c.url, false), root_ + c.endpoint) << c.url;
        // The root goes into the expected text unescaped, so this needs a temporary path without
        // characters that a URL would escape.
        EXPECT_EQ(CacheUtils::OnlineUrlToCachePath(c.url, true), "file://" + root_ + c.fileUrlTail) << c.url;
    }
}

// The path alone decides the cache file, so a link with a new signature finds the earlier
// download. It also means that two servers offering the same path share one file.
TEST_F(CacheUtilsTest, HostPortQueryAndFragmentShareOneCacheFile) {
    const std::string path = CacheUtils::OnlineUrlToCachePath("https://a.example.com/videos/v.mp4");
    for (const char* url :
         {"http://b.example.org/videos/v.mp4", "https://a.example.com:9000/videos/v.mp4",
          "https://a.example.com/videos/v.mp4?sig=abc&exp=1", "https://a.example.com/videos/v.mp4#x"}) {
        EXPECT_EQ(CacheUtils::OnlineUrlToCachePath(url), path) << url;
    }
}

// An empty URL counts as having no file and gives empty or zero results, while malformed text
// raises, as the next test shows.
TEST_F(CacheUtilsTest, AnEmptyUrlHasNoCacheFile) {
    EXPECT_EQ(CacheUtils::OnlineUrlToCachePath("", false), "");
    EXPECT_EQ(CacheUtils::OnlineUrlToCachePath("", true), "");
    EXPECT_EQ(CacheUtils::OnlineURLToEndpointPath(""), "");
    EXPECT_FALSE(CacheUtils::IsFileFromUrlCached(""));
    EXPECT_EQ(CacheUtils::CachedOnlineFileSize(""), 0);
    EXPECT_NO_THROW(CacheUtils::ClearCachedFileFromUrl(""));
}

TEST_F(CacheUtilsTest, TextThatIsNotAnAbsoluteUrlRaises) {
    using namespace std::string_literals;
    for (const std::string& text : {"videos/clip.mp4"s, "/videos/clip.mp4"s, "http://"s, "http://h/a\0/../../../x"s}) {
        EXPECT_THROW(CacheUtils::OnlineUrlToCachePath(text), UrlError) << text;
        EXPECT_THROW(CacheUtils::OnlineURLToEndpointPath(text), UrlError) << text;
        EXPECT_THROW(CacheUtils::IsFileFromUrlCached(text), UrlError) << text;
        EXPECT_THROW(CacheUtils::PrepareDirectoriesForCachingOnlineFile(text), UrlError) << text;
    }
}

TEST_F(CacheUtilsTest, AFileCountsAsCachedWhenLongerThanTenBytes) {
    struct Case {
        size_t bytes;
        bool cached;
    };
    // The limit is strict: 10 bytes do not count and 11 do.
    const Case cases[] = {{0, false}, {10, false}, {11, true}, {4096, true}};
    const std::string url = "http://store/videos/Old%20Town/clip.mp4";
    for (const auto& c : cases) {
        const std::string path = WriteInCache("/videos/Old Town/clip.mp4", c.bytes);
        EXPECT_EQ(CacheUtils::IsFileFromUrlCached(url), c.cached) << c.bytes;
        EXPECT_EQ(CacheUtils::CacheFileExists(path), c.cached) << c.bytes;
        // The size is the real one even below the limit, so a 10-byte file reports 10 although it
        // does not count as cached.
        EXPECT_EQ(CacheUtils::CachedOnlineFileSize(url), static_cast<std::int64_t>(c.bytes));
    }
    // A directory in the file's place is not a cached file.
    fs::create_directories(root_ + "/videos/dir.mp4");
    EXPECT_FALSE(CacheUtils::IsFileFromUrlCached("http://store/videos/dir.mp4"));
    // A missing file has size 0, the same as an empty one, so the size alone cannot tell them
    // apart.
    EXPECT_EQ(CacheUtils::CachedOnlineFileSize("http://store/videos/missing.mp4"), 0);
}

// Goes through the three ways to name a file: by URL, by full path and by endpoint. Deleting a
// file that is already gone must not throw.
TEST_F(CacheUtilsTest, ClearingDeletesOnlyThatFile) {
    const std::string a = WriteInCache("/videos/a b.mp4", 20);
    const std::string b = WriteInCache("/videos/b.mp4", 20);
    const std::string conf = WriteInCache("/settings/playlistsSetting.conf", 20);

    CacheUtils::ClearCachedFileFromUrl("http://store/videos/a%20b.mp4?x=1");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_NO_THROW(CacheUtils::ClearCachedFileFromUrl("http://store/videos/a%20b.mp4"));

    CacheUtils::ClearFileFromCache(b);
    EXPECT_FALSE(fs::exists(b));
    EXPECT_NO_THROW(CacheUtils::ClearFileFromCache(b));

    CacheUtils::ClearFileFromCacheEndpoint("/settings/playlistsSetting.conf");
    EXPECT_FALSE(fs::exists(conf));
    // The folder stays even though its last file was removed.
    EXPECT_TRUE(fs::is_directory(root_ + "/settings"));
    // A directory is not a file and is left alone.
    CacheUtils::ClearFileFromCacheEndpoint("/settings");
    EXPECT_TRUE(fs::is_directory(root_ + "/settings"));
}

TEST_F(CacheUtilsTest, FilePrefixGivesThreeSlashesOnEveryPlatform) {
    struct Case {
        PlatformKind platform;
        const char* path;
        const char* expected;
    };
    // Paths that begin with a slash supply the third slash themselves; a Windows path begins with
    // a drive letter and needs it added.
    const Case cases[] = {
        {PlatformKind::Android, "/storage/emulated/0/Android/data/x/files/v.mp4",
         "file:///storage/emulated/0/Android/data/x/files/v.mp4"},
        {PlatformKind::Windows, "C:/Users/me/AppData/LocalLow/v.mp4",
         "file:///C:/Users/me/AppData/LocalLow/v.mp4"},
        {PlatformKind::Linux, "/home/me/.local/share/lumo/v.mp4", "file:///home/me/.local/share/lumo/v.mp4"},
        {PlatformKind::IOS, "/var/mobile/v.mp4", "file:///var/mobile/v.mp4"},
    };
    for (const auto& c : cases) {
        Application::SetPlatform(c.platform);
        EXPECT_EQ(CacheUtils::AddPrefix(c.path), c.expected) << c.path;
    }
}

TEST_F(CacheUtilsTest, DecodeUrlTurnsOnlyPercentTwentyIntoSpaces) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    // "%2520" stays because the text %20 does not occur in it: the characters after the percent
    // sign are 2520. A plus is an ordinary character in a URL path and is not a space here.
    const Case cases[] = {
        {"a%20b%20", "a b "}, {"%20%20", "  "}, {"a+b", "a+b"},       {"a%2Bb", "a%2Bb"},
        {"%2520", "%2520"},   {"%2", "%2"},     {"%C3%A9", "%C3%A9"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CacheUtils::DecodeUrl(c.text), c.decoded) << c.text;
}

TEST_F(CacheUtilsTest, PreparingADownloadCreatesTheFilesDirectoryOnce) {
    LogCapture log;
    EXPECT_TRUE(CacheUtils::PrepareDirectoriesForCachingOnlineFile(
        "http://store/videos/Old%20Town/clip%201.mp4?s=1"));
    // The folder name is the decoded one, matching the path under which the file will be cached.
    EXPECT_TRUE(fs::is_directory(root_ + "/videos/Old Town"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Creating dir: " + root_ + "/videos/Old Town/"});

    log.Clear();
    EXPECT_TRUE(
        CacheUtils::PrepareDirectoriesForCachingOnlineFile("http://store/videos/Old%20Town/other.mp4"));
    // The folder exists by now, so nothing is created or logged, and the call still reports
    // success.
    EXPECT_TRUE(log.Messages().empty());

    // A URL ending in a slash has no file name, so the whole path is taken as the folder to
    // create.
    EXPECT_TRUE(CacheUtils::PrepareDirectoriesForCachingOnlineFile("http://store/experiences/"));
    EXPECT_TRUE(fs::is_directory(root_ + "/experiences"));
}

TEST_F(CacheUtilsTest, ADirectoryThatCannotBeCreatedIsReportedAsFalse) {
    // A plain file named videos blocks the creation of a folder below it.
    WriteInCache("/videos", 20);
    LogCapture log;
    const std::string dir = root_ + "/videos/sub/";
    EXPECT_FALSE(CacheUtils::CheckAndCreateDirectory(dir));
    // The attempt is logged before it is made and the error after it. The assertion stops the test
    // here because the entries are indexed below.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0], (Lumo::Log::Entry{Level::Info, "Creating dir: " + dir}));
    const std::string error = log.Entries()[1].message;
    EXPECT_EQ(log.Entries()[1].level, Level::Error);
    EXPECT_EQ(error.rfind("Could not create directory for cache: ", 0), 0u) << error;
    EXPECT_NE(error.find(dir), std::string::npos) << error;
    // The same failure reached through a URL gives false too and does not throw.
    EXPECT_FALSE(CacheUtils::PrepareDirectoriesForCachingOnlineFile("http://store/videos/sub/clip.mp4"));
}

// Resolves links in the part of the path that exists, then compares folder by folder. Comparing
// plain text instead would accept "/t/cache2" as lying below "/t/cache". The root itself counts as
// below.
bool IsBelow(const fs::path& path, const fs::path& root) {
    const fs::path normal = fs::weakly_canonical(path).lexically_normal();
    const fs::path base = fs::weakly_canonical(root).lexically_normal();
    auto [rootEnd, pathIt] = std::mismatch(base.begin(), base.end(), normal.begin(), normal.end());
    return rootEnd == base.end();
}

TEST_F(CacheUtilsTest, NoUrlReachesOutsideTheCacheRoot) {
    struct Case {
        const char* url;
        const char* endpoint;  // nullptr: only checked to stay below the root
    };
    // Backslashes act as separators, so "/a/..\..\..\outside.txt" climbs to the root, stops there
    // and gives "/outside.txt". Escaped dots and slashes stay as literal text: "%2E%2E" is a
    // folder with that name, not a step up. Dots next to a decoded space, as in " .. ", are an
    // ordinary name as well.
    const Case cases[] = {
        {"http://h/../../etc/passwd", "/etc/passwd"},
        {"http://h/a/..", "/"},
        {"http://h/a\\b.mp4", "/a/b.mp4"},
        {"http://h/a/..\\..\\..\\outside.txt", "/outside.txt"},
        {"http://h/a/b\\..\\..\\..\\..\\x", "/x"},
        {"http://h/\\\\server\\share\\x", "/server/share/x"},
        {"http://h/.\\.\\x\\", "/x/"},
        {"http://h/..\\", "/"},
        {"http://h/%2E%2E/%2E%2E/x", "/%2E%2E/%2E%2E/x"},
        {"http://h/..%2F..%2Fx", "/..%2F..%2Fx"},
        {"http://h/..%5C..%5Cx", "/..%5C..%5Cx"},
        {"http://h/%20..%20/x", "/ .. /x"},
        {"http://h/..%20/x", "/.. /x"},
        {"file:///../../etc/shadow", "/etc/shadow"},
        {"http://h/%00/x", "/%00/x"},
        {"http://h//etc/passwd", nullptr},
        {"http://h/a/%2e%2e\\..\\..\\y", nullptr},
    };
    for (const auto& c : cases) {
        const std::string endpoint = CacheUtils::OnlineURLToEndpointPath(c.url);
        if (c.endpoint) {
            EXPECT_EQ(endpoint, c.endpoint) << c.url;
        }
        const std::string path = CacheUtils::OnlineUrlToCachePath(c.url);
        // Ties the two functions together: the cache path is the root with the endpoint appended
        // and nothing else changed.
        EXPECT_EQ(path, root_ + endpoint) << c.url;
        EXPECT_TRUE(IsBelow(path, root_)) << c.url << " -> " << path;
        // Creates the folders for real, so that the listing after the loop can reveal one made in
        // the wrong place.
        EXPECT_TRUE(CacheUtils::PrepareDirectoriesForCachingOnlineFile(c.url)) << c.url;
    }
    // Nothing was created beside the cache root.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(temp_.Path()))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"cache"});

    // Endpoints are held to the same rule.
    const std::string outside = temp_.Write("outside.txt", "keep this file safe");
    CacheUtils::ClearFileFromCacheEndpoint("/../outside.txt");
    CacheUtils::ClearFileFromCacheEndpoint("\\..\\..\\outside.txt");
    EXPECT_TRUE(fs::exists(outside));
}

// Deleting by full path cannot rely on the cleaning that URLs and endpoints get, so the place the
// path really leads to decides.
TEST_F(CacheUtilsTest, OnlyFilesWhoseRealPathIsInTheCacheAreDeleted) {
    const std::string outside = temp_.Write("outside/video.mp4", "keep this file safe");
    const std::string sibling = temp_.Write("cache2/video.mp4", "keep this file safe");
    fs::create_symlink(temp_.Path() / "outside", root_ + "/link");
    fs::create_symlink(outside, root_ + "/linked.mp4");
    LogCapture log;
    // In order: a plain outside path, a folder whose name merely begins like the cache's, a file
    // reached through a linked folder, a path with "..", and a link inside the cache that points
    // out of it.
    for (const std::string& path : {outside, sibling, root_ + "/link/video.mp4", root_ + "/../outside/video.mp4",
                                    root_ + "/linked.mp4"}) {
        SCOPED_TRACE(path);
        CacheUtils::ClearFileFromCache(path);
        EXPECT_TRUE(log.Contains(Level::Warning, "Not deleting " + path + ": it lies outside the cache"));
    }
    EXPECT_TRUE(Intact(outside));
    EXPECT_TRUE(Intact(sibling));
    // Looks at the link itself and not its target: the refusal covers the link as well, although
    // it lies in the cache.
    EXPECT_TRUE(fs::is_symlink(root_ + "/linked.mp4"));

    // The escaped dots are a real folder name inside the cache, so this file must be deleted as
    // usual.
    const std::string inside = WriteInCache("/%2e%2e/video.mp4", 20);
    CacheUtils::ClearFileFromCache(inside);
    EXPECT_FALSE(fs::exists(inside));
}

}  // namespace
