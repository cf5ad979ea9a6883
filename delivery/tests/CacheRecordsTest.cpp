/*
 * Saves, loads and lists JSON records in a cache folder inside a temporary directory. A small
 * sample type goes through CacheUtils by endpoint, which is a path below the cache root, or by
 * full path, and the tests then look at the stored text, the returned values and the captured log.
 * Failures are expected to come back as empty or false results with the files on disk left as they
 * were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "delivery/CacheUtils.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/testing/TempDir.h"

namespace {

using Lumo::Cache::CacheUtils;
using Lumo::IO::Application;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
namespace fs = std::filesystem;

struct Sample {
    std::string name;
    int count = 0;
    std::vector<std::string> tags;
    // The order of these calls is the order of the keys in the saved text, and the strings are the
    // key names, so changing either breaks the exact comparisons below.
    template <class V>
    void Visit(V&& v) {
        v("name", name);
        v("count", count);
        v("tags", tags);
    }
    // Compares every field, which lets the round trip below prove that nothing was lost.
    bool operator==(const Sample&) const = default;
};

class CacheRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = (temp_.Path() / "cache").string();
        fs::create_directories(root_);
        Application::SetPersistentDataPath(root_);
    }
    void TearDown() override { Application::Reset(); }

    std::string Read(const std::string& path) const { return Lumo::IO::Files::ReadAllText(path); }

    Lumo::Testing::TempDir temp_;
    std::string root_;
};

TEST_F(CacheRecordsTest, ARecordRoundTripsAsCompactAsciiWithNothingLost) {
    // An accented letter, and a character outside the basic plane (a surrogate pair in JSON).
    const Sample saved{"Caf\xC3\xA9 \xF0\x9F\x8E\xA5", 3, {"a\"b", "\xC3\xBC"}};
    ASSERT_TRUE(CacheUtils::TrySaveObjectToCacheEndpoint(saved, "/settings/playlistsSetting.conf"));

    const std::string path = root_ + "/settings/playlistsSetting.conf";
    const std::string text = Read(path);
    EXPECT_EQ(text, "{\"name\":\"Caf\\u00e9 \\ud83c\\udfa5\",\"count\":3,\"tags\":[\"a\\\"b\",\"\\u00fc\"]}");
    // The cast matters where char is signed: a byte such as C3 would be negative there and pass
    // the comparison.
    EXPECT_TRUE(
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // Compares with the raw size on disk, so bytes that reading might strip, such as a byte order
    // mark, would show.
    EXPECT_EQ(fs::file_size(path), text.size());

    EXPECT_EQ(CacheUtils::TryLoadObjectFromCacheEndpoint<Sample>("/settings/playlistsSetting.conf"), saved);
    EXPECT_EQ(CacheUtils::TryLoadFile<Sample>(path), saved);
}

TEST_F(CacheRecordsTest, SavingReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    // Much longer than the second record, so a save that overwrote in place without truncating
    // would leave a tail behind.
    ASSERT_TRUE(
        CacheUtils::TrySaveObjectToCacheEndpoint(Sample{std::string(500, 'x'), 1, {}}, "/users/user.json"));
    ASSERT_TRUE(CacheUtils::TrySaveObjectToCacheEndpoint(Sample{"short", 2, {}}, "/users/user.json"));
    EXPECT_EQ(Read(root_ + "/users/user.json"), "{\"name\":\"short\",\"count\":2,\"tags\":[]}");
    // Exactly one entry in the folder means that no helper file from either save remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/users"), fs::directory_iterator()), 1);
}

TEST_F(CacheRecordsTest, ADirectoryThatCannotBeMadeFailsTheSave) {
    // A plain file takes the name that the settings folder needs, so the folder cannot be created.
    temp_.Write("cache/settings", "a file where the folder should be");
    LogCapture log;
    EXPECT_FALSE(CacheUtils::TrySaveObjectToCacheEndpoint(Sample{}, "/settings/playlistsSetting.conf"));
    auto errors = log.Messages(Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    // A search from position 0 that must match at 0 is a test for the beginning; the rest of the
    // message is left open.
    EXPECT_EQ(errors[0].rfind("Could not create directory for cache: ", 0), 0u);
    EXPECT_EQ(Read(root_ + "/settings"), "a file where the folder should be");
}

TEST_F(CacheRecordsTest, EndpointsStayBelowTheRoot) {
    // The surplus ".." steps stop at the root, so the record lands in the root itself. The next
    // two checks cover one and two levels above it.
    ASSERT_TRUE(CacheUtils::TrySaveObjectToCacheEndpoint(Sample{"in", 1, {}}, "/../../outside.json"));
    EXPECT_FALSE(fs::exists(temp_.Path() / "outside.json"));
    EXPECT_FALSE(fs::exists(temp_.Path().parent_path() / "outside.json"));
    EXPECT_TRUE(fs::exists(root_ + "/outside.json"));
    // Loading resolves the path by the same rule as saving, so this different spelling reaches the
    // same file.
    EXPECT_EQ(CacheUtils::TryLoadObjectFromCacheEndpoint<Sample>("/x/../../outside.json")->name, "in");
}

TEST_F(CacheRecordsTest, DamagedOrMissingRecordsGiveNoneAndStayOnDisk) {
    struct Case {
        const char* content;
    };
    // In order: cut-off JSON, an array instead of an object, a word where a number belongs, an
    // empty file, and bytes that are not valid UTF-8.
    const Case damaged[] = {
        {"{\"name\": \"cut off"}, {"[1,2]"}, {"{\"count\":\"three\"}"}, {""}, {"\xFF\xFE"}};
    for (const auto& c : damaged) {
        const std::string path = temp_.Write("cache/users/user.json", c.content);
        LogCapture log;
        EXPECT_FALSE(CacheUtils::TryLoadObjectFromCacheEndpoint<Sample>("/users/user.json")) << c.content;
        EXPECT_EQ(log.Messages(Level::Error).size(), 1u) << c.content;
        // Cleared so that the second way of loading is shown to report exactly one error of its
        // own.
        log.Clear();
        EXPECT_FALSE(CacheUtils::TryLoadFile<Sample>(path)) << c.content;
        EXPECT_EQ(log.Messages(Level::Error).size(), 1u) << c.content;
        // A failed load must not delete or rewrite the record.
        EXPECT_EQ(Read(path), c.content);
    }

    LogCapture log;
    EXPECT_FALSE(CacheUtils::TryLoadObjectFromCacheEndpoint<Sample>("/users/nobody.json"));
    // A missing record is silent when asked for by endpoint, but an error when asked for by full
    // path, as the next check shows.
    EXPECT_TRUE(log.Messages().empty());
    const std::string missing = root_ + "/playlists/none.lumopl";
    EXPECT_FALSE(CacheUtils::TryLoadFile<Sample>(missing));
    EXPECT_EQ(log.Messages(Level::Error), (std::vector<std::string>{"Tried to load file from path \"" +
                                                                    missing + "\" But it doesn't exist"}));
}

// The same folder goes through three states: absent, present without a match, and present with
// matches. The first two both give no list and differ in the logged reason.
TEST_F(CacheRecordsTest, ListingAnEndpointReportsWhyNothingWasFound) {
    const std::string playlists = root_ + "/playlists";
    {
        LogCapture log;
        EXPECT_FALSE(CacheUtils::GetAllFilesFromCacheEndpoint("/playlists", "*"));
        EXPECT_EQ(log.Messages(Level::Error),
                  (std::vector<std::string>{"Tried to cache all files from \"" + playlists +
                                            "\" But directory doesn't exist"}));
    }
    temp_.Write("cache/playlists/notes.txt", "x");
    {
        LogCapture log;
        EXPECT_FALSE(CacheUtils::GetAllFilesFromCacheEndpoint("/playlists", "*.lumopl"));
        EXPECT_EQ(log.Messages(Level::Error),
                  (std::vector<std::string>{"Tried to cache *.lumopl files from \"" + playlists +
                                            "\" But there are none"}));
    }
    temp_.Write("cache/playlists/a.lumopl", "x");
    temp_.Write("cache/playlists/b.lumopl", "x");
    temp_.Write("cache/playlists/deeper/c.lumopl", "x");
    auto files = CacheUtils::GetAllFilesFromCacheEndpoint("/playlists", "*.lumopl");
    ASSERT_TRUE(files);
    // The file system promises no order for a listing, so the result is sorted before it is
    // compared.
    std::sort(files->begin(), files->end());
    EXPECT_EQ(*files, (std::vector<std::string>{playlists + "/a.lumopl", playlists + "/b.lumopl"}));
    // Counts notes.txt and the two records. Neither the subfolder nor the file in it is listed.
    EXPECT_EQ(CacheUtils::GetAllFilesFromCacheEndpoint("/playlists", "*")->size(), 3u);
}

TEST_F(CacheRecordsTest, LoadingManyFilesKeepsTheReadableOnesInOrder) {
    // Has no count or tags, so missing keys do not make a record unreadable. The next file shows
    // the same for a key the type does not know.
    const std::string second = temp_.Write("cache/playlists/2.lumopl", "{\"name\":\"two\"}");
    const std::string first = temp_.Write("cache/playlists/1.lumopl", "{\"name\":\"one\",\"unknown\":true}");
    const std::string broken = temp_.Write("cache/playlists/3.lumopl", "{");
    auto records =
        CacheUtils::TryLoadAllFiles<Sample>({second, root_ + "/playlists/gone.lumopl", broken, first});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "two");
    EXPECT_EQ(records[1].name, "one");
    EXPECT_TRUE(CacheUtils::TryLoadAllFiles<Sample>({}).empty());
}

}  // namespace
