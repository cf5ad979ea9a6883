// The bulk downloader against a real content store on loopback, on the virtual clock: its line
// view, a batch that fills the cache, failures that must not end in the all-downloaded
// messages, a stop that keeps its partial for the next batch, and a delete that keeps the files
// another cached experience still needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "delivery/DownloadLumoFilesAndVideosController.h"
#include "delivery/NetworkWatcher.h"
#include "delivery/tests/DownloadTestSupport.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {

using Lumo::DownloadLumoFilesAndVideosController;
using Lumo::Experience;
using Lumo::VideoSet;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
using Lumo::Testing::ContentStore;
using Lumo::Testing::DownloadFixture;
using Lumo::Testing::Fnv1a;
using Lumo::Testing::RandomContent;
using Lumo::Testing::ReadFile;
namespace Files = Lumo::IO::Files;
namespace UI = Lumo::UI;

// Combines the store, cache and virtual clock of the base fixture with a small screen. A test
// publishes files, builds the screen, ticks lines and starts a batch or a delete, then compares
// cache files, store requests, log lines and status texts.
class BulkDownloadTest : public DownloadFixture {
protected:
    // The base set-up comes first because the probe file and its URL need the running store. The
    // watcher only learns of the connection once frames run, which is why download tests call
    // WaitForInternet before a batch.
    void SetUp() override {
        DownloadFixture::SetUp();
        store_.Put("/probe.txt", "the content store answers");
        auto& watcher = engine_.CreateObject("Watcher").AddComponent<Lumo::NetworkWatcher>();
        watcher.networkWatcherFileUrl = store_.Url("/probe.txt");
    }

