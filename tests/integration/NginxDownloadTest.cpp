// Downloads through the real manager from a real nginx content store on loopback.
#include <gtest/gtest.h>

#include <memory>

#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadPartial.h"
#include "platform/io/Json.h"
#include "delivery/tests/DownloadTestSupport.h"
#include "platform/testing/ContentStoreNginx.h"

namespace {

using Lumo::Cache::DownloadResult;
using Lumo::Cache::FileDownloadManager;
using Lumo::Testing::Fnv1a;
using Lumo::Testing::NginxContentStore;
using Lumo::Testing::Outcome;
using Lumo::Testing::RandomContent;
using Lumo::Testing::ReadFile;

// Serves one generated file from a temporary store directory and points the manager's cache at a
// sibling directory, so served and downloaded bytes can be compared. The engine has no loop of its
// own here: nothing progresses unless the test drives frames through RunUntil.
class NginxDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also skips the test body, but TearDown still runs, so it must not rely on
        // anything set below.
        if (!NginxContentStore::Available())
            GTEST_SKIP() << NginxContentStore::kBinary << " is not installed";
        // 3 * 1048576 + 123 is 3145851 bytes, an odd size, so the two halves of the resume differ
        // by one byte.
        content_ = RandomContent(3 * 1048576 + 123, 17);
        dir_.Write("store/videos/tour clip.mp4", content_);
        Lumo::IO::Application::SetPersistentDataPath(dir_.Str() + "/cache");
        nginx_ = std::make_unique<NginxContentStore>(dir_.Path() / "store");
        manager_ = &engine_.CreateObject("Downloads").AddComponent<FileDownloadManager>();
        // The space is escaped in the URL but plain in the cache path, so the test also covers the
        // decoding of names.
        url_ = nginx_->Url("/videos/tour%20clip.mp4");
        cachePath_ = dir_.Str() + "/cache/videos/tour clip.mp4";
    }
    void TearDown() override { Lumo::IO::Application::Reset(); }

    // Gives up after 20000 frames instead of hanging. The condition is asked again after the loop,
    // so it must tolerate repeated calls.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            engine_.Frame();
            Lumo::IO::Http::WaitForActivity(0.05);
        }
        return done();
    }

    // Members are destroyed in reverse order: the engine with its manager goes first, then the
    // server, and the directory they use last.
    Lumo::Testing::TempDir dir_;
    std::string content_;
    std::unique_ptr<NginxContentStore> nginx_;
    Lumo::Engine engine_{std::make_unique<Lumo::VirtualClock>()};
    FileDownloadManager* manager_ = nullptr;
    std::string url_;
    std::string cachePath_;
};

TEST_F(NginxDownloadTest, DownloadsAFileAndResumesItsSecondHalf) {
    Outcome whole;
    manager_->DownloadFile(url_, whole.Listener(), false, true);
    ASSERT_TRUE(RunUntil([&] { return whole.Heard(); }));
    EXPECT_EQ(whole.result, DownloadResult::Success);
    EXPECT_EQ(whole.path, cachePath_);
    // Comparing hashes keeps a failure message down to two numbers instead of megabytes of
    // content.
    EXPECT_EQ(Fnv1a(ReadFile(cachePath_)), Fnv1a(content_));

    // Leave the first half as the partial of a cut download, with what nginx said about the file,
    // and let the manager fetch the rest with a range request.
    const size_t half = content_.size() / 2;
    const std::string partialPath = cachePath_ + ".part";
    // The finished file stays beside the partial, so matching content at the end would not prove a
    // transfer; the resume offset and the 206 status do.
    std::filesystem::copy_file(cachePath_, partialPath);
    std::filesystem::resize_file(partialPath, half);
    auto head = Lumo::IO::HttpRequest::Get(url_);
    // Asking for a single byte is enough to learn the ETag without fetching the file again.
    head->SetRequestHeader("Range", "bytes=0-0");
    head->Send();
    ASSERT_TRUE(RunUntil([&] { return head->Poll(); }));
    const std::string etag = head->GetResponseHeader("ETag");
    ASSERT_FALSE(etag.empty());
    Lumo::Cache::FileDownloadPartial::Info info{etag, static_cast<std::int64_t>(content_.size())};
    Lumo::IO::Files::WriteAllText(cachePath_ + ".part.info", Lumo::IO::Json::Write(info, Lumo::IO::JsonStyle::Compact));
    Outcome rest;
    auto download = manager_->StartFileDownload(url_, rest.Listener(), false, true);
    EXPECT_EQ(download->resumedFromByte, static_cast<std::int64_t>(half));
    // With If-Range the server sends the rest if the ETag still matches, and the whole file with
    // status 200 otherwise.
    EXPECT_EQ(download->downloadRequest->GetRequestHeader("If-Range"), etag);
    ASSERT_TRUE(RunUntil([&] { return rest.Heard(); }));
    EXPECT_EQ(rest.result, DownloadResult::Success);
    EXPECT_EQ(download->ResponseCode(), 206) << "nginx accepted the validator and sent the rest";
    EXPECT_FALSE(Lumo::IO::Files::Exists(partialPath));
    // The size covers the whole file, not just the 1572926 bytes that followed the first 1572925.
    EXPECT_EQ(download->GetDownloadSize(false), static_cast<std::int64_t>(content_.size()));
    EXPECT_EQ(Fnv1a(ReadFile(cachePath_)), Fnv1a(content_));

    // A third attempt finds the file complete.
    Outcome again;
    manager_->DownloadFile(url_, again.Listener(), false, true);
    ASSERT_TRUE(RunUntil([&] { return again.Heard(); }));
    EXPECT_EQ(again.result, DownloadResult::AlreadyCached);
    EXPECT_EQ(Fnv1a(ReadFile(cachePath_)), Fnv1a(content_));
}

}  // namespace
