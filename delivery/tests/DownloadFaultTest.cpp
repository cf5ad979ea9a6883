/*
 * Runs downloads against a local content store told to misbehave, and checks what the listener
 * hears, what the log says and which files stay on disk. The fixture puts one known clip in the
 * store; a test then chooses a fault, starts a download through the manager and runs frames until
 * the outcome is heard. The fault must be set and the log capture created before the download
 * starts, because both apply to what happens from then on. Success is judged by comparing the
 * cached file with the server's bytes, failure by what the cache path and the partial still hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownload.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadPartial.h"
#include "delivery/FileDownloadSync.h"
#include "platform/io/Json.h"
#include "delivery/tests/DownloadTestSupport.h"
#include "platform/core/LogCapture.h"

namespace {

using Lumo::Cache::DownloadResult;
using Lumo::Cache::FileDownload;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
using Lumo::Testing::ContentStore;
using Lumo::Testing::DownloadFixture;
using Lumo::Testing::Fnv1a;
using Lumo::Testing::Outcome;
using Lumo::Testing::RandomContent;
using Lumo::Testing::ReadFile;
namespace Files = Lumo::IO::Files;

constexpr const char* kClip = "/videos/clip.mp4";

// Every test starts with the clip on the server and keeps a copy of its bytes to compare the cache
// with.
class DownloadFaultTest : public DownloadFixture {
protected:
    // The base set-up runs first: the store that receives the clip belongs to it.
    void SetUp() override {
        DownloadFixture::SetUp();
        // The length matters to the tests: partials of 2000, 4000 and 5000 bytes are cut to be
        // shorter than it, and the expected download sizes are written out as 12000.
        content_ = RandomContent(12000, 5);
        store_.Put(kClip, content_);
    }
    // Hands back the download itself, for tests that read its progress, size or start time as well
    // as the outcome. Tests that need only the outcome call DownloadFile on the manager.
    std::shared_ptr<FileDownload> Start(Outcome& outcome, bool allowResuming) {
        return manager_->StartFileDownload(store_.Url(kClip), outcome.Listener(), false, allowResuming);
    }
    std::string content_;
};

// Whether the log holds a message of that level equal to the pattern, or starting with it when
// the pattern ends in "*".
bool Logged(const LogCapture& log, Level level, const std::string& pattern) {
    // A closing star is cut off and turns the comparison into one of beginnings: "Download error:
    // *" looks for messages that begin with "Download error: ". An empty pattern has no last
    // character to look at, hence the check before back().
    const bool prefix = !pattern.empty() && pattern.back() == '*';
    const std::string text = prefix ? pattern.substr(0, pattern.size() - 1) : pattern;
    for (const std::string& message : log.Messages(level)) {
        // The conditional covers the whole test: with a prefix, the message must begin with the
        // text and go on after it, so a bare "Download error: " with no reason does not count;
        // without one, it must be equal. rfind from position 0 looks at the beginning only.
        if (prefix ? message.rfind(text, 0) == 0 && message.size() > text.size() : message == text)
            return true;
    }
    return false;
}

// Replaces each occurrence of the key, working on its own copy of the text.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the key is not
    // replaced again and cannot keep the loop running.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// How a download starts: nothing cached; a refresh (no resuming) over an older good copy; or a
// resume of a third of the file, left with its info by an earlier download that was cut.
enum class StartKind { Fresh, Refresh, Resumed };

// The name becomes part of the endpoint, which keeps the files of the three kinds apart in the
// store and in the cache.
const char* StartName(StartKind start) {
    switch (start) {
        case StartKind::Fresh:
            return "fresh";
        case StartKind::Refresh:
            return "refresh";
        case StartKind::Resumed:
            return "resumed";
    }
    // None of the three enumerators gets here; the switch has no default, so the function still
    // needs a value to return.
    return "";
}

// Every fault of the store against a small and a multi-megabyte file, for each way of starting.
// Whatever happens, the cache path ends with exactly the server's bytes, or with what it held
// before (nothing, or the older good copy); a partial is kept only where it can be resumed and
// is then a true prefix of the file.
TEST_F(DownloadFaultTest, EveryFaultLeavesTheCacheRightOrAsItWas) {
    // One row of the table. The same expectations hold for all sizes and starts, except that the
    // restart text is looked for only where a resume was asked for.
    struct Case {
        ContentStore::Fault fault;
        DownloadResult outcome;
        bool keepsPartial;     // after an Error: whether the partial stays for the next resume
        std::string error;     // an error logged; "{url}" and "{path}" stand for the download's
        std::string restart;   // a warning of a resume that fell back to byte 0; empty: none
    };
    // The common ending of the warnings for a range answer that does not fit the partial.
    const std::string range = "downloading it again from the start: {path}";
    // The star leaves room for the figures libcurl puts after these words.
    const std::string stall = "Timed out waiting for data from {url}: Operation too slow*";
    const Case cases[] = {
        {ContentStore::Fault::None, DownloadResult::Success, false, "", ""},
        {ContentStore::Fault::CloseMidBody, DownloadResult::Error, true, "Download error: *", ""},
        {ContentStore::Fault::IgnoreRange, DownloadResult::Success, false, "",
         "Server sent the whole file instead of the range, rewriting: {path}"},
        {ContentStore::Fault::WrongRangeStart, DownloadResult::Success, false, "",
         "Range answer does not continue the file (Content-Range: bytes {half}-{last}/{size}), " + range},
        {ContentStore::Fault::WrongRangeTotal, DownloadResult::Success, false, "",
         "Range answer does not continue the file (Content-Range: bytes {third}-{last}/{size+1000}), " + range},
        {ContentStore::Fault::WrongTotal416, DownloadResult::Success, false, "",
         "Server's size is not the local file's {third} bytes (Content-Range: bytes */{size+7}), " + range},
        {ContentStore::Fault::Chunked, DownloadResult::Success, false, "", ""},
        {ContentStore::Fault::CloseDelimited, DownloadResult::Success, false, "", ""},
        {ContentStore::Fault::NotFound, DownloadResult::Error, false, "Server refused: No such file: {endpoint}", ""},
        {ContentStore::Fault::ServerError, DownloadResult::Error, false,
         "Response Code: 500 HTTP/1.1 500 Internal Server Error", ""},
        {ContentStore::Fault::Redirect, DownloadResult::Error, false, "Server redirecting: 302 to /moved{endpoint}", ""},
        {ContentStore::Fault::NeverAnswer, DownloadResult::Error, true, stall, ""},
        {ContentStore::Fault::StallMidBody, DownloadResult::Error, true, stall, ""},
    };
    // The content is what the server has; the older bytes are what a refresh finds at the cache
    // path.
    struct File {
        std::string endpoint;
        std::string content;
        std::string older;
    };
    std::vector<File> files;
    for (const size_t size : {size_t{12000}, size_t{3 * 1048576 + 4321}}) {
        // The start kind is the inner loop, so a file's index modulo 3 gives its kind back further
        // down: index 4 is the refresh of the larger file. Reordering the loops or the enumerators
        // breaks that.
        for (const StartKind start : {StartKind::Fresh, StartKind::Refresh, StartKind::Resumed}) {
            const std::string endpoint = "/videos/" + std::to_string(size) + "-" + StartName(start) + ".bin";
            // The older copy has another length than the new content, 6100 bytes against 12000, so
            // the two cannot be mistaken for each other.
            files.push_back({endpoint, RandomContent(size, static_cast<unsigned>(size)),
                             RandomContent(size / 2 + 100, 3)});
            store_.Put(endpoint, files.back().content);
        }
    }
    // The stalls end on the no-data time-out; one second keeps the table quick.
    manager_->noDataTimeOut = 1;

    int index = 0;
    for (const auto& c : cases) {
        // The fault belongs to the store, not to one endpoint, so it is set before any of the six
        // downloads of this case is asked for.
        store_.SetFault(c.fault);
        // A new capture for each case, so that a message from an earlier row cannot satisfy this
        // one.
        LogCapture log;
        // Sized in one go: no element moves after its listener has been handed to the manager.
        std::vector<Outcome> outcomes(files.size());
        std::vector<size_t> requestsBefore(files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            const File& file = files[i];
            const StartKind start = static_cast<StartKind>(i % 3);
            // The files outlive a case, so what the row before left behind goes first; otherwise a
            // fresh start would find a cached file or a partial.
            for (const std::string& path : {CachePath(file.endpoint), PartialPath(file.endpoint), InfoPath(file.endpoint)})
                Files::DeleteFile(path);
            if (start == StartKind::Refresh)
                PutInCache(file.endpoint, file.older);
            if (start == StartKind::Resumed) {
                // A third of the true content, 4000 of 12000 bytes, so a correct continuation
                // gives exactly the server's file.
                PutPartial(file.endpoint, file.content.substr(0, file.content.size() / 3));
                // The info ties the partial to one version of the file by its ETag and full size.
                // The ETag is expected back in the If-Range of the resuming request below.
                Lumo::Cache::FileDownloadPartial::Info info{store_.ETag(file.endpoint),
                                                            static_cast<std::int64_t>(file.content.size())};
                Files::WriteAllText(InfoPath(file.endpoint), Lumo::IO::Json::Write(info, Lumo::IO::JsonStyle::Compact));
            }
            // The store's record of requests grows over the whole test; this count marks where the
            // present case begins.
            requestsBefore[i] = store_.RequestCount(file.endpoint);
            // All six downloads are asked for before any is waited for. Only the resumed kind
            // allows resuming; a refresh has to fetch the file although a copy is cached.
            manager_->DownloadFile(store_.Url(file.endpoint), outcomes[i].Listener(), false, start == StartKind::Resumed);
        }
        // A fatal check, since the outcomes below mean nothing until every listener has been told;
        // the index names the table row.
        ASSERT_TRUE(RunUntil([&] {
            return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.Heard(); });
        }, 20000)) << index;
        store_.ReleaseHangs();
        // The marker of a finished file is expected to be gone below, so the flushes still pending
        // have to end first.
        Lumo::Cache::FileDownloadSync::Instance().WaitForPendingSyncs();

        for (size_t i = 0; i < files.size(); ++i) {
            const File& file = files[i];
            const StartKind start = static_cast<StartKind>(i % 3);
            const size_t size = file.content.size();
            SCOPED_TRACE("case " + std::to_string(index) + ", " + file.endpoint);
            // Puts this file's values into a pattern of the table. Each key includes its closing
            // brace, so "{size}" does not match inside "{size+7}".
            auto fill = [&](std::string text) {
                text = Replace(text, "{url}", store_.Url(file.endpoint));
                text = Replace(text, "{path}", CachePath(file.endpoint));
                text = Replace(text, "{endpoint}", file.endpoint);
                // Half of the partial, not half of the file: 12000 / 3 / 2 is 2000, a start that
                // lies before the 4000 bytes already there.
                text = Replace(text, "{half}", std::to_string(size / 3 / 2));
                text = Replace(text, "{third}", std::to_string(size / 3));
                text = Replace(text, "{last}", std::to_string(size - 1));
                text = Replace(text, "{size+1000}", std::to_string(size + 1000));
                text = Replace(text, "{size+7}", std::to_string(size + 7));
                return Replace(text, "{size}", std::to_string(size));
            };
            // One outcome for each download, also where a resume fell back to a second request.
            EXPECT_EQ(outcomes[i].calls, 1);
            EXPECT_EQ(outcomes[i].result, c.outcome);
            const std::string cached = ReadFile(CachePath(file.endpoint));
            if (c.outcome == DownloadResult::Success) {
                // Comparing hashes keeps a failure message to two numbers where the contents would
                // print megabytes.
                EXPECT_EQ(Fnv1a(cached), Fnv1a(file.content));
                EXPECT_FALSE(Files::Exists(PartialPath(file.endpoint)));
                EXPECT_FALSE(Files::Exists(InfoPath(file.endpoint)));
                EXPECT_FALSE(Files::Exists(MarkerPath(file.endpoint))) << "flushed";
            } else {
                if (start == StartKind::Refresh) {
                    EXPECT_TRUE(cached == file.older) << "the good copy survives";
                    EXPECT_TRUE(Logged(log, Level::Warning,
                                       "Kept the cached copy after the failed download: " + CachePath(file.endpoint)));
                } else {
                    // Neither a fresh nor a resumed start had a file at the cache path, so a
                    // failure must not leave one.
                    EXPECT_FALSE(Files::Exists(CachePath(file.endpoint)));
                }
                const std::string partial = ReadFile(PartialPath(file.endpoint));
                if (c.keepsPartial) {
                    // An empty partial passes too, as when no byte arrived. One longer than the
                    // file fails, because substr stops at the content's end.
                    EXPECT_TRUE(partial == file.content.substr(0, partial.size())) << "a true prefix";
                    if (start == StartKind::Resumed) {
                        // A failed resume may add bytes but not drop any: at least 4000 stay for
                        // the 12000-byte file.
                        EXPECT_GE(partial.size(), size / 3) << "nothing of the earlier progress is lost";
                    }
                } else {
                    // The info goes together with the partial; it only describes those bytes.
                    EXPECT_FALSE(Files::Exists(PartialPath(file.endpoint)));
                    EXPECT_FALSE(Files::Exists(InfoPath(file.endpoint)));
                }
            }
            if (!c.error.empty()) {
                EXPECT_TRUE(Logged(log, Level::Error, fill(c.error))) << fill(c.error);
            }
            // A resume that cannot continue falls back to one more request, for the whole file.
            const auto requests = store_.Requests();
            std::vector<ContentStore::Request> mine;
            for (const auto& r : requests) {
                if (r.path == file.endpoint)
                    mine.push_back(r);
            }
            // Drops this endpoint's requests from earlier cases and leaves those of the present
            // one, in the order they came.
            mine.erase(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(requestsBefore[i]));
            // IgnoreRange logs a restart warning too, but its answer already carries the whole
            // file, so no second request follows. The two wrong ranges and the wrong 416 total do
            // need one.
            const bool restarts = start == StartKind::Resumed && !c.restart.empty() &&
                                  c.fault != ContentStore::Fault::IgnoreRange;
            ASSERT_EQ(mine.size(), restarts ? 2u : 1u);
            if (start == StartKind::Resumed) {
                // The range starts right behind the partial: "bytes=4000-" for 12000 bytes,
                // "bytes=1050016-" for 3150049.
                EXPECT_EQ(mine[0].range, "bytes=" + std::to_string(size / 3) + "-");
                EXPECT_EQ(mine[0].ifRange, store_.ETag(file.endpoint));
                if (!c.restart.empty()) {
                    EXPECT_TRUE(Logged(log, Level::Warning, fill(c.restart))) << fill(c.restart);
                }
            } else {
                EXPECT_EQ(mine[0].range, "");
            }
            if (restarts) {
                // The second request asks for no range, so its answer starts at byte 0.
                EXPECT_EQ(mine[1].range, "");
            }
        }
        ++index;
        // The connections of the hanging faults close before the next case.
        engine_.RunFrames(2);
    }
}

