/*
 * Runs the player without a window through lists of steps and judges each run by its exit code and
 * its captured log. A fixture points cache, config and tour address at a temporary directory, and
 * tests that need a tour write it into that cache before the run starts. Good runs return 0 and
 * log their set changes; a tour that cannot be loaded or a step that outlasts its timeout returns
 * 1 with an error that names the cause. The last test leaves the prepared cache aside and
 * downloads its tour from a local content store.
 */
#include <gtest/gtest.h>

#include "app/HeadlessRun.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

TEST(HeadlessRunTest, StepsAreParsedAndUnknownOnesRefused) {
    std::vector<std::string> steps;
    std::string error;
    EXPECT_TRUE(App::ParseSteps("next,next,alt,wait:1.5,home", steps, error));
    EXPECT_EQ(steps, (std::vector<std::string>{"next", "next", "alt", "wait:1.5", "home"}));
    // One bad step refuses the whole list, even after a good one as in "next,jump". A wait needs a
    // number that is not negative and has nothing after it, so "wait:2s" fails on its unit.
    for (const char* bad : {"next,jump", "wait:", "wait:-1", "wait:2s"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(App::ParseSteps(bad, steps, error));
        EXPECT_NE(error.find("unknown step"), std::string::npos);
    }
}

class HeadlessRunFixture : public ::testing::Test {
protected:
    // The headless media table is static, so without the reset a video set to fail in one test
    // would still fail in the next. The folder and the name "Tour" together give the address under
    // which CacheTour() stores its file, and with forced downloads off that cached copy is used.
    void SetUp() override {
        Headless::HeadlessMedia::Reset();
        settings.persistentDataPath = dir.Str() + "/cache";
        settings.configPath = dir.Str() + "/config";
        settings.experiencesOnlineFolder = "http://store.test/experiences/";
        settings.experiencePath = "Tour";
        settings.forceDownloadExperiences = false;
    }
    // The persistent data path is state of the whole process and would otherwise go on pointing
    // into this test's temporary directory.
    void TearDown() override { IO::Application::Reset(); }

    void CacheTour() {
        Experience tour("Tour");
        for (int i = 1; i <= 3; ++i) {
            VideoSet set("S" + std::to_string(i), "http://store.test/videos/s" + std::to_string(i) + ".mp4");
            set.videoID = i;
            tour.videoSets.push_back(set);
        }
        // Only S1 gets an alternative video, so a step "alt" works on S1 and is skipped on S2 and
        // S3.
        tour.videoSets[0].onlineAltVideoURL = "http://store.test/videos/s1-alt.mp4";
        // Cache paths are derived from the persistent data path, so it must be set before the
        // address is turned into a path. It is the same directory that the run gets through its
        // settings.
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        const std::string path =
            Cache::CacheUtils::OnlineUrlToCachePath("http://store.test/experiences/Tour.lumo", false);
        IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
        tour.SaveExperience(path);
    }

    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
};

TEST_F(HeadlessRunFixture, PlaysTheStepsAndLogsEverySetChange) {
    CacheTour();
    App::HeadlessRunOptions options;
    options.steps = {"next", "next", "alt", "home", "alt"};
    EXPECT_EQ(App::RunHeadless(settings, options), 0);
    EXPECT_EQ(log.Messages(Log::Level::Info).size() > 0, true);
    std::vector<std::string> changes;
    for (const auto& m : log.Messages(Log::Level::Info)) {
        if (m.rfind("Set changed: ", 0) == 0) changes.push_back(m);
    }
    // The start logs S1 and the two "next" steps log S2 and S3. The first "alt" finds no
    // alternative on S3 and logs no change, "home" returns to S1, and the last "alt" swaps the
    // video within S1, which logs the same name and number again.
    EXPECT_EQ(changes, (std::vector<std::string>{"Set changed: \"S1\" (1)", "Set changed: \"S2\" (2)",
                                                 "Set changed: \"S3\" (3)", "Set changed: \"S1\" (1)",
                                                 "Set changed: \"S1\" (1)"}));
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "\"S3\" has no alternative video; step \"alt\" skipped"));
    EXPECT_TRUE(log.Contains(Log::Level::Info, "Tour finished"));
}

TEST_F(HeadlessRunFixture, AMissingTourFailsTheRun) {
    App::HeadlessRunOptions options;
    // The step timeout also bounds the start of the tour, so the run gives up after 2 s although
    // it has no steps.
    options.stepTimeout = 2;
    EXPECT_EQ(App::RunHeadless(settings, options), 1);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "failed to read experience"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Starting the tour did not finish within 2 s"));
}