    // A video (or narration) file on the store; its bytes are kept to compare the cache with.
    std::string Media(const std::string& path, size_t size) {
        // The seed depends only on path length and size, so a file has the same bytes on every
        // run: "/videos/H/quay.mp4" with 30000 bytes gives 18 * 31 + 30000 = 30558.
        const std::string bytes = RandomContent(size, static_cast<unsigned>(path.size() * 31 + size));
        store_.Put(path, bytes);
        served_[path] = bytes;
        return store_.Url(path);
    }
    // An experience file on the store; sets are (name, video path, narration path or "").
    std::string PutExperience(const std::string& name, const std::vector<std::vector<std::string>>& sets) {
        Experience experience(name);
        for (const auto& s : sets) {
            VideoSet set(s[0], s[1].empty() ? "" : (s[1].find("://") != std::string::npos ? s[1] : store_.Url(s[1])));
            if (s.size() > 2 && !s[2].empty())
                set.onlineAccompanimentURL = s[2].find("://") != std::string::npos ? s[2] : store_.Url(s[2]);
            experience.videoSets.push_back(set);
        }
        const std::string path = "/experiences/" + name + ".lumo";
        store_.Put(path, Lumo::IO::Json::Write(experience, Lumo::IO::JsonStyle::Pretty));
        // Read back from the store's own folder, so the later comparison uses exactly the bytes on
        // disk there.
        served_[path] = ReadFile(storeRoot_ + path);
        std::string url = store_.Url(path);
        // The file keeps its space on the store while the URL carries "%20", as for "Old Town".
        // Searching from the start each time still ends, since the replacement contains no space.
        for (size_t at = url.find(' '); at != std::string::npos; at = url.find(' ')) url.replace(at, 1, "%20");
        return url;
    }
    // The existence test comes first, so a missing cache file yields false without being read. The
    // path must have been served, because at() throws for an unknown key.
    bool CachedAsServed(const std::string& path) const {
        return Files::Exists(CachePath(path)) && Fnv1a(ReadFile(CachePath(path))) == Fnv1a(served_.at(path));
    }
    // Counts requests without a Range header only. A resume, or a check of a file already held,
    // asks with a range and is left out.
    std::size_t WholeGets(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : store_.Requests()) {
            if (request.path == path && request.range.empty())
                ++count;
        }
        return count;
    }

    // The screen: one line per URL (a toggle, "Status" and "Url" texts) plus one spare line, and
    // the three buttons.
    DownloadLumoFilesAndVideosController& MakeScreen(const std::vector<std::string>& urls) {
        auto& root = engine_.CreateObject("Bulk");
        auto& lines = engine_.CreateObject("Lines", &root);
        // The inclusive bound makes one line more than there are URLs; index i in the vectors
        // below matches URL i, and the last index is the spare line.
        for (size_t i = 0; i <= urls.size(); ++i) {
            auto& line = engine_.CreateObject("Line", &lines);
            toggles_.push_back(&line.AddComponent<UI::Toggle>());
            statuses_.push_back(&engine_.CreateObject("Status", &line).AddComponent<UI::Text>());
            names_.push_back(&engine_.CreateObject("Url", &line).AddComponent<UI::Text>());
            lines_.push_back(&line);
        }
        stop_ = &engine_.CreateObject("Stop", &root).AddComponent<UI::Button>();
        other_ = &engine_.CreateObject("Delete", &root).AddComponent<UI::Button>();
        disabled_ = &engine_.CreateObject("Disabled", &root).AddComponent<UI::Button>();
        // Switched off before any batch, so a test can tell whether the end of a batch restores
        // earlier states or simply enables everything.
        disabled_->interactable = false;
        auto& controller = root.AddComponent<DownloadLumoFilesAndVideosController>();
        controller.lumoFileURLs = urls;
        controller.entreesParent = &lines;
        controller.stopButton = stop_;
        return controller;
    }
    // Only switches toggles on; lines ticked earlier stay ticked until a test clears them.
    void Tick(std::initializer_list<size_t> indices) {
        for (const size_t i : indices) toggles_[i]->SetIsOn(true);
    }
    bool WaitForInternet() {
        return RunUntil([] { return Lumo::Cache::InternetWatcher::InternetAvailable(); });
    }
    // Returns false when the batch has not finished within the limit, so callers wrap it in
    // ASSERT_TRUE before looking at results.
    bool RunBatch(DownloadLumoFilesAndVideosController& controller) {
        controller.OnClickDownloadSelected();
        return RunUntil([&] { return !controller.IsDownloading(); }, 20000);
    }
    // The status messages of the batch, in order, without the progress lines.
    static std::vector<std::string> Summary(const LogCapture& log) {
        // The prefixes are spelled exactly as the controller logs them, odd spelling included.
        // None of them begins another, so a message is taken at most once.
        std::vector<std::string> lines;
        for (const auto& entry : log.Entries()) {
            const std::string& m = entry.message;
            for (const char* prefix : {"BAD URL: ", "Somewthing whent wrong with: ", "Did download all ",
                                       "There was an error ", "User stopped download", "Bad Video URL: ",
                                       "Bad Accompaniment URL: "}) {
                // Searching backwards from position 0 can match only at the start, which makes
                // this a prefix test.
                if (m.rfind(prefix, 0) == 0)
                    lines.push_back(m);
            }
        }
        return lines;
    }

    // Keyed by the unescaped store path with its leading slash, the same form CachePath and the
    // request log are given.
    std::map<std::string, std::string> served_;
    std::vector<UI::Toggle*> toggles_;
    std::vector<UI::Text*> statuses_;
    std::vector<UI::Text*> names_;
    std::vector<Lumo::SceneObject*> lines_;
    UI::Button* stop_ = nullptr;
    UI::Button* other_ = nullptr;
    UI::Button* disabled_ = nullptr;
};