// Each time-out says which one it was, with libcurl's own words, and keeps the partial.
TEST_F(DownloadFaultTest, TimeOutsEndTheDownloadAndSayWhichOneItWas) {
    // Each case runs into a different limit: the unanswered port into the connect time-out, the
    // store that accepts but stays silent into the no-data one.
    manager_->connectTimeOut = 0.3f;
    manager_->noDataTimeOut = 1;
    Lumo::Testing::UnansweredPort unanswered;
    store_.SetFault(ContentStore::Fault::NeverAnswer);
    struct Case {
        std::string url;
        std::string error;
    };
    // Both URLs end in the same clip path and so share one cache path and one partial, which lets
    // the loop prepare and check the same files for either.
    const Case cases[] = {
        {unanswered.Url(kClip), "Timed out connecting to " + unanswered.Url(kClip) + ": *"},
        {store_.Url(kClip), "Timed out waiting for data from " + store_.Url(kClip) + ": Operation too slow*"},
    };
    for (const auto& c : cases) {
        PutPartial(kClip, content_.substr(0, 2000));
        LogCapture log;
        Outcome outcome;
        manager_->DownloadFile(c.url, outcome.Listener(), false, true);
        ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }, 20000)) << c.error;
        EXPECT_EQ(outcome.result, DownloadResult::Error);
        EXPECT_TRUE(Logged(log, Level::Error, c.error)) << c.error;
        // These general wordings would not tell which wait ran out, so neither may appear beside
        // the specific message.
        EXPECT_FALSE(Logged(log, Level::Error, "Download error: Request aborted"));
        EXPECT_FALSE(Logged(log, Level::Error, "Timed out: *"));
        // No body byte arrives in either case, so the partial must be just as it was put there.
        EXPECT_TRUE(ReadFile(PartialPath(kClip)) == content_.substr(0, 2000));
        EXPECT_FALSE(Files::Exists(CachePath(kClip)));
    }
    store_.ReleaseHangs();
}