// A tour that cannot be read fails the run, and the run's last line says which file or URL was
// tried and why it gave nothing.
TEST_F(HeadlessRunFixture, ATourThatCannotBeReadEndsTheRunWithItsCause) {
    IO::Application::SetPersistentDataPath(settings.persistentDataPath);
    const std::string url = "http://store.test/experiences/Tour.lumo";
    const std::string path = Cache::CacheUtils::OnlineUrlToCachePath(url, false);
    struct Case {
        const char* name;
        std::string text;  // the cached file; empty for none
        std::string lastLine;
    };
    // A last line that ends in '*' is compared only as a prefix, because the parser's own wording
    // follows it. The first two cases name the cached file that was read, the third the URL, since
    // no file exists.
    const Case cases[] = {
        {"malformed", "{\"name\": \"Tour\", \"videoSets\": [", "lumo-player: failed to read experience " + path +
                                                                 ": Malformed JSON text: *"},
        {"wrong member type", "{\"name\": \"Tour\", \"videoSets\": {\"x\": 1}, \"pad\": \"0123456789\"}",
         "lumo-player: failed to read experience " + path + ": JSON member \"videoSets\" must be an array"},
        {"not cached, no internet", "",
         "lumo-player: failed to read experience " + url + ": there is no internet and no cached copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, so that the case with empty text really finds no
        // cached copy. Removing a file that does not exist is no error.
        std::filesystem::remove(path);
        if (!c.text.empty()) {
            IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
            IO::Files::WriteAllText(path, c.text);
        }
        // Both the last entry and the check that no tour finished must speak of this case alone.
        log.Clear();
        App::HeadlessRunOptions options;
        options.stepTimeout = 2;
        EXPECT_EQ(App::RunHeadless(settings, options), 1);
        ASSERT_FALSE(log.Entries().empty());
        const Log::Entry& last = log.Entries().back();
        EXPECT_EQ(last.level, Log::Level::Error);
        // The star is cut off before comparing, and the message must be longer than what remains,
        // so an empty reason from the parser fails the test.
        if (c.lastLine.back() == '*') {
            const std::string prefix = c.lastLine.substr(0, c.lastLine.size() - 1);
            EXPECT_EQ(last.message.substr(0, prefix.size()), prefix);
            EXPECT_GT(last.message.size(), prefix.size()) << "the parser's reason is missing";
        } else {
            EXPECT_EQ(last.message, c.lastLine);
        }
        // Shown to the viewer as well.
        EXPECT_TRUE(log.Contains(Log::Level::Error, "failed to read experience"));
        EXPECT_FALSE(log.Contains(Log::Level::Info, "Tour finished"));
    }
}

TEST_F(HeadlessRunFixture, AVideoThatNeverPreparesFailsItsStep) {
    CacheTour();
    // This is the address of CacheTour()'s second set. The tour starts normally on S1, then "next"
    // waits for a video that only reports an error, until the 3 s are over.
    Headless::HeadlessMedia::SetVideo("http://store.test/videos/s2.mp4", {.error = "unreachable"});
    App::HeadlessRunOptions options;
    options.steps = {"next"};
    options.stepTimeout = 3;
    EXPECT_EQ(App::RunHeadless(settings, options), 1);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Step \"next\" did not finish within 3 s"));
}

TEST_F(HeadlessRunFixture, AnUncachedTourIsDownloadedFromTheContentStoreAndPlayed) {
    // Declared before the store so that it is destroyed after it, and the served directory
    // outlasts its server.
    TempDir storeRoot;
    ContentStore store(storeRoot.Path());
    Experience tour("Online tour");
    for (int i = 1; i <= 2; ++i) {
        VideoSet set("N" + std::to_string(i), store.Url("/videos/n" + std::to_string(i) + ".mp4"));
        // Gives the numbers 11 and 12, which the set changes in the log are checked against.
        set.videoID = 10 + i;
        tour.videoSets.push_back(set);
    }
    store.Put("/experiences/Online.lumo", IO::Json::Write(tour, IO::JsonStyle::Pretty));
    store.Put("/probe.txt", "the content store answers");
    settings.experiencesOnlineFolder = store.Url("/experiences/");
    settings.experiencePath = "Online";
    settings.forceDownloadExperiences = true;
    // The network check asks this address, so the probe file has to be in the store before the run
    // for the player to find itself online.
    settings.networkWatcherFileUrl = store.Url("/probe.txt");

    App::HeadlessRunOptions options;
    options.steps = {"next"};
    EXPECT_EQ(App::RunHeadless(settings, options), 0);
    // Whether the first probe or the load comes first depends on the network; either way the
    // tour is fetched once and played.
    EXPECT_TRUE(log.Contains(Log::Level::Info, "Set changed: \"N1\" (11)"));
    EXPECT_TRUE(log.Contains(Log::Level::Info, "Set changed: \"N2\" (12)"));
    EXPECT_EQ(store.RequestCount("/experiences/Online.lumo"), 1u);
    // The cache lookup resolves the URL against the persistent data path, so that is pointed at
    // the run's cache before asking.
    IO::Application::SetPersistentDataPath(settings.persistentDataPath);
    EXPECT_TRUE(Cache::CacheUtils::IsFileFromUrlCached(store.Url("/experiences/Online.lumo")));
}

}  // namespace
}  // namespace Lumo::Testing