// The status number is the count of videos still missing, and "Cached" stands for none missing.
// Old Town has one of its two videos, hence "Download 1". Market's experience file is not cached,
// so its videos are unknown and the line shows 0.
TEST_F(BulkDownloadTest, LinesShowWhatIsCachedCountingOnlyVideos) {
    const std::string complete = PutExperience("Harbour", {{"Quay", "/videos/H/quay.mp4", "/videos/H/quay.ogg"},
                                                           {"Pier", "/videos/H/pier.mp4"},
                                                           {"Night", "/videos/H/night.mp4"}});
    const std::string oneMissing = PutExperience("Old Town", {{"Gate", "/videos/O/gate.mp4"},
                                                              {"Square", "/videos/O/square.mp4"}});
    const std::string notCached = store_.Url("/experiences/Market.lumo");
    const std::string malformed = "http://[broken/experiences/Bad.lumo";
    for (const char* path : {"/experiences/Harbour.lumo", "/videos/H/quay.mp4", "/videos/H/pier.mp4",
                             "/videos/H/night.mp4", "/experiences/Old Town.lumo", "/videos/O/gate.mp4"}) {
        // The videos were never put on the store, so they get filler bytes; the view looks at
        // whether they exist, while the experience files need their real content to be parsed.
        PutInCache(path, served_.count(path) ? served_[path] : RandomContent(100));
    }
    // Capturing starts before the screen exists, so the warning from its first frame is not lost.
    LogCapture log;
    MakeScreen({complete, oneMissing, notCached, malformed});
    engine_.RunFrames(1);

    struct Line {
        const char* status;
        const char* name;
    };
    // Narration is not counted: Harbour's missing narration leaves it "Cached".
    const Line expected[] = {{"Cached", "Harbour.lumo"},
                             {"Download 1", "Old%20Town.lumo"},
                             {"Download 0", "Market.lumo"},
                             {"Download 0", "Bad.lumo"}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lines_[i]->activeSelf());
        EXPECT_EQ(statuses_[i]->text, expected[i].status);
        EXPECT_EQ(names_[i]->text, expected[i].name);
    }
    EXPECT_FALSE(lines_[4]->activeSelf()) << "a line without a URL is hidden";
    EXPECT_TRUE(log.Contains(Level::Warning, "Skipping malformed URL: " + malformed));
}

// The view keeps what it read of each cached experience file, and reads a file again once it
// was replaced (as a finished download replaces it).
TEST_F(BulkDownloadTest, AReplacedCachedExperienceIsReadAgain) {
    const std::string url = PutExperience("Old Town", {{"Gate", "/videos/O/gate.mp4"}});
    PutInCache("/experiences/Old Town.lumo", served_["/experiences/Old Town.lumo"]);
    PutInCache("/videos/O/gate.mp4", RandomContent(100));
    auto& controller = MakeScreen({url});
    engine_.RunFrames(1);
    EXPECT_EQ(statuses_[0]->text, "Cached");
    // A second look at an unchanged file must give the same answer as the first.
    controller.UpdateView();
    EXPECT_EQ(statuses_[0]->text, "Cached");

    // The new version lists three videos and only the gate is cached, so 3 - 1 = 2 remain. A view
    // still using its earlier reading would go on showing "Cached".
    PutExperience("Old Town", {{"Gate", "/videos/O/gate.mp4"},
                               {"Square", "/videos/O/square.mp4"},
                               {"Well", "/videos/O/well.mp4"}});
    PutInCache("/experiences/Old Town.lumo", served_["/experiences/Old Town.lumo"]);
    controller.UpdateView();
    EXPECT_EQ(statuses_[0]->text, "Download 2");
}

// A batch has two phases: all ticked experience files first, then the media of each experience in
// line order. The expected messages follow that order, with one closing line per experience.
TEST_F(BulkDownloadTest, ABatchFillsTheCacheAndDownloadsASharedVideoOnce) {
    Media("/videos/H/quay.mp4", 30000);
    Media("/videos/H/quay narration.ogg", 5000);
    Media("/videos/shared/map.mp4", 20000);
    Media("/videos/M/stalls.mp4", 25000);
    // The narration URL is escaped while the file was stored with a space, so both the store and
    // the cache path must decode "%20".
    const std::string harbour = PutExperience("Harbour", {{"Quay", "/videos/H/quay.mp4", "/videos/H/quay%20narration.ogg"},
                                                          {"Map", "/videos/shared/map.mp4"}});
    const std::string market = PutExperience("Market", {{"Map", "/videos/shared/map.mp4"},
                                                        {"Stalls", "/videos/M/stalls.mp4"}});
    auto& controller = MakeScreen({harbour, market});
    ASSERT_TRUE(WaitForInternet());
    Tick({0, 1});
    LogCapture log;
    controller.OnClickDownloadSelected();
    // No frame has run since the click, so the controls must be locked within the click itself.
    EXPECT_FALSE(other_->interactable) << "only the stop button is usable while a batch runs";
    EXPECT_FALSE(toggles_[0]->interactable);
    EXPECT_TRUE(stop_->interactable);
    ASSERT_TRUE(RunUntil([&] { return !controller.IsDownloading(); }, 20000));

    // Map and Stalls have no narration. That is reported for each set, yet both experiences still
    // close with the success message.
    EXPECT_EQ(Summary(log), (std::vector<std::string>{"Did download all lumo files", "Bad Accompaniment URL: Map",
                                                      "Did download all videos for Harbour",
                                                      "Bad Accompaniment URL: Map", "Bad Accompaniment URL: Stalls",
                                                      "Did download all videos for Market"}));
    EXPECT_TRUE(log.Contains(Level::Info, "Downloading : " + harbour));
    // Covers the two experience files as well as the four media files.
    for (const auto& [path, bytes] : served_) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(CachedAsServed(path));
    }
    // The first experience fetches the video whole. The second asks from beyond its end with a
    // range, which WholeGets does not count.
    EXPECT_EQ(WholeGets("/videos/shared/map.mp4"), 1u) << "the second experience finds it cached (416)";
    EXPECT_EQ(statuses_[0]->text, "Cached");
    EXPECT_EQ(statuses_[1]->text, "Cached");
    EXPECT_TRUE(other_->interactable);
    EXPECT_TRUE(toggles_[0]->interactable);
    EXPECT_FALSE(disabled_->interactable) << "a control the batch did not turn off stays as it was";
}

