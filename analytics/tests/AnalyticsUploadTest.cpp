// Uploads against the real analytics server on loopback, with the real internet watcher
// probing a real content store.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "analytics/tests/AnalyticsTestSupport.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadSync.h"
#include "delivery/NetworkWatcher.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Http.h"
#include "platform/testing/AnalyticsServer.h"
#include "platform/testing/ContentStore.h"

namespace Lumo::Testing {
namespace {

using namespace CustomAnalytics;
using Answer = AnalyticsServer::Answer;

// Joins the gtest fixture with AnalyticsFixture, which supplies the engine, the module and the
// data folder. As a base it is built before server and store and destroyed after them.
class UploadTest : public ::testing::Test, public AnalyticsFixture {
protected:
    // Can use dir here because it belongs to a base class, which is complete before the member
    // store is built.
    UploadTest() : store(dir.Path() / "store") {}
    void SetUp() override {
        store.Put("/ping.txt", "up");
        engine.CreateObject("Downloads").AddComponent<Cache::FileDownloadManager>();
        engine.CreateObject("Watcher").AddComponent<NetworkWatcher>().networkWatcherFileUrl = store.Url("/ping.txt");
        Build();
        module->AnalyticsEndpointURL = server.Url();
        module->uploadNoDataTimeOut = 1;
        // An upload is refused while the watcher reports no internet, so the tests must not begin
        // before its first good probe of the ping file. A fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(RunUntil([] { return Cache::InternetWatcher::InternetAvailable(); }));
    }
    // Runs before the fixture's members and bases are destroyed, so pending syncs finish while the
    // data folder is still in place.
    void TearDown() override { Cache::FileDownloadSync::Instance().WaitForPendingSyncs(); }

    // Steps the engine until done holds or maxFrames is used up; false means it gave up. The
    // engine's clock is virtual but the sockets need real time, hence the wait for HTTP activity.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 6000) {
        return engine.RunUntil(done, maxFrames, [] { IO::Http::WaitForActivity(0.02); });
    }
    // Uploads and waits until the upload has ended.
    void Upload() {
        module->TrySendingDataToCloud();
        // The upload must count as running as soon as the call returns; otherwise the wait below
        // would succeed before anything was sent. A failed ASSERT leaves this helper, not the test
        // that called it.
        ASSERT_TRUE(module->UploadInProgress());
        ASSERT_TRUE(RunUntil([&] { return !module->UploadInProgress(); }));
    }
    // A closed session with one viewing of one set, its samples and a like; nothing stays open.
    void RecordClosedViewing() {
        // The order matters: the experience belongs to the open session, the set to the open
        // experience, and the like to the open set.
        module->startNewSession("viewer@example.org");
        module->newExperienceLoaded("Tour");
        const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
        module->newVideoSetStarted(&hall);
        module->onCurrentVideoSetLiked();
        // Lets virtual time pass with the set open, so that head samples are taken.
        engine.RunFor(2);
        const std::string url = std::exchange(module->AnalyticsEndpointURL, {});
        module->ResetAnalytics();  // closes everything; without a URL it uploads nothing
        module->AnalyticsEndpointURL = url;
    }
    // Counts the rows of all eight tables; Rows flushes the head samples first, so none is missed
    // while still queued. VideoSet needs its namespace here because Lumo has a class of that name
    // too.
    std::size_t StoredRows() {
        return Rows<Session>().size() + Rows<DeviceInfo>().size() + Rows<ExperienceSeen>().size() +
               Rows<CustomAnalytics::Experience>().size() + Rows<VideoSetSeen>().size() +
               Rows<CustomAnalytics::VideoSet>().size() + Rows<LikedExperienceVideoSet>().size() +
               Rows<VideoSetHeatmapData>().size();
    }

