/*
 * Runs file downloads against a content store and checks what ends up on disk, in the request
 * headers, in the log and in the listener's outcome. A typical test seeds the cache or a partial
 * file, starts a download through the manager, lets RunUntil wait for the outcome, and compares
 * the stored file with the source bytes. Holding the body at a chosen byte makes mid-transfer
 * states reproducible. The state of one URL is spread over a cache file, a partial, the partial's
 * info and a marker. The last two go away in a background flush, so WaitForPendingSyncs has to
 * come before checks that they are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownload.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadPartial.h"
#include "delivery/FileDownloadSync.h"
#include "delivery/ProgressNotification.h"
#include "delivery/tests/DownloadTestSupport.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Json.h"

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

// Two spellings of one path: requests use the percent-encoded form, while the store and the cache
// paths use the decoded one, where %20 is a space. Tests that use both therefore also check that a
// download decodes the URL before it derives its file path.
constexpr const char* kClip = "/videos/Old%20Town/clip.mp4";
constexpr const char* kClipFile = "/videos/Old Town/clip.mp4";

class DownloadTest : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        // The size 12000 is repeated as a literal throughout the tests: in totals, in
        // "bytes=12000-", and in the 7000 bytes left after a partial of 5000. Changing it here
        // means changing those too.
        content_ = RandomContent(12000);
        store_.Put(kClipFile, content_);
    }
    // The last two flags are in the opposite order to those of StartFileDownload. Both are bool,
    // so a mix-up would compile without complaint. The outcome is read after the callbacks have
    // run and has to outlive them.
    std::shared_ptr<FileDownload> Start(Outcome& outcome, bool allowResuming, bool useNotification = false) {
        return manager_->StartFileDownload(store_.Url(kClip), outcome.Listener(), useNotification,
                                           allowResuming);
    }
    std::string content_;
};

TEST_F(DownloadTest, CachedUrlAnswersAtOnceWithoutAnyTransfer) {
    PutInCache(kClipFile, content_);
    Outcome outcome;
    // No frame runs between this call and the checks, so the listener has to be called before the
    // call returns. The empty download list and request list show that the answer came from the
    // file alone.
    manager_->LoadFromCacheOrDownload(store_.Url(kClip), outcome.Listener());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_EQ(outcome.path, CachePath(kClipFile));
    EXPECT_TRUE(manager_->fileDownloads.empty());
    EXPECT_TRUE(store_.Requests().empty());
}

TEST_F(DownloadTest, UncachedUrlIsDownloadedIntoItsCacheFileAndFinalizedOnce) {
    LogCapture log;
    Outcome outcome;
    auto download = Start(outcome, false);
    EXPECT_EQ(download->localPath, CachePath(kClipFile)) << "set within StartDownload";
    EXPECT_EQ(download->filename, "clip.mp4");
    ASSERT_EQ(manager_->fileDownloads.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    // A second finalization would come in a later frame, so a few more are run before the call
    // count is checked.
    engine_.RunFrames(3);

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_EQ(outcome.path, CachePath(kClipFile));
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClipFile))), Fnv1a(content_));
    EXPECT_EQ(store_.Requests().at(0).range, "");
    EXPECT_EQ(download->GetDownloadSize(false), 12000);
    EXPECT_EQ(download->GetDownloadSize(true), 0);
    EXPECT_FLOAT_EQ(download->GetDownloadProgress(), 1.0f);
    EXPECT_TRUE(manager_->fileDownloads.empty());
    // Finalizing drops the request and the listeners, yet the download object stays readable for
    // whoever still holds it: size and progress are asked for above after the end.
    EXPECT_EQ(download->downloadRequest, nullptr);
    EXPECT_TRUE(download->onDownloadFineshedEvent.Empty());
    EXPECT_FALSE(download->IsRunning());
    EXPECT_TRUE(log.Contains(Level::Info, "Creating file: " + CachePath(kClipFile)));
    EXPECT_TRUE(log.Contains(Level::Info, "LoggingDownloadHandler :: ReceiveContentLength - length 12000"));
    EXPECT_TRUE(log.Contains(Level::Info, "Finished download: 12000 bytes total"));
    EXPECT_TRUE(log.Contains(Level::Info, "LoggingDownloadHandler :: CompleteContent - DOWNLOAD COMPLETE!"));
    EXPECT_EQ(log.Count("Download firing callback: Success"), 1u);
    // The word may occur once in the whole captured log, in the callback line counted above. Any
    // new log line containing "Success" on this path would break the check.
    EXPECT_EQ(log.Count("Success"), 1u);
}

TEST_F(DownloadTest, ResumeAsksForTheRestAndCountsProgressFromTheBytesOnDisk) {
    PutPartial(kClipFile, content_.substr(0, 5000));
    // The body waits 500 bytes in, so the first progress is read before the rest arrives.
    store_.PauseBodyAt(5500);
    LogCapture log;
    Outcome outcome;
    auto download = Start(outcome, true);
    EXPECT_EQ(download->resumedFromByte, 5000);
    // Waiting for the outcome as well ends the wait early if the download fails before it learns
    // the total length.
    ASSERT_TRUE(RunUntil([&] { return download->fileDataTotalByteLength > 0 || outcome.Heard(); }));
    const float firstProgress = download->GetDownloadProgress();
    EXPECT_EQ(download->fileDataTotalByteLength, 12000);
    // With 5000 bytes on disk and at most 500 new ones, progress lies between 5000/12000 = 0.417
    // and 5500/12000 = 0.458. Counting the new body alone would give at most 500/7000 = 0.07 and
    // fail the lower bound.
    EXPECT_GE(firstProgress, 5000.0f / 12000.0f);
    EXPECT_LT(firstProgress, 0.55f);
    // The hold has to be lifted before the next wait, since the remaining 6500 bytes stay back
    // until then.
    store_.ClearBodyPause();
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));

    EXPECT_EQ(store_.Requests().at(0).range, "bytes=5000-");
    EXPECT_EQ(store_.Requests().at(0).ifRange, "") << "a partial without info has no validator to send";
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_EQ(ReadFile(CachePath(kClipFile)).size(), 12000u);
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClipFile))), Fnv1a(content_));
    EXPECT_FALSE(Lumo::IO::Files::Exists(PartialPath(kClipFile)));
    // The outcome is reported before the flush is done, so the info and the marker may still exist
    // until the pending syncs have finished.
    Lumo::Cache::FileDownloadSync::Instance().WaitForPendingSyncs();
    EXPECT_FALSE(Lumo::IO::Files::Exists(InfoPath(kClipFile))) << "the info goes once the file is on disk";
    EXPECT_FALSE(Lumo::IO::Files::Exists(MarkerPath(kClipFile)));
    EXPECT_FLOAT_EQ(download->GetDownloadProgress(), 1.0f);
    EXPECT_TRUE(log.Contains(Level::Info, "Appending file: " + CachePath(kClipFile)));
    // The announced length is that of the ranged body, 12000 - 5000 = 7000, and not that of the
    // file.
    EXPECT_TRUE(log.Contains(Level::Info, "LoggingDownloadHandler :: ReceiveContentLength - length 7000"));
}

TEST_F(DownloadTest, ResumingACompleteFileIsAlreadyCachedAndLeavesItAlone) {
    PutInCache(kClipFile, content_);
    LogCapture log;
    Outcome outcome;
    // -1 lies outside the progress range, so the check below also fails if the added listener is
    // not called.
    float progressInCallback = -1;
    auto download = Start(outcome, true);
    // Adding a listener after the start works because the outcome is delivered in a later frame.
    // Progress is read inside the callback too, because it has to be complete by then even though
    // no body byte arrived.
    download->onDownloadFineshedEvent.Add(
        [&](DownloadResult, const std::string&) { progressInCallback = download->GetDownloadProgress(); });
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));

    // The last byte of the file has offset 11999, so a range from 12000 cannot be satisfied and
    // the server answers 416. The download takes that as proof that the file is whole, and must
    // not log it as an error.
    EXPECT_EQ(store_.Requests().at(0).range, "bytes=12000-");
    EXPECT_EQ(outcome.result, DownloadResult::AlreadyCached);
    EXPECT_EQ(download->ResponseCode(), 416);
    EXPECT_FLOAT_EQ(progressInCallback, 1.0f);
    EXPECT_FLOAT_EQ(download->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClipFile))), Fnv1a(content_));
    EXPECT_TRUE(log.Contains(Level::Info, "File fully cached: clip.mp4"));
    EXPECT_FALSE(log.Contains(Level::Error, "Download error: "));
}

TEST_F(DownloadTest, TinyPartialFilesAreNotResumedButWrittenAnew) {
    // The ten bytes lie at the cache path in the first round and at the partial path in the
    // second. They are not taken from content_, so keeping them and appending the rest would show
    // up in the hash.
    for (const bool asPartial : {false, true}) {
        Lumo::Cache::CacheUtils::ClearFileFromCache(CachePath(kClipFile));
        if (asPartial) {
            PutPartial(kClipFile, "0123456789");
        } else {
            PutInCache(kClipFile, "0123456789");
        }
        Outcome outcome;
        // Requests add up over both rounds, so the count before the start is the index of this
        // round's request.
        const size_t before = store_.Requests().size();
        auto download = Start(outcome, true);
        ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
        EXPECT_EQ(store_.Requests().at(before).range, "") << asPartial;
        EXPECT_EQ(download->resumedFromByte, 0);
        EXPECT_EQ(outcome.result, DownloadResult::Success);
        EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClipFile))), Fnv1a(content_));
        EXPECT_FALSE(Lumo::IO::Files::Exists(PartialPath(kClipFile)));
    }
}

TEST_F(DownloadTest, PauseKeepsThePartialFileAndAbortWithRemovalDeletesIt) {
    // An older complete copy stays at the cache path through both: only a complete new one
    // would replace it.
    const std::string older = RandomContent(9000, 77);
    PutInCache(kClipFile, older);
    // Bodies wait before byte 4000, so the download is caught part-way however busy the machine.
    store_.PauseBodyAt(4000);
    for (const bool remove : {false, true}) {
        // The round that pauses leaves a partial behind. Deleting it makes the existence checks of
        // the next round speak for that round alone.
        Lumo::IO::Files::DeleteFile(PartialPath(kClipFile));
        Outcome outcome;
        auto download = Start(outcome, false);
        ASSERT_TRUE(RunUntil([&] { return download->writtenBytesLength > 0; }));
        // Guards the premise: had the whole body been written already, there would be nothing to
        // interrupt and the checks below would mean little.
        ASSERT_LT(download->writtenBytesLength, 12000);
        if (remove) {
            download->AbortDownload(true);
        } else {
            download->Pause();
        }
        // No frame has run since the pause or abort, so the listeners must have been called from
        // within it. The five frames that follow would reveal a second call from the routine
        // itself.
        EXPECT_EQ(outcome.calls, 1) << "the listeners hear it at once";
        EXPECT_EQ(outcome.result, DownloadResult::UserAborted);
        EXPECT_FALSE(download->IsRunning());
        EXPECT_TRUE(manager_->fileDownloads.empty());
        engine_.RunFrames(5);
        EXPECT_EQ(outcome.calls, 1) << "finalized once";
        EXPECT_TRUE(ReadFile(CachePath(kClipFile)) == older);
        if (remove) {
            EXPECT_FALSE(Lumo::IO::Files::Exists(PartialPath(kClipFile)));
            EXPECT_FALSE(Lumo::IO::Files::Exists(InfoPath(kClipFile)));
        } else {
            const std::string partial = ReadFile(PartialPath(kClipFile));
            // The download began at byte 0, so the count of written bytes has to equal the
            // partial's length. Bytes still sitting in a buffer after the pause would make the
            // file shorter.
            EXPECT_EQ(static_cast<std::int64_t>(partial.size()), download->writtenBytesLength);
            EXPECT_TRUE(partial == content_.substr(0, partial.size()));
            // The info beside the partial holds what a later resume needs: the validator to send
            // as If-Range and the expected total length.
            const auto info = Lumo::Cache::FileDownloadPartial(CachePath(kClipFile)).ReadInfo();
            ASSERT_TRUE(info);
            EXPECT_EQ(info->validator, store_.ETag(kClipFile));
            EXPECT_EQ(info->total, 12000);
        }
    }
}

// The body can be complete, and the file in place, in the frame before the download hears its
// end; a pause then must not report an abort for a file that is cached.
TEST_F(DownloadTest, APauseAfterTheLastByteReportsTheFinishedDownload) {
    Outcome outcome;
    auto download = Start(outcome, true);
    bool paused = false;
    // The result turns to Success before the listeners are called. This hook watches for that gap
    // at the start of a frame and pauses once inside it; the flag keeps later frames from pausing
    // again.
    engine_.onBeginFrame.Add([&] {
        if (!paused && download->result == DownloadResult::Success) {
            paused = true;
            download->Pause();
        }
    });
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    ASSERT_TRUE(paused) << "the pause came between the last byte and the end of the routine";
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_TRUE(ReadFile(CachePath(kClipFile)) == content_);
    EXPECT_FALSE(Lumo::IO::Files::Exists(PartialPath(kClipFile)));
}

TEST_F(DownloadTest, PauseBeforeTheServerAnsweredKeepsThePartialFile) {
    const std::string partial = content_.substr(0, 4000);
    PutPartial(kClipFile, partial);
    store_.HoldResponses();
    Outcome outcome;
    auto download = Start(outcome, true);
    // Waits until the request has reached the store while its response is held back, so the pause
    // comes after the request and before any status or header.
    ASSERT_TRUE(RunUntil([&] { return store_.Requests().size() == 1; }));
    download->Pause();
    store_.ReleaseResponses();
    EXPECT_EQ(outcome.result, DownloadResult::UserAborted);
    // The 4000 bytes must be unchanged: opening the partial for a resume may not truncate it
    // before the server has answered.
    EXPECT_TRUE(ReadFile(PartialPath(kClipFile)) == partial);
    EXPECT_FALSE(Lumo::IO::Files::Exists(CachePath(kClipFile)));
}

TEST_F(DownloadTest, AnySequenceOfPausesAndResumesEndsWithTheServersBytes) {
    const std::string big = RandomContent(120000, 9);
    store_.Put(kClipFile, big);
    Outcome outcome;
    int resumes = 0;
    // A pause that lands after the last byte leaves a complete file, which the next resume finds
    // already cached.
    auto finished = [&] {
        return outcome.result == DownloadResult::Success || outcome.result == DownloadResult::AlreadyCached;
    };
    // The limit of 200 rounds only stops a download that makes no progress. The holds allow at
    // most 3000, 10000, 17000 and 24000 new bytes in turn, 54000 per four rounds, so 120000 bytes
    // take at least nine rounds, well above the minimum of 3 checked at the end.
    for (; resumes < 200 && !finished(); ++resumes) {
        const std::int64_t before = Lumo::IO::Files::FileLength(PartialPath(kClipFile));
        // Pause after a varying amount of new data, sometimes before any. The store holds the
        // body a little past that point, so the pause lands mid-body however busy the machine.
        const std::int64_t wanted = (resumes % 4) * 7000;
        // The hold is a position in the file, while writtenBytesLength counts only the bytes of
        // the current run. With 20000 bytes on disk and 7000 wanted, the body stops at 30000 and
        // the pause comes once more than 7000 new bytes are written.
        store_.PauseBodyAt(static_cast<std::uint64_t>(std::max<std::int64_t>(before, 0) + wanted + 3000));
        outcome = Outcome();
        auto download = Start(outcome, true);
        ASSERT_TRUE(RunUntil([&] { return outcome.Heard() || download->writtenBytesLength > wanted; }));
        // If the outcome was heard first, the download is already finalized and there is nothing
        // left to pause.
        if (!outcome.Heard())
            download->Pause();
        store_.ClearBodyPause();
        if (!finished()) {
            // A pause may add bytes to the partial but must not cost any that an earlier round had
            // saved.
            EXPECT_GE(Lumo::IO::Files::FileLength(PartialPath(kClipFile)), before);
            EXPECT_FALSE(Lumo::Cache::CacheUtils::IsFileFromUrlCached(store_.Url(kClip)))
                << "a partial never counts as cached";
        }
    }
    EXPECT_GT(resumes, 3);
    EXPECT_TRUE(finished());
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClipFile))), Fnv1a(big));
}

// Bodies longer than the partial's write-back step start disk writes while they arrive; fresh
// and continued ones (whose write-back counts from the old end) still land byte-exact.
TEST_F(DownloadTest, BodiesLongerThanTheWritebackStepLandWhole) {
    constexpr auto kStep = static_cast<size_t>(Lumo::Cache::FileDownloadPartial::kWritebackStep);
    // Two and a half steps plus 777 bytes cross the step boundary twice and end away from one, so
    // the unflushed tail is covered as well.
    const std::string big = RandomContent(2 * kStep + kStep / 2 + 777, 21);
    store_.Put(kClipFile, big);
    // The second round keeps a third of a step and 5 bytes, so steps counted from there do not
    // line up with steps counted from the start of the file. About 2.17 steps remain to be
    // fetched, which still crosses the boundary twice.
    for (const size_t kept : {size_t{0}, kStep / 3 + 5}) {
        SCOPED_TRACE("partial of " + std::to_string(kept) + " bytes");
        // Both the partial and the finished file of the previous round have to go. A complete file
        // left at the cache path would be resumed from its end and nothing would be fetched.
        Lumo::Cache::FileDownloadPartial(CachePath(kClipFile)).Discard();
        Lumo::Cache::CacheUtils::ClearFileFromCache(CachePath(kClipFile));
        if (kept > 0)
            PutPartial(kClipFile, big.substr(0, kept));
        Outcome outcome;
        auto download = Start(outcome, true);
        EXPECT_EQ(download->resumedFromByte, static_cast<std::int64_t>(kept));
        ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
        EXPECT_EQ(outcome.result, DownloadResult::Success);
        const std::string landed = ReadFile(CachePath(kClipFile));
        EXPECT_EQ(landed.size(), big.size());
        EXPECT_EQ(Fnv1a(landed), Fnv1a(big));
        EXPECT_FALSE(Lumo::IO::Files::Exists(PartialPath(kClipFile)));
    }
}

TEST_F(DownloadTest, DestroyingTheManagerPausesRunningDownloadsAndKeepsTheirPartials) {
    // Holding the bodies at half of their 12000 bytes keeps the three downloads unfinished until
    // the manager is destroyed.
    store_.PauseBodyAt(6000);
    Outcome outcomes[3];
    std::string paths[3];
    for (int i = 0; i < 3; ++i) {
        const std::string file = "/videos/part" + std::to_string(i) + ".mp4";
        store_.Put(file, content_);
        paths[i] = PartialPath(file);
        manager_->DownloadFile(store_.Url(file), outcomes[i].Listener(), false, true);
    }
    // Waits until there is at least one byte in the partial of every download, so that each has
    // something to keep when it is paused.
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& p : paths) {
            if (Lumo::IO::Files::FileLength(p) == 0)
                return false;
        }
        return true;
    }));
    manager_->gameObject().Destroy();
    engine_.Frame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outcomes[i].calls, 1);
        EXPECT_EQ(outcomes[i].result, DownloadResult::UserAborted);
        const std::string partial = ReadFile(paths[i]);
        EXPECT_FALSE(partial.empty()) << paths[i];
        EXPECT_TRUE(partial == content_.substr(0, partial.size())) << paths[i];
        // Cutting the five characters of ".part" off gives the cache path, where an unfinished
        // download must not leave a file.
        EXPECT_FALSE(Lumo::IO::Files::Exists(paths[i].substr(0, paths[i].size() - 5)));
    }
    EXPECT_EQ(Lumo::Cache::FileDownloadManager::instance(), nullptr);
    EXPECT_EQ(Lumo::Cache::Downloader::instance(), nullptr);
}

TEST_F(DownloadTest, AFileThatChangedOnTheServerIsFetchedWholeInsteadOfContinued) {
    // A paused download leaves a partial with the validator of the file as it was then.
    store_.PauseBodyAt(3000);
    Outcome paused;
    auto first = Start(paused, true);
    ASSERT_TRUE(RunUntil([&] { return first->writtenBytesLength >= 3000; }));
    first->Pause();
    store_.ClearBodyPause();
    const std::string oldTag = store_.ETag(kClipFile);
    // The server's file changes, also in size, before the resume.
    const std::string changed = RandomContent(15000, 42);
    store_.Put(kClipFile, changed);
    ASSERT_NE(store_.ETag(kClipFile), oldTag);
    store_.SetFault(ContentStore::Fault::None);

    LogCapture log;
    Outcome outcome;
    auto download = Start(outcome, true);
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    const auto request = store_.Requests().back();
    // The resume sends the old tag as If-Range. As the tag no longer matches, the server ignores
    // the range and answers 200 with all 15000 bytes, and the download has to replace the partial
    // instead of appending to it.
    EXPECT_EQ(request.ifRange, oldTag);
    EXPECT_EQ(request.range, "bytes=" + std::to_string(first->writtenBytesLength) + "-");
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_EQ(download->ResponseCode(), 200);
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClipFile))), Fnv1a(changed)) << "no mix of the two versions";
    EXPECT_TRUE(log.Contains(Level::Warning,
                             "Server sent the whole file instead of the range, rewriting: " + CachePath(kClipFile)));
}

TEST_F(DownloadTest, StalePartialsAreRemovedWhenTheManagerStarts) {
    struct Case {
        std::string endpoint;
        int ageDays;
        bool removed;
    };
    // The ages put the limit somewhere between 2 and 8 days without fixing it more closely. An
    // info file without its partial is removed whatever its age.
    const Case cases[] = {
        {"/videos/a/old.mp4.part", 8, true},
        {"/videos/a/old.mp4.part.info", 8, true},
        {"/videos/b/recent.mp4.part", 2, false},
        {"/videos/b/recent.mp4.part.info", 2, false},
        {"/videos/b/orphan.mp4.part.info", 0, true},  // its partial is gone
        {"/videos/c/complete.mp4", 30, false},        // a cached file, however old, is not a partial
    };
    for (const auto& c : cases) {
        const std::string path = PutInCache(c.endpoint, "some bytes of a download");
        // Age is read from the file's write time. Writing the file sets it to now, so it has to be
        // moved back afterwards: 8 days become 192 hours.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(24 * c.ageDays));
    }
    // The running manager has to go first, because a second one beside a live one destroys itself.
    // The log capture is set up before the new manager, since the clean-up has to be over by the
    // time AddComponent returns.
    manager_->gameObject().Destroy();
    engine_.Frame();
    LogCapture log;
    engine_.CreateObject("New downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
    for (const auto& c : cases) {
        EXPECT_EQ(Lumo::IO::Files::Exists(CachePath(c.endpoint)), !c.removed) << c.endpoint;
        EXPECT_EQ(log.Contains(Level::Info, "Removed an unfinished download: " + CachePath(c.endpoint)), c.removed)
            << c.endpoint;
    }
}

// The outcome does not wait for the disk: the file counts as cached when the listeners hear
// Success, and once the worker has flushed it nothing but the file is left, so the next start
// trusts it without asking the server.
TEST_F(DownloadTest, AFinishedDownloadCountsAsCachedAtOnceAndIsTrustedOnceFlushed) {
    Outcome outcome;
    bool cachedInListener = false;
    std::string inListener;
    auto download = Start(outcome, true);
    // The checks run inside the listener because the file must be usable at that very moment,
    // whether or not the flush has finished.
    download->onDownloadFineshedEvent.Add([&](DownloadResult, const std::string& path) {
        cachedInListener = Lumo::Cache::CacheUtils::IsFileFromUrlCached(store_.Url(kClip));
        inListener = ReadFile(path);
    });
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_TRUE(cachedInListener);
    EXPECT_TRUE(inListener == content_);

    Lumo::Cache::FileDownloadSync::Instance().WaitForPendingSyncs();
    EXPECT_FALSE(Lumo::IO::Files::Exists(MarkerPath(kClipFile)));
    EXPECT_FALSE(Lumo::IO::Files::Exists(InfoPath(kClipFile)));
    EXPECT_FALSE(Lumo::IO::Files::Exists(PartialPath(kClipFile)));

    manager_->gameObject().Destroy();
    engine_.Frame();
    // A new manager handles leftovers of an earlier run as it starts. With the marker gone it must
    // leave the file alone, and the next call answers from the cache without a frame being run.
    auto& next = engine_.CreateObject("New downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
    Outcome again;
    next.LoadFromCacheOrDownload(store_.Url(kClip), again.Listener());
    EXPECT_EQ(again.result, DownloadResult::Success);
    EXPECT_EQ(store_.Requests().size(), 1u) << "a flushed file is not asked for again";
    EXPECT_TRUE(ReadFile(CachePath(kClipFile)) == content_);
}

// A run that ended before the flush of a finished download (a power loss may then have cut the
// file short on disk) left the marker beside it. The next start sets such a file aside as a
// partial with its info, so it never counts as cached, and the next download verifies it: a
// whole file by a 416 without a byte of body, a short one by fetching the rest.
TEST_F(DownloadTest, MarkedFilesOfAnEndedRunAreVerifiedByTheNextDownloadBeforeTheyCount) {
    struct Case {
        const char* name;
        std::int64_t cached;   // bytes at the cache path, -1 for none
        std::int64_t partial;  // bytes of a newer partial beside it, -1 for none
        std::int64_t setAside;  // the partial after start-up, -1 for none
        const char* log;       // the warning of the start-up, empty for none
        std::string range;     // the next download's Range header
        long status;
        DownloadResult result;
    };
    static constexpr const char* kSetAside =
        "A download may not have reached the disk, it is verified when next fetched: ";
    static constexpr const char* kRemoved = "Removed a download that may not have reached the disk: ";
    // Followed through for "cut-short": 5000 bytes at the cache path become a partial of 5000, the
    // next download asks for "bytes=5000-", gets 206 and writes the missing 7000. With a newer
    // partial of 3000 beside it, the marked file is deleted and 9000 bytes are fetched.
    const Case cases[] = {
        {"whole", 12000, -1, 12000, kSetAside, "bytes=12000-", 416, DownloadResult::AlreadyCached},
        {"cut-short", 5000, -1, 5000, kSetAside, "bytes=5000-", 206, DownloadResult::Success},
        {"beside-a-newer-partial", 12000, 3000, 3000, kRemoved, "bytes=3000-", 206, DownloadResult::Success},
        {"file-gone", -1, -1, -1, "", "", 200, DownloadResult::Success},
    };
    // Stands for the older version in the case with a newer partial. If start-up kept these bytes
    // instead of the partial, the final comparison with content_ would fail.
    const std::string other = RandomContent(12000, 31);
    std::vector<std::string> endpoints;
    for (const Case& c : cases) {
        const std::string endpoint = "/videos/ended/" + std::string(c.name) + ".mp4";
        endpoints.push_back(endpoint);
        store_.Put(endpoint, content_);
        // The marker is an empty file; its presence beside the cache path is what start-up reacts
        // to.
        PutInCache(endpoint + ".syncing", "");
        // A newer partial means the marked file is an older version of it.
        if (c.cached >= 0)
            PutInCache(endpoint, (c.partial >= 0 ? other : content_).substr(0, static_cast<size_t>(c.cached)));
        if (c.partial >= 0)
            PutPartial(endpoint, content_.substr(0, static_cast<size_t>(c.partial)));
        // When neither file exists there is nothing to validate, so the "file-gone" case gets a
        // marker without an info.
        if (c.cached >= 0 || c.partial >= 0) {
            const Lumo::Cache::FileDownloadPartial::Info info{store_.ETag(endpoint), 12000};
            Lumo::IO::Files::WriteAllText(InfoPath(endpoint),
                                          Lumo::IO::Json::Write(info, Lumo::IO::JsonStyle::Compact));
        }
    }

    manager_->gameObject().Destroy();
    engine_.Frame();
    LogCapture log;
    auto& next = engine_.CreateObject("New downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string& endpoint = endpoints[i];
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Lumo::IO::Files::Exists(MarkerPath(endpoint)));
        EXPECT_FALSE(Lumo::IO::Files::Exists(CachePath(endpoint)));
        EXPECT_FALSE(Lumo::Cache::CacheUtils::IsFileFromUrlCached(store_.Url(endpoint)));
        // A missing partial has length 0 here, which is why the -1 of the table is raised to 0.
        EXPECT_EQ(Lumo::IO::Files::FileLength(PartialPath(endpoint)), std::max<std::int64_t>(c.setAside, 0));
        EXPECT_EQ(Lumo::IO::Files::Exists(InfoPath(endpoint)), c.setAside >= 0) << "the validator is kept";
        size_t warned = 0;
        for (const char* message : {kSetAside, kRemoved}) {
            const size_t count = log.Count(message + CachePath(endpoint));
            // This compares pointers, not text. It works because the table is filled from the same
            // two constants; a message spelled out in a table row would not be sure to match.
            EXPECT_EQ(count, message == c.log ? 1u : 0u) << message;
            warned += count;
        }
        EXPECT_EQ(warned, *c.log != '\0' ? 1u : 0u);

        Outcome outcome;
        const size_t before = store_.Requests().size();
        auto download = next.StartFileDownload(store_.Url(endpoint), outcome.Listener(), false, true);
        ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
        ASSERT_EQ(store_.Requests().size(), before + 1);
        EXPECT_EQ(store_.Requests().back().range, c.range);
        // If-Range accompanies a Range and nothing else, so the case that starts from zero must
        // send neither.
        EXPECT_EQ(store_.Requests().back().ifRange, c.range.empty() ? "" : store_.ETag(endpoint));
        EXPECT_EQ(download->ResponseCode(), c.status);
        EXPECT_EQ(outcome.result, c.result);
        // Only bytes received in this run count: 0 for the whole file, 7000 for the short one,
        // 9000 beside the newer partial and 12000 when the file is gone.
        EXPECT_EQ(download->writtenBytesLength, 12000 - std::max<std::int64_t>(c.setAside, 0));
        EXPECT_TRUE(ReadFile(CachePath(endpoint)) == content_);
        Lumo::Cache::FileDownloadSync::Instance().WaitForPendingSyncs();
        EXPECT_FALSE(Lumo::IO::Files::Exists(MarkerPath(endpoint)));
        EXPECT_FALSE(Lumo::IO::Files::Exists(PartialPath(endpoint)));
        EXPECT_FALSE(Lumo::IO::Files::Exists(InfoPath(endpoint)));
    }
}

TEST_F(DownloadTest, EmptyUrlStartsNothingAndCallsNoListener) {
    LogCapture log;
    Outcome outcome;
    manager_->DownloadFile("", outcome.Listener(), false, false);
    engine_.RunFrames(3);
    // The text is matched letter for letter, so the message and this string have to be changed
    // together.
    EXPECT_TRUE(log.Contains(Level::Error, "dowload url is null or empty string!"));
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(manager_->fileDownloads.empty());
}

TEST_F(DownloadTest, ASecondManagerDestroysItselfAndTheFirstKeepsServing) {
    auto& second = engine_.CreateObject("More downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
    // The extra manager is removed by the time this frame ends, so the reference to it must not be
    // used from here on.
    engine_.Frame();
    EXPECT_EQ(Lumo::Cache::FileDownloadManager::instance(), manager_);
    EXPECT_EQ(Lumo::Cache::Downloader::instance(), manager_);
    (void)second;
    EXPECT_EQ(engine_.Find("More downloads"), nullptr);
    Outcome outcome;
    Start(outcome, false);
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    EXPECT_EQ(outcome.result, DownloadResult::Success);
}

TEST_F(DownloadTest, AListenerMayStartTheSameDownloadAgain) {
    Outcome first;
    Outcome second;
    auto download = Start(first, false);
    // The listener restarts its own download while the event is still being fired. The newly added
    // listener has to survive into the second run, and the old ones must not: otherwise first
    // would be called twice and this lambda would start download after download. Two requests in
    // total confirm that it ran once.
    download->onDownloadFineshedEvent.Add([&](DownloadResult, const std::string&) {
        download->onDownloadFineshedEvent.Add(second.Listener());
        download->StartDownload();
    });
    ASSERT_TRUE(RunUntil([&] { return second.Heard(); }));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.result, DownloadResult::Success);
    EXPECT_EQ(store_.RequestCount(kClipFile), 2u);
    EXPECT_TRUE(manager_->fileDownloads.empty());
}

TEST_F(DownloadTest, NotificationsFollowTheDownload) {
    Lumo::Cache::LoggingProgressNotification notification;
    // The current notification is set by address and points to a local object, so it is reset to
    // null at the end of the test.
    Lumo::Cache::ProgressNotification::SetCurrent(&notification);
    LogCapture log;
    Outcome outcome;
    Start(outcome, false, true);
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    ASSERT_EQ(outcome.result, DownloadResult::Success);
    // Increments go to the id the download holds until a notification was fired.
    EXPECT_TRUE(log.Contains(Level::Info, "Notification 0: 100%"));
    EXPECT_TRUE(
        log.Contains(Level::Info, "Notification 1: Download Finished - clip.mp4 [Ticker] 100% kind 0"));
    EXPECT_TRUE(log.Contains(Level::Info, "Notification 1 removed"));

    store_.SetFault(ContentStore::Fault::NotFound);
    Outcome failed;
    // The first run left the file in the cache, but with resuming off the download still asks the
    // server and meets the fault.
    Start(failed, false, true);
    ASSERT_TRUE(RunUntil([&] { return failed.Heard(); }));
    EXPECT_TRUE(
        log.Contains(Level::Info, "Notification 2: Error Downloading :( - clip.mp4 [Ticker] 100% kind 3"));
    // The notification of a finished download is removed again, while the one reporting an error
    // stays up.
    EXPECT_EQ(log.Count("Notification 2 removed"), 0u);
    Lumo::Cache::ProgressNotification::SetCurrent(nullptr);
}

}  // namespace