// Gate has no narration, so the batch pauses for errorWaitTime before it asks for Stalls. The test
// measures that gap on the virtual clock.
TEST_F(BulkDownloadTest, ASetWithoutNarrationWaitsTheErrorTimeBeforeTheNextVideo) {
    Media("/videos/M/gate.mp4", 2000);
    Media("/videos/M/stalls.mp4", 2000);
    const std::string market = PutExperience("Market", {{"Gate", "/videos/M/gate.mp4"}, {"Stalls", "/videos/M/stalls.mp4"}});
    auto& controller = MakeScreen({market});
    // Set before the batch starts; the bounds at the end of the test are built on this value of 2.
    controller.errorWaitTime = 2;
    ASSERT_TRUE(WaitForInternet());
    Tick({0});
    LogCapture log;
    controller.OnClickDownloadSelected();
    // Frame by frame: when the missing narration was reported, and when the store was asked for
    // the next set's video.
    double reported = -1, nextVideo = -1;
    // Each time is latched once, with -1 meaning not seen yet. Both are noted before the finish
    // check, so an event in the last frame still counts.
    ASSERT_TRUE(RunUntil(
        [&] {
            const double now = engine_.time().time;
            if (reported < 0 && log.Contains("Bad Accompaniment URL: Gate")) reported = now;
            if (nextVideo < 0 && WholeGets("/videos/M/stalls.mp4") > 0) nextVideo = now;
            return !controller.IsDownloading();
        },
        20000));
    ASSERT_GE(reported, 0);
    ASSERT_GE(nextVideo, 0);
    // The gap must lie between 2 and 2.125 seconds, as 8 / 64 is 0.125; the tiny subtraction
    // absorbs floating-point rounding.
    EXPECT_GE(nextVideo - reported, 2.0 - 1e-9);
    EXPECT_LT(nextVideo - reported, 2.0 + 8.0 / 64.0) << "no more than the frames a request takes to arrive";
}