    AnalyticsServer server;
    ContentStore store;
};

TEST_F(UploadTest, A200DeletesExactlyWhatWasSentAndKeepsTheOpenRecords) {
    RecordClosedViewing();
    // Open records of a second session: they and their rows stay.
    module->startNewSession("");
    // The same experience as in the closed viewing but a different set, so the two viewings share
    // an Experience row and have separate VideoSet rows.
    module->newExperienceLoaded("Tour");
    const Lumo::VideoSet court = Set("Court", "http://s/court.mp4");
    module->newVideoSetStarted(&court);
    module->onCurrentVideoSetLiked();
    // Includes the rows of both viewings, so the subtraction after the upload also shows that no
    // open record was deleted.
    const std::size_t before = StoredRows();
    Log::LogCapture log;
    Upload();

    const auto uploads = server.Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const AnalyticsServer::Upload& up = uploads[0];
    EXPECT_EQ(up.problem, "");
    EXPECT_EQ(up.method, "PUT");
    // The database is new and ids count up from 1, so id 1 is the closed viewing's row in each
    // list checked here.
    EXPECT_EQ(up.ids.at("Session"), std::vector<std::int64_t>{1});
    EXPECT_EQ(up.ids.at("DeviceInfo"), std::vector<std::int64_t>{1});
    EXPECT_EQ(up.ids.at("ExperienceSeen"), std::vector<std::int64_t>{1});
    EXPECT_EQ(up.ids.at("VideoSetSeen"), std::vector<std::int64_t>{1});
    EXPECT_EQ(up.ids.at("LikedExperienceVideoSet"), std::vector<std::int64_t>{1});
    // Both viewings are of Tour, so its one aggregate row is in use and is held back. Hall's
    // VideoSet row isn't used by the open viewing of Court, so it can go.
    EXPECT_TRUE(up.ids.at("Experience").empty()) << "the open viewing's aggregate stays";
    EXPECT_EQ(up.ids.at("VideoSet"), std::vector<std::int64_t>{1});
    EXPECT_EQ(up.rows.at("Session")[0].at("_email"), "viewer@example.org");
    EXPECT_EQ(StoredRows(), before - up.RowCount());
    // With the sent rows gone, the first row left in each table must be the open record or point
    // to it.
    EXPECT_EQ(Rows<Session>().at(0).id, module->currentSession->id);
    EXPECT_EQ(Rows<DeviceInfo>().at(0).sessionId, module->currentSession->id);
    EXPECT_EQ(Rows<ExperienceSeen>().at(0).id, module->currentExperience->id);
    EXPECT_EQ(Rows<VideoSetSeen>().at(0).id, module->currentVideoSet->id);
    EXPECT_EQ(Rows<CustomAnalytics::Experience>().at(0).id, module->currentExperience->experienceId);
    EXPECT_EQ(Rows<CustomAnalytics::VideoSet>().at(0).id, module->currentVideoSet->videoSetId);
    EXPECT_EQ(Rows<LikedExperienceVideoSet>().at(0).videoSetId, module->currentVideoSet->id);
    for (const auto& sample : Rows<VideoSetHeatmapData>()) EXPECT_EQ(sample.videoSetId, module->currentVideoSet->id);
    EXPECT_TRUE(log.Contains("ResponceCode for sending analytics data to cloud is :200"));
    // The log may report the response code but not the data: neither the viewer's address nor a
    // field name from the JSON body may appear.
    for (const std::string& m : log.Messages()) {
        EXPECT_EQ(m.find("viewer@example.org"), std::string::npos) << m;
        EXPECT_EQ(m.find("_deviceUniqueIdentifier"), std::string::npos) << "no body in the log: " << m;
    }
}

TEST_F(UploadTest, AnythingButACompleted200KeepsEveryRowForTheNextUpload) {
    struct Case {
        Answer answer;
        const char* code;
    };
    // The second field is the code expected in the log. An answer that never comes, or breaks off,
    // is reported as 0 and treated like a refusal.
    const Case cases[] = {{Answer::ServerError, "500"}, {Answer::NoAnswer, "0"}, {Answer::CutAnswer, "0"}};
    // Nothing stays open afterwards, so no new samples arrive and the row count can be compared
    // across all the uploads.
    RecordClosedViewing();
    const std::size_t stored = StoredRows();
    std::size_t sent = 0;
    for (const Case& c : cases) {
        server.SetAnswer(c.answer);
        Log::LogCapture log;
        Upload();
        // Upload has already returned, so the client ended the unanswered request by itself; this
        // lets go of what the server still holds.
        server.ReleaseHangs();
        ++sent;
        // One call makes one request, with no retry of its own: sent goes 1, 2, 3. It is an ASSERT
        // because back() below needs an entry.
        ASSERT_EQ(server.Uploads().size(), sent);
        EXPECT_EQ(server.Uploads().back().RowCount(), stored) << c.code;
        EXPECT_EQ(StoredRows(), stored) << c.code;
        EXPECT_TRUE(log.Contains(Log::Level::Warning, std::string("we got response code from cloud server") + c.code));
    }
    server.SetAnswer(Answer::Accept);
    Upload();
    EXPECT_EQ(server.Uploads().back().RowCount(), stored) << "the same rows go again";
    // No record is open, so the aggregates are deleted too and the database ends empty.
    EXPECT_EQ(StoredRows(), 0u);
}

TEST_F(UploadTest, AnAggregateThatGrewDuringTheUploadKeepsItsGrowth) {
    RecordClosedViewing();
    server.HoldAnswers();
    module->TrySendingDataToCloud();
    // From here the server has the request, so the sent snapshot is fixed and whatever is recorded
    // next comes after it.
    ASSERT_TRUE(server.WaitForUploads(1, 10));
    // While the answer is held, the same experience and video start again under a new session.
    module->startNewSession("");
    module->newExperienceLoaded("Tour");
    const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
    module->newVideoSetStarted(&hall);
    server.ReleaseAnswers();
    ASSERT_TRUE(RunUntil([&] { return !module->UploadInProgress(); }));

    EXPECT_EQ(server.Uploads()[0].ids.at("Experience"), std::vector<std::int64_t>{1});
    const auto experiences = Rows<CustomAnalytics::Experience>();
    ASSERT_EQ(experiences.size(), 1u) << "the row changed on the way, so it is kept";
    // The snapshot held one opening and the second one made it 2; taking off the sent 1 leaves 1.
    // Keeping 2 would send the first opening again with the next upload.
    EXPECT_EQ(experiences[0].totalTimesSeen, 1) << "with only the opening after the sent snapshot";
    EXPECT_EQ(experiences[0].totalMinutes, 0);
    const auto videos = Rows<CustomAnalytics::VideoSet>();
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].totalTimesSeen, 1);
    EXPECT_EQ(videos[0].totalMinutes, 0);
    // The closed viewing was sent and deleted, so the single row left is the one opened while the
    // answer was held.
    EXPECT_TRUE(Rows<ExperienceSeen>().size() == 1 && Rows<ExperienceSeen>()[0].id == module->currentExperience->id);
}

