/*
 * Runs the analytics recorder on a virtual engine clock and reads back the rows it leaves in the
 * SQLite database. Build, from the shared fixture, sets up the scene with or without a database,
 * and the recorder depends on an order of calls: a session, an experience viewing under it, a
 * video set viewing under that. Closing goes through ResetAnalytics or the single close calls,
 * which is when durations are written. Log messages are often compared word for word, so a change
 * of wording in the recorder must be made here too.
 */
#include <gtest/gtest.h>

#include "analytics/tests/AnalyticsTestSupport.h"
#include "platform/core/LogCapture.h"

namespace Lumo::Testing {
namespace {

using namespace CustomAnalytics;

class RecorderTest : public ::testing::Test, public AnalyticsFixture {
protected:
    // One tick of head sampling at the default interval on the 1/64 s virtual clock.
    static constexpr int kFramesPerSample = 32;
    // The session has to come first: an experience loaded without one is not recorded at once but
    // retried later. The empty e-mail makes the recorder pick the address itself.
    void Open(const std::string& experience = "Tour") {
        module->startNewSession("");
        module->newExperienceLoaded(experience);
    }
};

TEST_F(RecorderTest, AViewingIsRecordedWithDurationsFromTheEnginesRealTime) {
    Build();
    // The wall clock stands still here and yet the durations below reach 30 s, which shows that
    // utcNow feeds the time stamp while lengths are measured on the engine's clock.
    module->utcNow = [] { return std::chrono::sys_days{std::chrono::year{2024} / 7 / 4} + std::chrono::hours{9}; };
    Open();
    const Lumo::VideoSet hall = Set("Hall", "http://store/videos/hall.mp4");
    module->newVideoSetStarted(&hall);
    engine.RunFor(30);
    // Closes the video set, the experience and the session in one call and writes their totals, so
    // the rows have to be read after it. 30 s are stored as 30 in the seconds column and as 30 /
    // 60 = 0.5 in the minutes columns.
    module->ResetAnalytics();

    const auto sessions = Rows<Session>();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].email, "default@example.org");
    EXPECT_EQ(sessions[0].timeStamp, "07/04/2024 09:00:00");
    EXPECT_EQ(sessions[0].appName, "LumoTest");
    EXPECT_EQ(sessions[0].deviceId, 7);
    EXPECT_NEAR(sessions[0].sessionDurationMinutes, 0.5, 0.01);
    const auto devices = Rows<DeviceInfo>();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].sessionId, sessions[0].id);
    EXPECT_EQ(devices[0].deviceLocation, "Hall 1");
    const auto seen = Rows<VideoSetSeen>();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].totalSeconds, 30, 0.1);
    EXPECT_EQ(seen[0].videoSetURLEndpoint, "http://store/videos/hall.mp4");
    // videoSetId points at the aggregate row, of which there is one per video and experience,
    // while VideoSetSeen holds a row per viewing.
    EXPECT_EQ(Rows<CustomAnalytics::VideoSet>().at(0).id, seen[0].videoSetId);
    EXPECT_NEAR(Rows<CustomAnalytics::VideoSet>().at(0).totalMinutes, 0.5, 0.01);
    EXPECT_NEAR(Rows<ExperienceSeen>().at(0).totalMinutes, 0.5, 0.01);
    EXPECT_NEAR(Rows<CustomAnalytics::Experience>().at(0).totalMinutes, 0.5, 0.01);
    EXPECT_FALSE(module->currentSession || module->currentExperience || module->currentVideoSet);
}

TEST_F(RecorderTest, TheSessionEmailComesFromTheArgumentTheGuestOrTheDefault) {
    Build();
    // The sessions are started back to back without a close, and each still leaves its own row. An
    // empty address falls back to guestEmail, and an empty answer from that to the default.
    module->startNewSession("viewer@example.org");
    module->guestEmail = [] { return std::string("guest@example.org"); };
    module->startNewSession("");
    module->guestEmail = [] { return std::string(); };
    module->startNewSession("");
    const auto sessions = Rows<Session>();
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[0].email, "viewer@example.org");
    EXPECT_EQ(sessions[1].email, "guest@example.org");
    EXPECT_EQ(sessions[2].email, "default@example.org");
    EXPECT_EQ(Rows<DeviceInfo>().size(), 3u);
}