// Five lines cover the different outcomes: a video missing on the store, an unusable URL, a
// missing experience file, an experience without sets, and malformed media URLs. One failure must
// not stop the lines after it.
TEST_F(BulkDownloadTest, FailuresNeverEndInTheAllDownloadedMessages) {
    Media("/videos/A/second.mp4", 8000);
    // The first video is missing on the store (404), the second is there.
    const std::string failing = PutExperience("Alpha", {{"First", "/videos/A/first.mp4"}, {"Second", "/videos/A/second.mp4"}});
    const std::string badUrl = "not a url";
    const std::string missing = store_.Url("/experiences/Missing.lumo");
    const std::string empty = PutExperience("Empty", {});
    // Both values contain "://", so PutExperience writes them into the experience file unchanged.
    const std::string badMedia = PutExperience("Broken", {{"Crooked", "http://[x/v.mp4", "http://[x/n.ogg"}});
    auto& controller = MakeScreen({failing, badUrl, missing, empty, badMedia});
    ASSERT_TRUE(WaitForInternet());
    Tick({0, 1, 2, 3, 4});
    LogCapture log;
    ASSERT_TRUE(RunBatch(controller));

    // The first three messages belong to the experience files, and only Alpha, Empty and Broken go
    // on to the media phase. Alpha's missing video has no line of its own here; it shows in the
    // closing error. Its second set is still processed.
    EXPECT_EQ(Summary(log), (std::vector<std::string>{
                                "BAD URL: not a url", "Somewthing whent wrong with: " + missing,
                                "There was an error downloading some lumo files", "Bad Accompaniment URL: First",
                                "Bad Accompaniment URL: Second", "There was an error downloading some videos Alpha",
                                // An experience without files does not inherit Alpha's failure.
                                "Did download all videos for Empty", "Bad Video URL: Crooked",
                                "Bad Accompaniment URL: Crooked", "There was an error downloading some videos Broken"}));
    // The same wording carries two levels: a malformed narration URL is a warning, an absent one
    // is information.
    EXPECT_TRUE(log.Contains(Level::Warning, "Bad Accompaniment URL: Crooked"));
    EXPECT_TRUE(log.Contains(Level::Info, "Bad Accompaniment URL: First")) << "no narration is no fault";
    EXPECT_TRUE(CachedAsServed("/videos/A/second.mp4"));
    // After the batch the line counts again: the second video arrived and the first is still
    // missing.
    EXPECT_EQ(statuses_[0]->text, "Download 1");
}

// Follows one download across two batches: the first is held at a known byte and stopped, and the
// second has to go on from that byte instead of starting over.
TEST_F(BulkDownloadTest, AStopKeepsThePartialSaysStoppedAndTheNextBatchResumes) {
    Media("/videos/S/long.mp4", 60000);
    Media("/videos/S/long.ogg", 3000);
    Media("/videos/T/other.mp4", 9000);
    const std::string first = PutExperience("Slow", {{"Long", "/videos/S/long.mp4", "/videos/S/long.ogg"}});
    const std::string second = PutExperience("Later", {{"Other", "/videos/T/other.mp4"}});
    auto& controller = MakeScreen({first, second});
    ASSERT_TRUE(WaitForInternet());
    Tick({0, 1});
    // Of the files served here, the long video is the one meant to reach this mark: 24000 of 60000
    // bytes is the 40.0% awaited below.
    store_.PauseBodyAt(24000);
    LogCapture log;
    controller.OnClickDownloadSelected();
    // The progress line is written every half second while the body waits 24000 bytes in.
    ASSERT_TRUE(RunUntil([&] { return log.Contains(Level::Info, "Downloading : Slow : Long : 40.0%"); }, 20000));
    // Received bytes are already in the partial file before the stop, so the length afterwards
    // shows whether the stop preserved them.
    EXPECT_EQ(Files::FileLength(PartialPath("/videos/S/long.mp4")), 24000);
    // The stop is given twice, as a button press and as a direct call, and the summary must still
    // hold a single stop message.
    stop_->Press();
    controller.OnClickStopDownload();
    ASSERT_TRUE(RunUntil([&] { return !controller.IsDownloading(); }, 20000));

    // Neither a success nor an error line for Slow may appear, since a stop is neither.
    EXPECT_EQ(Summary(log), (std::vector<std::string>{"Did download all lumo files", "User stopped download"}));
    EXPECT_EQ(Files::FileLength(PartialPath("/videos/S/long.mp4")), 24000);
    // The cache path stays empty until the file is complete, so a partial can never pass for a
    // cached video.
    EXPECT_FALSE(Files::Exists(CachePath("/videos/S/long.mp4")));
    EXPECT_EQ(store_.RequestCount("/videos/T/other.mp4"), 0u) << "the remaining experiences are skipped";
    EXPECT_TRUE(other_->interactable);

    // The pause is lifted first so that the body can run to its end. The toggles are still on, so
    // both lines take part again, and a new capture keeps the first batch's messages out.
    store_.ClearBodyPause();
    LogCapture again;
    ASSERT_TRUE(RunBatch(controller));
    bool resumed = false;
    // The partial holds bytes 0 to 23999, so the first one needed is 24000. The search covers both
    // batches, but the first began without a partial and cannot have sent this range.
    for (const auto& request : store_.Requests())
        resumed |= request.path == "/videos/S/long.mp4" && request.range == "bytes=24000-";
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(CachedAsServed("/videos/S/long.mp4"));
    EXPECT_TRUE(CachedAsServed("/videos/S/long.ogg"));
    EXPECT_TRUE(CachedAsServed("/videos/T/other.mp4"));
    EXPECT_TRUE(again.Contains(Level::Warning, "Did download all videos for Slow"));
    EXPECT_TRUE(again.Contains(Level::Warning, "Did download all videos for Later"));
}