TEST_F(UploadTest, ALongBacklogGoesInBoundedPagesAndOneUploadRunsAtATime) {
    module->uploadPageRows = 10;
    RecordClosedViewing();
    // Each round adds at least a Session and a DeviceInfo row, so the backlog is over 40 rows and
    // needs several pages of 10.
    for (int i = 0; i < 20; ++i) {
        module->startNewSession("");
        module->closeSession();
    }
    const std::size_t stored = StoredRows();
    server.HoldAnswers();
    module->TrySendingDataToCloud();
    ASSERT_TRUE(server.WaitForUploads(1, 10));
    module->TrySendingDataToCloud();  // while one runs: it goes round again instead
    server.ReleaseAnswers();
    ASSERT_TRUE(RunUntil([&] { return !module->UploadInProgress(); }));
    std::size_t total = 0;
    std::set<std::int64_t> sessions;
    for (const auto& up : server.Uploads()) {
        EXPECT_EQ(up.problem, "");
        // The limit covers the rows of all eight lists together, not those of one table.
        EXPECT_LE(up.RowCount(), 10u);
        total += up.RowCount();
        // insert reports false for an id already in the set, which would mean that two pages
        // overlapped.
        for (auto id : up.ids.at("Session")) EXPECT_TRUE(sessions.insert(id).second) << "session " << id << " sent twice";
    }
    EXPECT_EQ(total, stored);
    EXPECT_EQ(StoredRows(), 0u);
    // Division rounded up: 47 rows need (47 + 9) / 10 = 5 pages, and 40 need 4. More are allowed,
    // since a page may be partly filled.
    EXPECT_GE(server.Uploads().size(), (stored + 9) / 10);
}

TEST_F(UploadTest, NoInternetOrNoUrlSendsNothingAndResetWithNothingOpenStillUploads) {
    module->AnalyticsEndpointURL.clear();
    {
        Log::LogCapture log;
        module->TrySendingDataToCloud();
        EXPECT_FALSE(module->UploadInProgress());
        EXPECT_TRUE(log.Contains("No analytics URL is set; the analytics rows stay in the database"));
    }
    module->AnalyticsEndpointURL = server.Url();
    // With no rows stored, a reset still makes one request, and its lists are all empty.
    module->ResetAnalytics();
    ASSERT_TRUE(RunUntil([&] { return !module->UploadInProgress(); }));
    ASSERT_EQ(server.Uploads().size(), 1u);
    EXPECT_EQ(server.Uploads()[0].problem, "");
    EXPECT_EQ(server.Uploads()[0].RowCount(), 0u);

    store.SetFault(ContentStore::Fault::NotFound);
    // The watcher notices the fault only through its own probing, so this wait gets a far higher
    // frame limit than the default 6000.
    ASSERT_TRUE(RunUntil([] { return !Cache::InternetWatcher::InternetAvailable(); }, 200000));
    Log::LogCapture log;
    module->TrySendingDataToCloud();
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "Failed to send Analytics data to cloud, there is no internet connection detected"));
    // Still the one upload from the reset, so the refused call reached no server.
    EXPECT_EQ(server.Uploads().size(), 1u);
}

}  // namespace
}  // namespace Lumo::Testing
