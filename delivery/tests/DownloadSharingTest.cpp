// One transfer per cache file: downloads of the same file while one transfer runs (two lines of
// a screen, the bulk downloader and a caching line, a URL that differs only in its query) share
// that transfer, hear its outcome and read its progress; none writes the file beside it, and
// letting go of or failing a shared transfer never removes a file another download completed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownload.h"
#include "delivery/FileDownloadPartial.h"
#include "delivery/tests/DownloadTestSupport.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"

namespace {

using Lumo::Cache::DownloadResult;
using Lumo::Cache::FileDownload;
using Lumo::Cache::FileDownloadPartial;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
using Lumo::Testing::ContentStore;
using Lumo::Testing::DownloadFixture;
using Lumo::Testing::Fnv1a;
using Lumo::Testing::Outcome;
using Lumo::Testing::RandomContent;
using Lumo::Testing::ReadFile;
namespace Files = Lumo::IO::Files;

constexpr const char* kClip = "/videos/Tour/shared.mp4";

// Every test works on one clip in the store, so all its downloads aim at the same cache file.
class DownloadSharingTest : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        // With 40000 bytes the pause points give plain fractions: 10000 is a progress of 0.25,
        // 15000 is 0.375 and 20000 is 0.5.
        content_ = RandomContent(40000, 7);
        store_.Put(kClip, content_);
    }
    // The query changes the URL but not the cache file, which is how a test asks for the same file
    // under another address.
    std::shared_ptr<FileDownload> Start(Outcome& outcome, bool allowResuming, const std::string& query = "") {
        return manager_->StartFileDownload(store_.Url(kClip) + query, outcome.Listener(), false, allowResuming);
    }
    // Counts at the server, so a shared transfer shows up as one request however many downloads
    // wait for it.
    std::size_t GetsOfTheClip() const { return store_.RequestCount(kClip); }

    std::string content_;
};

TEST_F(DownloadSharingTest, SecondRequestsOfAFileShareOneTransferAndAllHearItsOutcome) {
    LogCapture log;
    // The pause keeps the first transfer unfinished while the others join it and its progress is
    // read.
    store_.PauseBodyAt(10000);
    Outcome first, second, third;
    auto a = Start(first, false);
    // The same file by another URL (a signed one) and with resuming: still one file, one transfer.
    auto b = Start(second, true, "?sig=abc");
    auto c = Start(third, false);
    // The first download to ask for the file runs the transfer; the later ones attach to it.
    EXPECT_FALSE(a->IsFollowing());
    EXPECT_TRUE(b->IsFollowing());
    EXPECT_TRUE(c->IsFollowing());
    EXPECT_EQ(b->localPath, CachePath(kClip));
    EXPECT_EQ(manager_->fileDownloads.size(), 1u) << "followers are no transfers of their own";
    EXPECT_EQ(log.Count("Joining the download already writing " + CachePath(kClip)), 2u);

    ASSERT_TRUE(RunUntil([&] { return a->GetDownloadProgress() > 0.2f; }));
    EXPECT_FLOAT_EQ(b->GetDownloadProgress(), a->GetDownloadProgress());
    // The body stands still at 10000 of 40000 bytes. The followers fetch nothing themselves, so
    // this figure can only come from the transfer.
    EXPECT_FLOAT_EQ(c->GetDownloadProgress(), 0.25f);
    EXPECT_EQ(b->GetDownloadSize(false), 40000);
    EXPECT_EQ(b->ResponseCode(), 200);

    store_.ClearBodyPause();
    ASSERT_TRUE(RunUntil([&] { return first.Heard() && second.Heard() && third.Heard(); }));
    for (const Outcome* outcome : {&first, &second, &third}) {
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->result, DownloadResult::Success);
        EXPECT_EQ(outcome->path, CachePath(kClip));
    }
    EXPECT_EQ(GetsOfTheClip(), 1u);
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
    EXPECT_FALSE(b->IsRunning());
    // Once the outcome is told, the follower is no longer tied to the finished transfer.
    EXPECT_FALSE(b->IsFollowing());
    EXPECT_TRUE(manager_->fileDownloads.empty());

    // Once the transfer is finalized, the next request is a transfer of its own again.
    Outcome later;
    auto d = Start(later, true);
    EXPECT_FALSE(d->IsFollowing());
    ASSERT_TRUE(RunUntil([&] { return later.Heard(); }));
    EXPECT_EQ(later.result, DownloadResult::AlreadyCached);
    // The file was complete, yet the resuming download still asked the server once before it
    // reported AlreadyCached; hence two requests, not one.
    EXPECT_EQ(GetsOfTheClip(), 2u);
}

TEST_F(DownloadSharingTest, AFollowerThatLetsGoLeavesTheTransferAndItsFileToTheOthers) {
    store_.PauseBodyAt(20000);
    Outcome runner, follower;
    auto a = Start(runner, true);
    auto b = Start(follower, true);
    ASSERT_TRUE(RunUntil([&] { return a->GetDownloadProgress() >= 0.5f; }));

    LogCapture log;
    // The argument asks for the file to be removed as well. The follower is told at once, with no
    // frame in between, while the file stays because the transfer is still writing it.
    b->AbortDownload(true);
    EXPECT_EQ(follower.result, DownloadResult::UserAborted);
    EXPECT_FALSE(b->IsRunning());
    EXPECT_TRUE(log.Contains(Level::Warning, "Kept the file another download is writing: " + CachePath(kClip)));
    EXPECT_TRUE(Files::Exists(PartialPath(kClip))) << "the transfer's partial is not the follower's to remove";
    EXPECT_TRUE(a->IsRunning());

    // A download that is not running, asked to remove the file, also leaves a running partial alone.
    auto idle = FileDownload::Create(store_.Url(kClip), false, false, false);
    // This download was created on its own and never started, so it has no transfer to follow; the
    // partial must be kept because another download is writing it.
    idle->AbortDownload(true);
    EXPECT_TRUE(Files::Exists(PartialPath(kClip)));

    store_.ClearBodyPause();
    ASSERT_TRUE(RunUntil([&] { return runner.Heard(); }));
    EXPECT_EQ(runner.result, DownloadResult::Success);
    // Still the one call from the abort, although the transfer has since succeeded.
    EXPECT_EQ(follower.calls, 1) << "a follower that let go hears nothing more";
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
}

