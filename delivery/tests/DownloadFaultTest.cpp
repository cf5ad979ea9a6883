#include <gtest/gtest.h>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownload.h"
#include "delivery/FileDownloadManager.h"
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

class DownloadFaultTest : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        content_ = RandomContent(12000, 5);
        store_.Put(kClip, content_);
    }
    std::shared_ptr<FileDownload> Start(Outcome& outcome, bool allowResuming) {
        return manager_->StartFileDownload(store_.Url(kClip), outcome.Listener(), false, allowResuming);
    }
    std::string content_;
};

TEST_F(DownloadFaultTest, FailedDownloadsReportErrorAndLeaveNoPartialFile) {
    struct Case {
        ContentStore::Fault fault;
        std::string message;  // the first error logged, exactly or (when it ends in "*") as a prefix
    };
    const Case cases[] = {
        {ContentStore::Fault::NotFound, "Server refused: No such file: /videos/clip.mp4"},
        {ContentStore::Fault::ServerError, "Response Code: 500 HTTP/1.1 500 Internal Server Error"},
        {ContentStore::Fault::Redirect, "Server redirecting: Moved to /moved/videos/clip.mp4"},
        {ContentStore::Fault::CloseMidBody, "Download error: *"},
    };
    for (const auto& c : cases) {
        for (const bool resuming : {false, true}) {
            PutInCache(kClip, content_.substr(0, 3000));
            store_.SetFault(c.fault);
            LogCapture log;
            Outcome outcome;
            Start(outcome, resuming);
            ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); })) << c.message;
            engine_.RunFrames(2);
            EXPECT_EQ(outcome.calls, 1) << c.message;
            EXPECT_EQ(outcome.result, DownloadResult::Error) << c.message;
            EXPECT_FALSE(Files::Exists(CachePath(kClip))) << c.message;
            EXPECT_TRUE(manager_->fileDownloads.empty());
            const auto errors = log.Messages(Level::Error);
            ASSERT_FALSE(errors.empty()) << c.message;
            if (c.message.back() == '*') {
                EXPECT_EQ(errors.front().rfind(c.message.substr(0, c.message.size() - 1), 0), 0u)
                    << errors.front();
                EXPECT_GT(errors.front().size(), c.message.size());
            } else {
                EXPECT_EQ(errors.front(), c.message);
            }
            EXPECT_TRUE(log.Contains(Level::Info, "Download firing callback: Error"));
        }
    }
    // Redirects are reported, never followed.
    EXPECT_EQ(store_.RequestCount("/moved/videos/clip.mp4"), 0u);
}

TEST_F(DownloadFaultTest, UnreachableStoreIsADownloadError) {
    ContentStore closed(storeRoot_);
    const std::string url = closed.Url(kClip);
    closed.Stop();
    LogCapture log;
    Outcome outcome;
    manager_->DownloadFile(url, outcome.Listener(), false, false);
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    EXPECT_EQ(outcome.result, DownloadResult::Error);
    const auto errors = log.Messages(Level::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().rfind("Download error: ", 0), 0u);
    EXPECT_FALSE(Files::Exists(CachePath(kClip)));
}

TEST_F(DownloadFaultTest, WholeFileAnswerToARangeRequestRewritesTheFileFromItsStart) {
    // The partial file does not even match: only a rewrite gives the server's bytes.
    PutInCache(kClip, std::string(5000, 'x'));
    store_.SetFault(ContentStore::Fault::IgnoreRange);
    Outcome outcome;
    auto download = Start(outcome, true);
    ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
    EXPECT_EQ(store_.Requests().at(0).range, "bytes=5000-");
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_EQ(download->resumedFromByte, 0);
    EXPECT_EQ(download->GetDownloadSize(false), 12000);
    EXPECT_FLOAT_EQ(download->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
}

TEST_F(DownloadFaultTest, BodiesWithoutAnnouncedLengthSucceedOnceComplete) {
    for (const auto fault : {ContentStore::Fault::Chunked, ContentStore::Fault::CloseDelimited}) {
        for (const bool resuming : {false, true}) {
            Lumo::Cache::CacheUtils::ClearFileFromCache(CachePath(kClip));
            if (resuming)
                PutInCache(kClip, content_.substr(0, 4000));
            store_.SetFault(fault);
            LogCapture log;
            Outcome outcome;
            auto download = Start(outcome, resuming);
            ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
            EXPECT_EQ(outcome.result, DownloadResult::Success);
            EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
            EXPECT_EQ(download->GetDownloadSize(false), 12000);
            EXPECT_FLOAT_EQ(download->GetDownloadProgress(), 1.0f);
            EXPECT_FALSE(log.Contains(Level::Error, "Timed out: " + store_.Url(kClip)));
            EXPECT_TRUE(log.Contains(Level::Info, "Finished download: 12000 bytes total"));
        }
    }
}

// The time-out bounds the wait for an outcome once the body has ended, not the transfer: the
// store holds its answer back while virtual time runs on, then lets it go.
TEST_F(DownloadFaultTest, TimeOutCountsFromTheRequestToAnUndecidedOutcome) {
    struct Case {
        ContentStore::Fault fault;
        int heldFrames;  // 64 frames are one second
        DownloadResult expected;
        std::string error;  // first error logged; empty for none
    };
    const std::string url = store_.Url(kClip);
    const Case cases[] = {
        {ContentStore::Fault::NotFound, 11 * 64, DownloadResult::Error, "Timed out: " + url},
        {ContentStore::Fault::NotFound, 9 * 64, DownloadResult::Error,
         "Server refused: No such file: /videos/clip.mp4"},
        {ContentStore::Fault::None, 11 * 64, DownloadResult::Success, ""},
        {ContentStore::Fault::Chunked, 11 * 64, DownloadResult::Success, ""},
    };
    for (const auto& c : cases) {
        Lumo::Cache::CacheUtils::ClearFileFromCache(CachePath(kClip));
        store_.SetFault(c.fault);
        store_.HoldResponses();
        LogCapture log;
        Outcome outcome;
        auto download = Start(outcome, false);
        ASSERT_TRUE(RunUntil([&] { return store_.RequestCount(kClip) > 0; }));
        const double sent = download->initiationTime;
        while (engine_.time().realtimeSinceStartup - sent < c.heldFrames / 64.0) engine_.Frame();
        store_.ReleaseResponses();
        ASSERT_TRUE(RunUntil([&] { return outcome.Heard(); }));
        store_.Requests();
        EXPECT_EQ(outcome.result, c.expected) << c.error;
        const auto errors = log.Messages(Level::Error);
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(Fnv1a(ReadFile(CachePath(kClip))), Fnv1a(content_));
        } else {
            ASSERT_FALSE(errors.empty());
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
    EXPECT_EQ(outcome.calls, 1) << "told within the call";
    EXPECT_EQ(outcome.result, DownloadResult::Error);
    EXPECT_TRUE(log.Contains(Level::Error, "Aborting Download! Could not create cache directories"));
    EXPECT_TRUE(store_.Requests().empty());
    EXPECT_TRUE(manager_->fileDownloads.empty());
}

}  // namespace