TEST_F(RecorderTest, AnUnnamedExperienceIsRecordedUnderTheStandInName) {
    Build();
    module->startNewSession("");
    Log::LogCapture log;
    module->newExperienceLoaded("");
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "attempted to create new ExperienceSeen entry in analytics db, but experienceName is null or "
                             "empty, settings to \"!NoExperienceNameGiven!\"."));
    EXPECT_EQ(Rows<ExperienceSeen>().at(0).experienceName, "!NoExperienceNameGiven!");
}

TEST_F(RecorderTest, AggregatesCountPerExperienceAndPerVideoUnderIt) {
    Build();
    Open("Tour");
    const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
    module->newVideoSetStarted(&hall);
    // Starting the same set again leaves the earlier viewing without a duration, yet both starts
    // count. With the start in the second Tour viewing that makes totalTimesSeen 3, while
    // totalMinutes gets just the closed viewing's 6 / 60 = 0.1.
    module->newVideoSetStarted(&hall);
    engine.RunFor(6);
    module->closeCurrentVideoSetSeen();
    module->newExperienceLoaded("Tour");  // the first viewing is forgotten, not closed
    module->newVideoSetStarted(&hall);
    module->newExperienceLoaded("Other");
    module->newVideoSetStarted(&hall);

    const auto experiences = Rows<CustomAnalytics::Experience>();
    ASSERT_EQ(experiences.size(), 2u);
    EXPECT_EQ(experiences[0].totalTimesSeen, 2);
    EXPECT_EQ(experiences[0].totalMinutes, 0) << "only closed viewings add minutes";
    EXPECT_EQ(Rows<ExperienceSeen>().size(), 3u);
    const auto videos = Rows<CustomAnalytics::VideoSet>();
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0].totalTimesSeen, 3);
    EXPECT_EQ(videos[0].experienceId, experiences[0].id);
    EXPECT_NEAR(videos[0].totalMinutes, 0.1, 0.001) << "the one closed viewing of 6 s";
    EXPECT_EQ(videos[1].totalTimesSeen, 1);
    EXPECT_EQ(videos[1].experienceId, experiences[1].id);
}

TEST_F(RecorderTest, OneLikePerViewing) {
    Build();
    Open();
    {
        Log::LogCapture log;
        module->onCurrentVideoSetLiked();
        EXPECT_TRUE(log.Contains(Log::Level::Error, "Attempted to Like current video set, but its variable is empty."));
    }
    const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
    module->newVideoSetStarted(&hall);
    module->onCurrentVideoSetLiked();
    module->onCurrentVideoSetLiked();
    const auto likes = Rows<LikedExperienceVideoSet>();
    ASSERT_EQ(likes.size(), 1u);
    EXPECT_EQ(likes[0].videoSetId, module->currentVideoSet->id) << "the viewing row, not the aggregate";
}

TEST_F(RecorderTest, AVideoSetNeedsASessionAndAnExperienceViewing) {
    Build();
    const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
    struct Case {
        bool session;
        const char* message;
    };
    // The order matters, since the session started for the second case stays. The messages list
    // the missing parts around a bar, so "currentExperience|" with nothing behind the bar means
    // that the session is there.
    const Case cases[] = {
        {false, "attempted to fill VideoShotSeen entry in analytics db, but currentExperience|currentSession is null, "
                "terminating function."},
        {true, "attempted to fill VideoShotSeen entry in analytics db, but currentExperience| is null, terminating function."},
    };
    for (const Case& c : cases) {
        if (c.session)
            module->startNewSession("");
        Log::LogCapture log;
        module->newVideoSetStarted(&hall);
        EXPECT_TRUE(log.Contains(Log::Level::Error, c.message)) << c.message;
    }
    // The opposite state, an experience without a session, is set up by hand because
    // newExperienceLoaded does not record one without a session.
    module->currentSession.reset();
    module->currentExperience = ExperienceSeen{};
    Log::LogCapture log;
    module->newVideoSetStarted(&hall);
    EXPECT_TRUE(log.Contains(Log::Level::Error,
                             "attempted to fill VideoShotSeen entry in analytics db, but |currentSession is null, terminating function."));
    // The session is still missing at this point, so the null argument has to be reported in that
    // state as well.
    module->newVideoSetStarted(nullptr);
    EXPECT_TRUE(log.Contains(Log::Level::Error,
                             "attempted to fill VideoShotSeen entry in analytics db, but newVideoSet object given is null, "
                             "terminating function."));
    EXPECT_TRUE(Rows<VideoSetSeen>().empty());
}

