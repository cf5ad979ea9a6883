/*
 * Checks loading by URL where the answer comes at once: from the cached file, or as null when
 * there is no internet and no usable copy. Tests put text in the cache with Cache, call Load, and
 * look at the experience, the failure text and the log. The last test skips the loader and hands
 * download results straight to DidDownLoadExperienceFromURL.
 */
#include <gtest/gtest.h>

#include <optional>

#include "content/Experience.h"
#include "content/tests/SampleExperience.h"
#include "delivery/CacheUtils.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

// Has no extension, as the loader adds .lumo itself; CachePath must therefore add it too to name
// the same file.
constexpr const char* kUrl = "http://store.test/experiences/Museum";

class ExperienceFromURLTest : public ::testing::Test {
protected:
    void SetUp() override { IO::Application::SetPersistentDataPath(dir.Str()); }

    std::string CachePath() const {
        return Cache::CacheUtils::OnlineUrlToCachePath(std::string(kUrl) + ".lumo", false);
    }
    // This method shares its name with the Cache namespace. CachePath can still write
    // Cache::CacheUtils, since a name before :: is looked up among namespaces and types and passes
    // over functions.
    void Cache(const std::string& text) const {
        IO::Files::CreateDirectories(std::filesystem::path(CachePath()).parent_path().string());
        IO::Files::WriteAllText(CachePath(), text);
    }

    // Loads and returns what the callback got, failing when it was not called synchronously;
    // `failure` keeps what it said about a failure.
    std::optional<std::shared_ptr<Experience>> Load(const std::string& url, bool forceDownload = false) {
        // An empty optional means the callback was not called; a null pointer inside it means the
        // answer was a failure. The callback refers to this local, so it must not be called after
        // Load returns.
        std::optional<std::shared_ptr<Experience>> got;
        Experience::LoadExperienceFromURL(
            url,
            [&](std::shared_ptr<Experience> e, const std::string& why) {
                got = std::move(e);
                failure = why;
            },
            forceDownload);
        return got;
    }

    std::string failure;

    TempDir dir;
    Log::LogCapture log;
};

TEST_F(ExperienceFromURLTest, CachedFileLoadsWithAndWithoutTheExtension) {
    Cache(IO::Json::Write(SampleExperience(), IO::JsonStyle::Pretty));
    for (std::string url : {std::string(kUrl), std::string(kUrl) + ".lumo"}) {
        SCOPED_TRACE(url);
        // Without internet, a forced download also falls back to the cached file.
        for (bool force : {false, true}) {
            log.Clear();
            auto got = Load(url, force);
            ASSERT_TRUE(got.has_value());
            ASSERT_TRUE(*got);
            EXPECT_EQ((*got)->name, "Museum tour");
            EXPECT_EQ((*got)->CurrentVideoSetID(), 0);
            EXPECT_EQ(failure, "");
            EXPECT_TRUE(log.Contains(Log::Level::Info, "Loading experience from cache"));
        }
    }
}

TEST_F(ExperienceFromURLTest, UncachedWithoutInternetAnswersNullAtOnce) {
    // A file of 10 bytes does not count as cached.
    Cache("0123456789");
    auto got = Load(kUrl);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, nullptr);
    EXPECT_EQ(failure, std::string(kUrl) + ".lumo: there is no internet and no cached copy");
    EXPECT_EQ(log.Messages(Log::Level::Error),
              (std::vector<std::string>{"No internet to download experience and no cache :(",
                                        "No internet and no cache :("}));
}

TEST_F(ExperienceFromURLTest, DamagedCachedFileIsAnErrorNotACrash) {
    const std::string whole = IO::Json::Write(SampleExperience(), IO::JsonStyle::Pretty);
    // The texts are longer than the 10 bytes that do not count as cached, the shortest having 13;
    // otherwise the test would get the no-internet answer and not reach the parser.
    for (const std::string& text :
         {std::string("{\"name\": \"cut"), whole.substr(0, whole.size() / 2), std::string("[1, 2, 3, 4, 5, 6]"),
          std::string("{\"videoSets\": 12}"), std::string("not json at all")}) {
        SCOPED_TRACE(text.substr(0, 40));
        Cache(text);
        log.Clear();
        auto got = Load(kUrl);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, nullptr);
        ASSERT_EQ(log.Messages(Log::Level::Error).size(), 1u);
        // rfind from position 0 can match only at the start, so 0 means the message begins with
        // this prefix.
        EXPECT_EQ(
            log.Messages(Log::Level::Error)[0].rfind("Failed to read experience " + CachePath() + ": ", 0),
            0u);
        // The caller hears the same cause: the file and the parser's reason.
        EXPECT_EQ("Failed to read experience " + failure, log.Messages(Log::Level::Error)[0]);
    }
}

TEST_F(ExperienceFromURLTest, DownloadResultsOtherThanSuccessGiveNull) {
    const std::string path =
        dir.Write("downloaded.lumo", IO::Json::Write(SampleExperience(), IO::JsonStyle::Pretty));
    // The index is the download result; entry 1, success, is not used. The file is whole and
    // readable for all five results, so a null comes from the result alone, and even result 2,
    // answered from the cache, gives null.
    const char* reasons[] = {"the download did not finish", "", "the download was answered from the cache",
                             "the download was cancelled", "the download failed"};
    for (int result = 0; result <= 4; ++result) {
        SCOPED_TRACE(result);
        std::shared_ptr<Experience> got;
        bool called = false;
        Experience::DidDownLoadExperienceFromURL(
            result, path,
            [&](std::shared_ptr<Experience> e, const std::string& why) {
                called = true;
                got = std::move(e);
                failure = why;
            },
            kUrl);
        EXPECT_TRUE(called);
        EXPECT_EQ(got != nullptr, result == 1);
        EXPECT_EQ(failure, result == 1 ? std::string() : std::string(kUrl) + ": " + reasons[result]);
    }
}

}  // namespace
}  // namespace Lumo::Testing