TEST_F(DownloadSharingTest, PausingTheTransferPausesItForEveryFollowerAndKeepsThePartial) {
    store_.PauseBodyAt(15000);
    Outcome runner, follower;
    auto a = Start(runner, true);
    auto b = Start(follower, true);
    ASSERT_TRUE(RunUntil([&] { return a->GetDownloadProgress() > 0.3f; }));
    // Pausing ends the transfer for everyone: no frame runs before the checks below, so both
    // listeners were told within this call.
    a->Pause();
    EXPECT_EQ(runner.result, DownloadResult::UserAborted);
    EXPECT_EQ(follower.result, DownloadResult::UserAborted);
    EXPECT_FALSE(b->IsRunning());
    // All the bytes received up to the pause are in the partial, ready for the next resume.
    EXPECT_EQ(Files::FileLength(PartialPath(kClip)), 15000);
    EXPECT_FALSE(Files::Exists(CachePath(kClip)));

    // Both resume into the same single transfer, from where the partial ends.
    store_.ClearBodyPause();
    Outcome again1, again2;
    auto c = Start(again1, true);
    auto d = Start(again2, true);
    EXPECT_TRUE(d->IsFollowing());
    ASSERT_TRUE(RunUntil([&] { return again1.Heard() && again2.Heard(); }));
    EXPECT_EQ(again2.result, DownloadResult::Success);
    // Continues right behind the kept 15000 bytes, so only the remaining 25000 are asked for.
    EXPECT_EQ(store_.Requests().back().range, "bytes=15000-");
    // One request for the paused transfer and one for the resumed one; the second download of each
    // pair added none.
    EXPECT_EQ(GetsOfTheClip(), 2u);
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
}

TEST_F(DownloadSharingTest, AFailedSharedRefreshKeepsTheFileAnEarlierDownloadCompleted) {
    Outcome earlier;
    Start(earlier, false);
    ASSERT_TRUE(RunUntil([&] { return earlier.Heard(); }));
    // Fatal, because the rest of the test is about a good file that is already there.
    ASSERT_EQ(earlier.result, DownloadResult::Success);

    store_.SetFault(ContentStore::Fault::ServerError);
    // The answers are held back so that the first refresh cannot fail before the second has joined
    // it.
    store_.HoldResponses();
    Outcome runner, follower;
    // Resuming is off, so the file is fetched again although it is cached.
    auto a = Start(runner, false);
    auto b = Start(follower, false);
    store_.ReleaseResponses();
    ASSERT_TRUE(RunUntil([&] { return runner.Heard() && follower.Heard(); }));
    EXPECT_EQ(runner.result, DownloadResult::Error);
    EXPECT_EQ(follower.result, DownloadResult::Error);
    EXPECT_EQ(a->FailureReason().rfind("Response Code: 500", 0), 0u) << a->FailureReason();
    EXPECT_EQ(b->FailureReason(), a->FailureReason()) << "a follower is told why the transfer failed";
    // The failure belongs to the refresh alone; the earlier bytes must still be at the cache path
    // for both downloads.
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
    EXPECT_FALSE(Files::Exists(PartialPath(kClip)));
}

TEST_F(DownloadSharingTest, APartialBeingWrittenCannotBeOpenedByASecondWriter) {
    const std::string path = CachePath("/videos/Tour/locked.mp4");
    // The partial is used directly here, without the manager, so the test makes its directory
    // itself.
    Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
    FileDownloadPartial writer(path);
    // Starts the partial from empty and keeps it open; until Close, this object is its only
    // permitted writer.
    writer.Begin(false, {});
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    writer.Write(bytes, sizeof bytes);

    FileDownloadPartial second(path);
    // Both ways of opening have to be refused. Starting over is the more delicate one, because it
    // would empty the file.
    for (const bool continueAtEnd : {false, true}) {
        SCOPED_TRACE(continueAtEnd);
        try {
            second.Begin(continueAtEnd, {});
            FAIL() << "a second writer opened the partial";
        } catch (const Lumo::IO::IOError& e) {
            EXPECT_EQ(std::string(e.what()), "Another download is writing " + path + ".part");
        }
        // The four bytes are still there after each refusal, so the check for another writer comes
        // before any truncation.
        EXPECT_EQ(Files::FileLength(path + ".part"), 4) << "the refused writer emptied nothing";
    }
    // Closing gives the partial up, after which the object that was refused twice can open it.
    writer.Close();
    second.Begin(true, {});
    second.Write(bytes, sizeof bytes);
    second.Close();
    // Four bytes from the first writer and four appended behind them; starting over would have
    // left 4.
    EXPECT_EQ(Files::FileLength(path + ".part"), 8);
}

}  // namespace