TEST_F(RecorderTest, HeadSamplesEveryHalfSecondOfRealTimeAndNoneAcrossAJump) {
    Build();
    Open();
    // Angles are stored as whole degrees from 0 up to 360, so the pitch of -10.5 becomes 349.5 and
    // is kept as 350.
    head->transform.localRotation = Quaternion::Euler(-10.5f, 90.5f, 0);
    const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
    module->newVideoSetStarted(&hall);
    EXPECT_EQ(Rows<VideoSetHeatmapData>().size(), 1u) << "the first sample is taken at the start";
    engine.time().timeScale = 0;  // real time, not game time, paces the samples
    // 31 frames of 1/64 s make 0.484 s, just short of the half second; the next frame completes
    // it.
    engine.RunFrames(kFramesPerSample - 1);
    EXPECT_EQ(Rows<VideoSetHeatmapData>().size(), 1u);
    engine.RunFrames(1);
    EXPECT_EQ(Rows<VideoSetHeatmapData>().size(), 2u);
    head->transform.localRotation = Quaternion::Euler(0, 200, 0);  // 109.5 degrees at once
    engine.RunFrames(kFramesPerSample);
    EXPECT_EQ(Rows<VideoSetHeatmapData>().size(), 2u) << "a jump of 90 degrees or more is no sample";
    // Counted from the last stored sample at 90.5 this would be a turn of 169.5 degrees and be
    // refused. It is stored because the refused look at 200 became the new reference, which leaves
    // 260 - 200 = 60.
    head->transform.localRotation = Quaternion::Euler(0, 260, 0);  // 60 degrees: a turn
    engine.RunFrames(kFramesPerSample);
    const auto samples = Rows<VideoSetHeatmapData>();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].horizontalAxis, 90) << "90.5 rounds to even";
    EXPECT_EQ(samples[0].verticalAxis, 350) << "looking up gives values below 360";
    EXPECT_EQ(samples[0].timeStamp, -1) << "no playback controller";
    EXPECT_EQ(samples[0].videoSetId, module->currentVideoSet->id);
    EXPECT_EQ(samples[2].horizontalAxis, 260);
    module->StopVideoSetHeatmapDataCollection();
    engine.RunFrames(kFramesPerSample * 2);
    EXPECT_EQ(Rows<VideoSetHeatmapData>().size(), 3u);
}

// A frame that takes a head sample never waits for the database: a sample taken while another
// connection holds the write lock goes in once that write ends.
TEST_F(RecorderTest, AHeadSampleTakenWhileAnotherConnectionWritesIsStoredOnceThatWriteEnds) {
    Build();
    Open();
    Log::LogCapture log;
    engine.RunFrames(1);  // the recorder's Start makes its tables
    const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
    module->newVideoSetStarted(&hall);
    ASSERT_EQ(Rows<VideoSetHeatmapData>().size(), 1u);
    auto other = Sql::Database::Open(Db().Path());
    // SQLite takes the write lock at this statement rather than at the first write, so no other
    // connection can write until the commit. The commit comes later on this same thread: a frame
    // that waited for the lock would wait for something that cannot happen meanwhile.
    other->Exec("begin immediate");
    engine.time().timeScale = 0;
    engine.RunFrames(kFramesPerSample);
    other->Exec("commit");
    EXPECT_EQ(Rows<VideoSetHeatmapData>().size(), 2u);
    EXPECT_TRUE(log.Messages(Log::Level::Error).empty()) << log.Messages(Log::Level::Error).front();
}