// Harbour and Market share the map video. Whether a file may go depends on the experience files in
// the cache, not on which lines are ticked.
TEST_F(BulkDownloadTest, DeletingKeepsFilesAnotherCachedExperienceStillUses) {
    const std::string harbour = PutExperience("Harbour", {{"Quay", "/videos/H/quay.mp4", "/videos/H/quay.ogg"},
                                                          {"Map", "/videos/shared/map.mp4"}});
    const std::string market = PutExperience("Market", {{"Map", "/videos/shared/map.mp4"}});
    const std::string absent = store_.Url("/experiences/Absent.lumo");
    for (const char* path : {"/experiences/Harbour.lumo", "/experiences/Market.lumo"}) PutInCache(path, served_[path]);
    // Filler bytes are enough, since deleting depends on paths and not on content.
    for (const char* path : {"/videos/H/quay.mp4", "/videos/H/quay.ogg", "/videos/shared/map.mp4"})
        PutInCache(path, RandomContent(500));
    // An unfinished download of the same video has to disappear together with the finished file.
    PutPartial("/videos/H/quay.mp4", RandomContent(200));
    auto& controller = MakeScreen({harbour, market, absent});
    engine_.RunFrames(1);
    // The third line has no cached experience file; ticking it checks that a delete with nothing
    // to remove does not disturb the others. Market stays unticked.
    Tick({0, 2});
    LogCapture log;
    // Deleting finishes within this call, so the checks follow without running a frame.
    controller.OnClickDeleteSelected();

    EXPECT_FALSE(Files::Exists(CachePath("/videos/H/quay.mp4")));
    EXPECT_FALSE(Files::Exists(PartialPath("/videos/H/quay.mp4")));
    EXPECT_FALSE(Files::Exists(CachePath("/videos/H/quay.ogg")));
    EXPECT_FALSE(Files::Exists(CachePath("/experiences/Harbour.lumo")));
    EXPECT_TRUE(Files::Exists(CachePath("/videos/shared/map.mp4"))) << "Market still uses it";
    EXPECT_TRUE(Files::Exists(CachePath("/experiences/Market.lumo")));
    EXPECT_EQ(log.Messages(Level::Info).end() !=
                  std::find(log.Messages(Level::Info).begin(), log.Messages(Level::Info).end(),
                            "Keeping " + CachePath("/videos/shared/map.mp4") + ", another cached experience uses it"),
              true);
    // These lines are logged per set, before it is known whether a file goes: Map is named
    // although its video is kept and it has no narration.
    for (const char* line : {"Deleting video: Quay", "Deleting video: Map", "Deleting accompaniment: Quay",
                             "Deleting accompaniment: Map", "Deleting experience: Harbour"})
        EXPECT_TRUE(log.Contains(Level::Info, line)) << line;
    // With its experience file gone, Harbour's videos can no longer be counted, so the line shows
    // 0 and not 2.
    EXPECT_EQ(statuses_[0]->text, "Download 0");
    EXPECT_EQ(statuses_[1]->text, "Cached");

    // Once Market goes too, nothing keeps the shared video.
    toggles_[0]->SetIsOn(false);
    // Harbour's experience file was removed by the first delete, so it no longer counts as a user
    // of the map video.
    toggles_[1]->SetIsOn(true);
    controller.OnClickDeleteSelected();
    EXPECT_FALSE(Files::Exists(CachePath("/videos/shared/map.mp4")));
}

}  // namespace