TEST_F(DownloadFaultTest, UnreachableStoreIsADownloadError) {
    ContentStore closed(storeRoot_);
    const std::string url = closed.Url(kClip);
    // The URL was taken while this second store was up; once it is stopped, the address is well
    // formed but nothing answers there.
    closed.Stop();
    LogCapture log;
    Outcome outcome;
    manager_->DownloadFile(url, outcome.Listener(), false, false);
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    EXPECT_EQ(outcome.result, DownloadResult::Error);
    const auto errors = log.Messages(Level::Error);
    ASSERT_FALSE(errors.empty());
    // Only the beginning is compared, since the reason after it depends on how the connection
    // failed.
    EXPECT_EQ(errors.front().rfind("Download error: ", 0), 0u);
    EXPECT_FALSE(Files::Exists(CachePath(kClip)));
}

TEST_F(DownloadFaultTest, WholeFileAnswerToARangeRequestRewritesTheFileFromItsStart) {
    // The partial file does not even match: only a rewrite gives the server's bytes.
    PutPartial(kClip, std::string(5000, 'x'));
    store_.SetFault(ContentStore::Fault::IgnoreRange);
    Outcome outcome;
    auto download = Start(outcome, true);
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    EXPECT_EQ(store_.Requests().at(0).range, "bytes=5000-");
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    // The download did ask for byte 5000 onwards, but the bytes it ended up with start at 0.
    EXPECT_EQ(download->resumedFromByte, 0);
    // Counting the discarded 5000 bytes as well would give 17000 here and a wrong progress below.
    EXPECT_EQ(download->GetDownloadSize(false), 12000);
    EXPECT_FLOAT_EQ(download->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
}

TEST_F(DownloadFaultTest, BodiesWithoutAnnouncedLengthSucceedOnceComplete) {
    for (const auto fault : {ContentStore::Fault::Chunked, ContentStore::Fault::CloseDelimited}) {
        for (const bool resuming : {false, true}) {
            // Each round ends with the clip in the cache, so it is cleared before the next one.
            Lumo::Cache::CacheUtils::ClearFileFromCache(CachePath(kClip));
            if (resuming)
                PutPartial(kClip, content_.substr(0, 4000));
            store_.SetFault(fault);
            LogCapture log;
            Outcome outcome;
            auto download = Start(outcome, resuming);
            ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
            EXPECT_EQ(outcome.result, DownloadResult::Success);
            EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
            // With no length announced, the size has to come out right once the body is complete;
            // in the resuming rounds it includes the 4000 bytes that were there before.
            EXPECT_EQ(download->GetDownloadSize(false), 12000);
            EXPECT_FLOAT_EQ(download->GetDownloadProgress(), 1.0f);
            EXPECT_FALSE(log.Contains(Level::Error, "Timed out: " + store_.Url(kClip)));
            EXPECT_TRUE(log.Contains(Level::Info, "Finished download: 12000 bytes total"));
        }
    }
}

// The outcome time-out bounds only a wait that the answer leaves undecided: an answer that comes
// late, even past it, is reported for what it says, never as a time-out. The store holds its
// answer back while virtual time runs on, then lets it go.
TEST_F(DownloadFaultTest, ALateAnswerIsReportedForWhatItSaysNotAsATimeOut) {
    struct Case {
        ContentStore::Fault fault;
        int heldFrames;  // 64 frames are one second
        DownloadResult expected;
        std::string error;  // first error logged; empty for none
    };
    // The two NotFound rows differ only in the hold, 11 and 9 virtual seconds, and expect the same
    // message.
    const Case cases[] = {
        {ContentStore::Fault::NotFound, 11 * 64, DownloadResult::Error,
         "Server refused: No such file: /videos/clip.mp4"},
        {ContentStore::Fault::NotFound, 9 * 64, DownloadResult::Error,
         "Server refused: No such file: /videos/clip.mp4"},
        {ContentStore::Fault::None, 11 * 64, DownloadResult::Success, ""},
        {ContentStore::Fault::Chunked, 11 * 64, DownloadResult::Success, ""},
    };
    for (const auto& c : cases) {
        Lumo::Cache::CacheUtils::ClearFileFromCache(CachePath(kClip));
        store_.SetFault(c.fault);
        // Held before the download starts, so that the request arrives but its answer cannot slip
        // through early.
        store_.HoldResponses();
        LogCapture log;
        Outcome outcome;
        auto download = Start(outcome, false);
        ASSERT_TRUE(RunUntil([&] { return store_.RequestCount(kClip) > 0; }));
        // The hold is measured from the download's own start time on the engine's clock, not from
        // the frame in which the request was seen: 11 * 64 frames are 704 / 64.0 = 11 seconds.
        const double sent = download->initiationTime;
        while (engine_.time().realtimeSinceStartup - sent < c.heldFrames / 64.0) engine_.Frame();
        store_.ReleaseResponses();
        ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
        store_.Requests();
        EXPECT_EQ(outcome.result, c.expected) << c.error;
        const auto errors = log.Messages(Level::Error);
        if (c.error.empty()) {
            // The streamed front() is evaluated only when the expectation fails, which means there
            // is an error to print.
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
        } else {
            ASSERT_FALSE(errors.empty());
            // Being first matters: a time-out reported during the hold would stand before the
            // server's answer.
            EXPECT_EQ(errors.front(), c.error);
            EXPECT_FALSE(Files::Exists(CachePath(kClip)));
        }
        // A fresh store connection for the next case: the held one may still be draining.
        engine_.RunFrames(2);
    }
}

TEST_F(DownloadFaultTest, CacheDirectoryThatCannotBeMadeFailsTheDownload) {
    // A file stands where the directory has to go.
    dir_.Write("cache/videos", "not a directory");
    LogCapture log;
    Outcome outcome;
    manager_->DownloadFile(store_.Url(kClip), outcome.Listener(), false, false);
    // No frame has run since the call, so the listener must have been told before DownloadFile
    // returned.
    EXPECT_EQ(outcome.calls, 1) << "told within the call";
    EXPECT_EQ(outcome.result, DownloadResult::Error);
    EXPECT_TRUE(log.Contains(Level::Error, "Aborting Download! Could not create cache directories"));
    // The directory is needed before any transfer, so the store must not have been asked, and no
    // download may stay registered with the manager.
    EXPECT_TRUE(store_.Requests().empty());
    EXPECT_TRUE(manager_->fileDownloads.empty());
}

}  // namespace