TEST_F(RecorderTest, WithoutADatabaseTheSessionIsRetriedFiveTimesInAllWithTheSameEmail) {
    Build(false);
    Log::LogCapture log;
    module->startNewSession("viewer@example.org");
    // Retries come about a second apart, so 7 s covers all five. The message counted below appears
    // once for the first try and once per retry, 1 + 5 = 6.
    engine.RunFor(7);
    EXPECT_EQ(log.Count("attempted to save new Session data in AnalyticsModule, but failed to get SQLite db connection."), 6u);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(log.Contains("Restarting startNewSession function " + std::to_string(i)));
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "have restarted startNewSession already 5 times, limit reached. terminating function forever!"));
    for (const std::string& m : log.Messages()) EXPECT_EQ(m.find("viewer@example.org"), std::string::npos) << m;

    // A manager that arrives before the last retry gets the session with the kept e-mail.
    log.Clear();
    // After the limit the recorder gives up, so the counter is set back by hand. The session is
    // then asked for before the manager exists, and the manager is added while the retry is
    // pending.
    module->startNewSessionRestartsCounter = 0;
    module->startNewSession("late@example.org");
    SceneObject& db = engine.CreateObject("SQLiteConnectionManager");
    db.AddComponent<SQLiteConnectionManager>();
    engine.RunFor(1.1);
    ASSERT_TRUE(module->currentSession);
    EXPECT_EQ(module->currentSession->email, "late@example.org");
}

TEST_F(RecorderTest, AnExperienceWithoutASessionIsRetriedUpToTheLimit) {
    Build();
    Log::LogCapture log;
    module->newExperienceLoaded("Tour");
    EXPECT_TRUE(log.Contains(Log::Level::Error,
                             "Attempted to create new ExperienceSeen entry in analytics db, but currentSession variable is "
                             "null\nRestarting function newExperienceLoaded #1 time"));
    module->startNewSession("");
    engine.RunFor(1.1);
    ASSERT_TRUE(module->currentExperience);
    EXPECT_EQ(module->currentExperience->experienceName, "Tour") << "the retry keeps the name";
    module->closeSession();
    // With the session closed again, each round makes a call and gives its retry time to run,
    // until the restarts reach the limit of 5.
    for (int i = 0; i < 5; ++i) {
        module->newExperienceLoaded("Again");
        engine.RunFor(1.1);
    }
    EXPECT_TRUE(log.Contains(Log::Level::Error,
                             "Attempted to create new ExperienceSeen entry in analytics db, but currentSession variable is "
                             "nullCan't restart function newExperienceLoaded anymore, limit reached: 5"));
}

// Disabling the manager closes the file and with it the connection it handed out. The recorder
// therefore has to ask the manager again for each use, as a pointer kept from before would lead to
// a closed connection.
TEST_F(RecorderTest, TheRecorderKeepsNoConnectionTheManagerClosed) {
    Build();
    Open();
    manager->SetEnabled(false);  // closes the file
    manager->SetEnabled(true);   // a new connection
    const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
    module->newVideoSetStarted(&hall);
    manager->SetEnabled(false);
    module->onCurrentVideoSetLiked();  // reopens through getConnection
    module->ResetAnalytics();
    EXPECT_EQ(Rows<VideoSetSeen>().size(), 1u);
    EXPECT_EQ(Rows<LikedExperienceVideoSet>().size(), 1u);
    EXPECT_EQ(Rows<ExperienceSeen>().size(), 1u);
    EXPECT_FALSE(module->currentSession);
}

// A step of the reset that throws must not keep the later ones from running. Here the middle one
// fails: its viewing stays set, while the steps before and after it have taken effect.
TEST_F(RecorderTest, EveryStepOfResetRunsWhenAnEarlierOneFails) {
    Build();
    Open();
    const Lumo::VideoSet hall = Set("Hall", "http://s/hall.mp4");
    module->newVideoSetStarted(&hall);
    // The experience's aggregate is gone, so closing the experience viewing fails.
    Sql::Table<CustomAnalytics::Experience>::Delete(Db(), module->currentExperience->experienceId);
    Log::LogCapture log;
    module->ResetAnalytics();
    EXPECT_FALSE(module->IsSampling());
    EXPECT_FALSE(module->currentVideoSet);
    EXPECT_TRUE(module->currentExperience) << "the failed close leaves the viewing as it was";
    EXPECT_FALSE(module->currentSession) << "the session still closes";
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "Failed to send Analytics data to cloud, there is no internet connection detected"))
        << "and the upload is still tried";
    bool reported = false;
    for (const std::string& m : log.Messages(Log::Level::Error))
        reported |= m.starts_with("Exception caught when invoking ResetAnalytics in ExperiencesAnalyticsModule");
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace Lumo::Testing
