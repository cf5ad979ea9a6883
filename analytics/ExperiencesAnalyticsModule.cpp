/*
 * Turns viewing events into database rows and later ships those rows to a server. Calls are
 * expected from the outside in: startNewSession, newExperienceLoaded, newVideoSetStarted, because
 * a viewing's row stores the id of the record one level up. The open records live in
 * currentSession, currentExperience and currentVideoSet; closing works out a duration from the
 * stored start time, writes it and empties the field. Starting a video set also starts the
 * sampling routine, which reads currentVideoSet on each tick. ResetAnalytics closes from the
 * inside out and then starts the upload, since CollectPage leaves open records out.
 */
#include "analytics/ExperiencesAnalyticsModule.h"

#include "delivery/LoggedUrl.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "analytics/AnalyticsTime.h"
#include "analytics/SQLiteConnectionManager.h"
#include "content/VideoSet.h"
#include "delivery/DeliveryServices.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/io/Http.h"
#include "platform/io/Json.h"
#include "platform/io/Url.h"
#include "platform/scene/Engine.h"
#include "platform/sql/Table.h"
#include "player/MultiMediaController.h"
#include "player/StatusTextView.h"

namespace Lumo::CustomAnalytics {

namespace {

using Sql::Condition;
using Sql::Table;
using Op = Sql::Condition::Op;

// Runs one step of an operation; an error is logged through the status text's logger and
// goes no further.
template <class F>
void Guarded(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
    }
}

// The same with the operation's own message in front of the error's.
template <class F>
void Guarded(const char* message, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Log::Error(message + DescribeException(e));
    }
}

// Runs at Start and again before each upload page, so CollectPage can query the eight tables even
// when the manager has since switched to a new file.
void CreateTables(Sql::Database& db) {
    Table<Session>::CreateIfMissing(db);
    Table<DeviceInfo>::CreateIfMissing(db);
    Table<ExperienceSeen>::CreateIfMissing(db);
    Table<Experience>::CreateIfMissing(db);
    Table<VideoSetSeen>::CreateIfMissing(db);
    Table<VideoSet>::CreateIfMissing(db);
    Table<LikedExperienceVideoSet>::CreateIfMissing(db);
    Table<VideoSetHeatmapData>::CreateIfMissing(db);
}

// Brings an angle from the 0 to 360 range into -179 to 180, so a small turn backwards counts as
// small: 350 becomes -10, while 180 stays 180. Without this, HeatMapDataCollector would take that
// 10 degree turn for a jump.
int SignedDegrees(float degrees) {
    const int whole = RoundDegrees(degrees);
    return whole > 180 ? whole - 360 : whole;
}

// Rows of one table for a page: after the cursor, without those of an open record, at most
// `budget`; moves the cursor and the budget on.
template <class T>
std::vector<T> PageOf(Sql::Database& db, std::int64_t& cursor, std::size_t& budget, std::string_view excludedColumn,
                      std::optional<std::int64_t> excluded) {
    if (budget == 0)
        return {};
    std::vector<Condition> conditions{{"id", cursor, Op::Greater}};
    if (excluded)
        conditions.push_back({excludedColumn, *excluded, Op::NotEqual});
    std::vector<T> rows = Table<T>::Where(db, conditions, budget);
    // The last row's id becomes the cursor, so this depends on rows arriving in ascending id
    // order. With ids 5 to 8 and row 7 still open, the page holds 5, 6 and 8 and the cursor moves
    // to 8; row 7 is then passed over until the cursors start again from zero.
    if (!rows.empty())
        cursor = rows.back().id;
    budget -= rows.size();
    return rows;
}

template <class T>
std::size_t DeleteRows(Sql::Database& db, const std::vector<T>& rows) {
    std::size_t deleted = 0;
    for (const T& row : rows) deleted += Table<T>::Delete(db, row.id) ? 1 : 0;
    return deleted;
}

// An aggregate counts what was gathered since the last accepted upload. One that grew while
// its page was on the way keeps only the growth; one that did not is deleted.
template <class T>
std::size_t SettleAggregates(Sql::Database& db, const std::vector<T>& sent) {
    std::size_t deleted = 0;
    for (const T& row : sent) {
        // The row is read again because newExperienceLoaded or newVideoSetStarted may have raised
        // its count while the upload waited for its answer.
        std::optional<T> now = Table<T>::First(db, {{"id", std::int64_t{row.id}}});
        if (!now)
            continue;
        if (*now == row) {
            deleted += Table<T>::Delete(db, row.id) ? 1 : 0;
            continue;
        }
        // Sent as 3 viewings and 12 minutes and now at 4 and 15, the row is left with 1 and 3. A
        // viewing opened during the wait has already added 1 to the count, so its aggregate is
        // reduced here and not deleted, and closing that viewing can still find it by id.
        now->totalTimesSeen -= row.totalTimesSeen;
        now->totalMinutes -= row.totalMinutes;
        Table<T>::Update(db, *now);
    }
    return deleted;
}

}  // namespace

int RoundDegrees(float degrees) {
    return static_cast<int>(std::nearbyint(degrees));
}

void ExperiencesAnalyticsModule::Awake() {
    ClaimInstance();
}

void ExperiencesAnalyticsModule::Start() {
    Guarded([&] {
        if (Sql::Database* db = checkSQLiteDbConnection())
            CreateTables(*db);
    });
}

void ExperiencesAnalyticsModule::OnApplicationQuit() {
    ResetAnalytics();
}

double ExperiencesAnalyticsModule::Now() const {
    return Time().realtimeSinceStartup;
}

Sql::Database* ExperiencesAnalyticsModule::checkSQLiteDbConnection() {
    try {
        SQLiteConnectionManager* manager = SQLiteConnectionManager::instance();
        if (manager == nullptr) {
            Log::Error("attempted to get SQLiteConnection, but SQLiteConnectionManager is null.");
            return nullptr;
        }
        return manager->getConnection();
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
        return nullptr;
    }
}

// Closes the previous session, then picks the e-mail in this order: the one kept from a failed
// attempt, the argument, the guest's, the default. A retry passes an empty string and relies on
// the kept address, which is cleared as it is taken so that a later call uses its own argument.
void ExperiencesAnalyticsModule::startNewSession(const std::string& UserEmail) {
    Guarded([&] {
        closeSession();
        std::string email;
        if (!inputedUserEmail.empty()) {
            email = std::exchange(inputedUserEmail, {});
        } else if (UserEmail.empty()) {
            const std::string guest = guestEmail ? guestEmail() : std::string();
            email = guest.empty() ? defaultUserEmail : guest;
        } else {
            email = UserEmail;
        }
        sessionStartTime = Now();
        if (Sql::Database* db = checkSQLiteDbConnection()) {
            StartSessionNow(email, *db);
            return;
        }
        Log::Error("attempted to save new Session data in AnalyticsModule, but failed to get SQLite db connection.");
        if (startNewSessionRestartsCounter < startNewSessionRestartsLimit) {
            inputedUserEmail = email;
            ++startNewSessionRestartsCounter;
            Invoke("startNewSession", 1.0, [this] { startNewSession(""); });
            Log::Info("Restarting startNewSession function " + std::to_string(startNewSessionRestartsCounter));
        } else {
            Log::Warning("have restarted startNewSession already " + std::to_string(startNewSessionRestartsLimit) +
                         " times, limit reached. terminating function forever!");
        }
    });
}

void ExperiencesAnalyticsModule::StartSessionNow(const std::string& email, Sql::Database& db) {
    Table<Session>::CreateIfMissing(db);
    Table<DeviceInfo>::CreateIfMissing(db);
    Session session;
    session.email = email;
    session.timeStamp = AnalyticsTimeText(utcNow());
    session.appName = appName;
    session.sessionDurationMinutes = 0;
    session.deviceId = deviceId;
    // Insert has to fill in session.id, because the copy in currentSession and the DeviceInfo row
    // both take it from there.
    Table<Session>::Insert(db, session);
    currentSession = session;
    DeviceInfo info;
    info.sessionId = session.id;
    info.deviceModel = device.deviceModel;
    info.deviceUniqueIdentifier = device.deviceUniqueIdentifier;
    info.graphicsDeviceName = graphicsDeviceName;
    info.deviceLocation = defaultDeviceLocation;
    Table<DeviceInfo>::Insert(db, info);
}

void ExperiencesAnalyticsModule::closeSession() {
    Guarded([&] {
        if (!currentSession)
            return;
        // Seconds become minutes, so 90 seconds are stored as 1.5. The record is emptied only
        // after the update went through; without a connection it stays open, and a later close
        // computes the duration afresh.
        currentSession->sessionDurationMinutes = static_cast<float>((Now() - sessionStartTime) / 60.0);
        Sql::Database* db = checkSQLiteDbConnection();
        if (db == nullptr) {
            Log::Error("attempted to update Session data in AnalyticsModule, but failed to get connection.");
            return;
        }
        Table<Session>::Update(*db, *currentSession);
        currentSession.reset();
    });
}

// Opens an experience viewing: finds or creates the aggregate for the name, then inserts the
// viewing with the aggregate's id. It needs an open session and a connection, and hands over to
// RetryNewExperienceLoaded when either is missing.
void ExperiencesAnalyticsModule::newExperienceLoaded(const std::string& experienceName) {
    Guarded([&] {
        std::string name = experienceName;
        if (!newExperienceLoaded_experienceName.empty())
            name = std::exchange(newExperienceLoaded_experienceName, {});
        if (name.empty()) {
            Log::Warning(std::string("attempted to create new ExperienceSeen entry in analytics db, but experienceName is "
                                     "null or empty, settings to \"") +
                         kNoExperienceName + "\".");
            name = kNoExperienceName;
        }
        if (!currentSession) {
            RetryNewExperienceLoaded(
                name, "Attempted to create new ExperienceSeen entry in analytics db, but currentSession variable is null");
            return;
        }
        Sql::Database* db = checkSQLiteDbConnection();
        if (db == nullptr) {
            RetryNewExperienceLoaded(name, "Attempted to save new ExperienceSeen data in Analytics, but failed to get connection.");
            return;
        }
        Table<ExperienceSeen>::CreateIfMissing(*db);
        Table<Experience>::CreateIfMissing(*db);
        ExperienceSeen seen;
        seen.totalMinutes = 0;
        seen.sessionId = currentSession->id;
        seen.experienceName = name;
        seen.timeStamp = AnalyticsTimeText(utcNow());
        // Aggregates are matched by name alone, so viewings in different sessions share one row
        // until an accepted upload removes it.
        std::optional<Experience> aggregate = Table<Experience>::First(*db, {{"experienceName", name}});
        if (aggregate) {
            aggregate->totalTimesSeen += 1;
            Table<Experience>::Update(*db, *aggregate);
        } else {
            aggregate = Experience{.id = 0, .experienceName = name, .totalTimesSeen = 1, .totalMinutes = seen.totalMinutes};
            Table<Experience>::Insert(*db, *aggregate);
        }
        // The aggregate must be stored first: its row id links the viewing to it, and
        // closeCurrentExperience looks it up by that id to add the minutes.
        seen.experienceId = aggregate->id;
        Table<ExperienceSeen>::Insert(*db, seen);
        // A viewing open before is forgotten as it is, not closed.
        currentExperience = seen;
        experienceSeenStartTime = Now();
    });
}

// Keeps the name for the scheduled call, which passes an empty one. Once the counter has reached
// the limit, the viewing is logged and not recorded.
void ExperiencesAnalyticsModule::RetryNewExperienceLoaded(const std::string& name, const std::string& reason) {
    if (newExperienceLoaded_RestartsCounter < newExperienceLoaded_RestartsLimit) {
        newExperienceLoaded_experienceName = name;
        ++newExperienceLoaded_RestartsCounter;
        Invoke("newExperienceLoaded", 1.0, [this] { newExperienceLoaded(""); });
        Log::Error(reason + "\nRestarting function newExperienceLoaded #" +
                   std::to_string(newExperienceLoaded_RestartsCounter) + " time");
    } else {
        Log::Error(reason + "Can't restart function newExperienceLoaded anymore, limit reached: " +
                   std::to_string(newExperienceLoaded_RestartsLimit));
    }
}

// Has no guard of its own: an error passes to the caller, which is a Guarded step of
// ResetAnalytics.
void ExperiencesAnalyticsModule::closeCurrentExperience() {
    if (!currentExperience)
        return;
    Sql::Database* db = checkSQLiteDbConnection();
    if (db == nullptr) {
        Log::Error("attempted to update currentExperience object in AnalyticsModule, but failed to get connection.");
        return;
    }
    const float minutes = static_cast<float>((Now() - experienceSeenStartTime) / 60.0);
    ExperienceSeen closed = *currentExperience;
    closed.totalMinutes = minutes;
    // The aggregate is read afresh and not remembered from the opening, because SettleAggregates
    // may have subtracted an uploaded part in the meantime.
    Experience aggregate = Table<Experience>::Get(*db, closed.experienceId);
    aggregate.totalMinutes += minutes;
    // The viewing and its aggregate change in one transaction, so the minutes do not reach one row
    // without the other. currentExperience is emptied after the commit, so an error before it
    // leaves the viewing open.
    Sql::Transaction transaction(*db);
    Table<ExperienceSeen>::Update(*db, closed);
    Table<Experience>::Update(*db, aggregate);
    transaction.Commit();
    currentExperience.reset();
}

// Opens a video-set viewing under the current experience and begins sampling. Sampling for an
// earlier set ends first, even if the new set turns out to be null. The earlier viewing is not
// closed here, so its watch time is stored only when closeCurrentVideoSetSeen ran before.
void ExperiencesAnalyticsModule::newVideoSetStarted(const Lumo::VideoSet* newVideoSet) {
    Guarded([&] {
        if (currentVideoSet)
            StopVideoSetHeatmapDataCollection();
        if (newVideoSet == nullptr) {
            Log::Error("attempted to fill VideoShotSeen entry in analytics db, but newVideoSet object given is null, "
                       "terminating function.");
            return;
        }
        if (!currentExperience || !currentSession) {
            Log::Error(std::string("attempted to fill VideoShotSeen entry in analytics db, but ") +
                       (currentExperience ? "" : "currentExperience") + "|" + (currentSession ? "" : "currentSession") +
                       " is null, terminating function.");
            return;
        }
        Sql::Database* db = checkSQLiteDbConnection();
        if (db == nullptr) {
            Log::Error("attempted to fill VideoShotSeen entry in analytics db, but failed to get connection.");
            return;
        }
        Table<VideoSetSeen>::CreateIfMissing(*db);
        Table<VideoSet>::CreateIfMissing(*db);
        const double start = Now();
        VideoSetSeen seen;
        seen.experienceSeenId = currentExperience->id;
        seen.videoSetName = newVideoSet->videoName;
        seen.timeStamp = AnalyticsTimeText(utcNow());
        seen.videoSetId = -1;
        seen.totalSeconds = 0;
        seen.videoSetURLEndpoint = newVideoSet->onlineVideoURL;
        // The key is the experience together with the URL, not the video's name, so the same URL
        // shown in two experiences has two aggregates.
        std::optional<VideoSet> aggregate = Table<VideoSet>::First(
            *db, {{"experienceId", std::int64_t{currentExperience->experienceId}},
                  {"videoSetURLEndpoint", seen.videoSetURLEndpoint}});
        if (aggregate) {
            aggregate->totalTimesSeen += 1;
            Table<VideoSet>::Update(*db, *aggregate);
        } else {
            aggregate = VideoSet{.id = 0,
                                 .videoSetName = seen.videoSetName,
                                 .totalTimesSeen = 1,
                                 .totalMinutes = 0,
                                 .experienceId = currentExperience->experienceId,
                                 .videoSetURLEndpoint = seen.videoSetURLEndpoint};
            Table<VideoSet>::Insert(*db, *aggregate);
        }
        seen.videoSetId = aggregate->id;
        Table<VideoSetSeen>::Insert(*db, seen);
        currentVideoSet = seen;
        currentVideoSetWatchStartTime = start;
        Log::Info("Inserted New VideoSetSeen.");
        StartVideoSetHeatmapDataCollection();
    });
}

void ExperiencesAnalyticsModule::closeCurrentVideoSetSeen() {
    Guarded("Exception caught when trying to closeCurrentVideoSetSeen", [&] {
        if (!currentVideoSet)
            return;
        Sql::Database* db = checkSQLiteDbConnection();
        // Thrown so that the guard logs it with the operation's message; currentVideoSet stays
        // set, and the viewing can be closed later.
        if (db == nullptr)
            throw Sql::SqlError("no connection to the analytics database");
        VideoSetSeen closed = *currentVideoSet;
        // The viewing keeps seconds and the aggregate minutes: 90 seconds are stored as 90 in the
        // one and add 1.5 to the other.
        closed.totalSeconds = static_cast<float>(Now() - currentVideoSetWatchStartTime);
        VideoSet aggregate = Table<VideoSet>::Get(*db, closed.videoSetId);
        aggregate.totalMinutes += closed.totalSeconds / 60.0f;
        Sql::Transaction transaction(*db);
        Table<VideoSetSeen>::Update(*db, closed);
        Table<VideoSet>::Update(*db, aggregate);
        transaction.Commit();
        currentVideoSet.reset();
        Log::Info("current videoset has been succesfully updated and closed");
    });
}

void ExperiencesAnalyticsModule::onCurrentVideoSetLiked() {
    Guarded([&] {
        if (!currentVideoSet) {
            Log::Error("Attempted to Like current video set, but its variable is empty.");
            return;
        }
        Sql::Database* db = checkSQLiteDbConnection();
        if (db == nullptr) {
            Log::Error("attempted to save new LikedExperienceVideoSet data in AnalyticsModule, but failed to get connection.");
            return;
        }
        Table<LikedExperienceVideoSet>::CreateIfMissing(*db);
        // One like per viewing: videoSetId in this table holds the id of the VideoSetSeen row, not
        // of the VideoSet aggregate, so liking the same video in a later viewing adds another row.
        if (Table<LikedExperienceVideoSet>::First(*db, {{"videoSetId", std::int64_t{currentVideoSet->id}}}))
            return;
        LikedExperienceVideoSet like;
        like.videoSetId = currentVideoSet->id;
        like.videoSetLikedDate = AnalyticsTimeText(utcNow());
        Table<LikedExperienceVideoSet>::Insert(*db, like);
    });
}

void ExperiencesAnalyticsModule::StartVideoSetHeatmapDataCollection() {
    if (!currentVideoSet) {
        Log::Error("something is not right, call to start videoset heatmap data collection has been called, but "
                   "currentVideoSet is null");
        return;
    }
    StopRoutine(sampling_);
    sampling_ = StartRoutine(HeatMapDataCollector());
}

void ExperiencesAnalyticsModule::StopVideoSetHeatmapDataCollection() {
    StopRoutine(sampling_);
    sampling_ = {};
    FlushHeadSamples();
}

void ExperiencesAnalyticsModule::FlushHeadSamples() {
    if (headSamples_)
        headSamples_->Flush();
}

Quaternion ExperiencesAnalyticsModule::HeadRotation() const {
    return UsersHead ? UsersHead->transform.Rotation() : Quaternion::Identity();
}

// Samples the head until the set is closed, the head is gone or the routine is stopped. The
// starting rotation is taken as the previous one, so the first tick sees no jump.
Routine ExperiencesAnalyticsModule::HeatMapDataCollector() {
    if (!UsersHead) {
        Log::Error("Head sampling needs the viewer's head (UsersHead); no samples are recorded");
        co_return;
    }
    if (Sql::Database* db = checkSQLiteDbConnection())
        Guarded([&] { Table<VideoSetHeatmapData>::CreateIfMissing(*db); });
    previousRotation = HeadRotation();
    while (currentVideoSet && UsersHead) {
        itemRotation = HeadRotation();
        // Multiplying by the inverse of the previous rotation gives the turn since the last tick.
        // Subtracting raw angles would go wrong where they wrap from 359 to 0.
        const Vector3 change = (itemRotation * Inverse(previousRotation)).EulerAngles();
        // The three turns are combined as a squared length and compared with 90 squared: 50, 50
        // and 50 degrees give 7500 and are recorded, while 60, 60 and 40 give 8800 and are
        // dropped.
        const int x = SignedDegrees(change.x), y = SignedDegrees(change.y), z = SignedDegrees(change.z);
        // A turn of 90 degrees or more since the last tick is a jump of the view (a re-centre,
        // a set's new direction), not where the viewer looked.
        if (x * x + y * y + z * z < 8100) {
            if (Sql::Database* db = checkSQLiteDbConnection())
                Guarded([&] { RecordHeadSample(*db); });
        }
        // Updated after a dropped tick too, so a jump costs one sample and the next tick is
        // measured from the new direction.
        previousRotation = HeadRotation();
        co_await WaitForSecondsRealtime(heatmapDataCollectionInterval);
    }
}

void ExperiencesAnalyticsModule::RecordHeadSample(Sql::Database& db) {
    usersHeadRotation = HeadRotation().EulerAngles();
    // Rotation around y is the horizontal axis and around x the vertical. No wrap follows the
    // rounding, so 359.5 is stored as 360 and not as 0.
    horizontalRotation = RoundDegrees(usersHeadRotation.y);
    verticalRotation = RoundDegrees(usersHeadRotation.x);
    VideoSetHeatmapData sample;
    // Links the sample to the viewing's row, not to the aggregate; CollectPage depends on this to
    // hold back the samples of the open viewing.
    sample.videoSetId = currentVideoSet->id;
    sample.verticalAxis = static_cast<std::int16_t>(verticalRotation);
    sample.horizontalAxis = static_cast<std::int16_t>(horizontalRotation);
    MultiMediaController* media = MultiMediaController::instance();
    sample.timeStamp = media ? static_cast<float>(media->VideoTimeStamp()) : -1.0f;
    // The reset comes first so that the old writer is destroyed before the new one is constructed;
    // assignment alone would build the new one while the old still exists.
    if (!headSamples_ || headSamples_->Path() != db.Path()) {
        headSamples_.reset();
        headSamples_ = std::make_unique<HeadSampleWriter>(db.Path());
    }
    headSamples_->Submit(sample);
}

void ExperiencesAnalyticsModule::TrySendingDataToCloud() {
    Guarded([&] {
        if (!Cache::InternetWatcher::InternetAvailable()) {
            Log::Warning("Failed to send Analytics data to cloud, there is no internet connection detected");
            return;
        }
        if (AnalyticsEndpointURL.empty()) {
            Log::Info("No analytics URL is set; the analytics rows stay in the database");
            return;
        }
        if (upload_.IsRunning()) {
            // The running upload goes round once more when it ends, so these rows go too.
            uploadAgain_ = true;
            return;
        }
        upload_ = StartRoutine(UploadRoutine());
    });
}

// Fills one page table by table from a shared budget: with a limit of 10000, 3 sessions and 3
// device rows leave 9994 for the remaining tables. Open records are held back since their
// durations are still to come, along with the device row, likes and samples that refer to them.
AnalyticsDataClassesWrapper ExperiencesAnalyticsModule::CollectPage(Sql::Database& db, Cursors& c,
                                                                    std::size_t limit) const {
    auto open = [](bool isOpen, std::int64_t id) { return isOpen ? std::optional<std::int64_t>(id) : std::nullopt; };
    const bool session = currentSession.has_value(), experience = currentExperience.has_value(),
               videoSet = currentVideoSet.has_value();
    AnalyticsDataClassesWrapper page;
    std::size_t budget = limit;
    page.Session = PageOf<Session>(db, c.session, budget, "id", open(session, session ? currentSession->id : 0));
    page.DeviceInfo =
        PageOf<DeviceInfo>(db, c.device, budget, "sessionId", open(session, session ? currentSession->id : 0));
    page.ExperienceSeen = PageOf<ExperienceSeen>(db, c.experienceSeen, budget, "id",
                                                 open(experience, experience ? currentExperience->id : 0));
    page.VideoSetSeen =
        PageOf<VideoSetSeen>(db, c.videoSetSeen, budget, "id", open(videoSet, videoSet ? currentVideoSet->id : 0));
    page.LikedExperienceVideoSet = PageOf<LikedExperienceVideoSet>(db, c.liked, budget, "videoSetId",
                                                                   open(videoSet, videoSet ? currentVideoSet->id : 0));
    page.VideoSetHeatmapData = PageOf<VideoSetHeatmapData>(db, c.heatmap, budget, "videoSetId",
                                                           open(videoSet, videoSet ? currentVideoSet->id : 0));
    // The aggregates of open viewings are held back as well, because closing a viewing reads its
    // aggregate by id and needs the row to be there.
    page.Experience = PageOf<Experience>(db, c.experience, budget, "id",
                                         open(experience, experience ? currentExperience->experienceId : 0));
    page.VideoSet =
        PageOf<VideoSet>(db, c.videoSet, budget, "id", open(videoSet, videoSet ? currentVideoSet->videoSetId : 0));
    return page;
}

// Plain rows are deleted by id, so rows stored after the page was read stay. The two aggregate
// tables go through SettleAggregates, and an aggregate that is reduced and not deleted does not
// count in the result.
std::size_t ExperiencesAnalyticsModule::DeleteAccepted(Sql::Database& db, const AnalyticsDataClassesWrapper& sent) {
    Sql::Transaction transaction(db);
    std::size_t deleted = DeleteRows(db, sent.DeviceInfo);
    deleted += DeleteRows(db, sent.Session);
    deleted += DeleteRows(db, sent.ExperienceSeen);
    deleted += SettleAggregates(db, sent.Experience);
    deleted += DeleteRows(db, sent.VideoSetSeen);
    deleted += DeleteRows(db, sent.LikedExperienceVideoSet);
    deleted += DeleteRows(db, sent.VideoSetHeatmapData);
    deleted += SettleAggregates(db, sent.VideoSet);
    transaction.Commit();
    return deleted;
}

// Sends page after page until one falls short of uploadPageRows. With a limit of 10000, 25000 rows
// go as 10000, 10000 and 5000; exactly 20000 need a third, empty page to find the end, and that
// one is not sent.
Routine ExperiencesAnalyticsModule::UploadRoutine() {
    const std::string url = AnalyticsEndpointURL;
    const std::string shownUrl = Cache::UrlForLog(url);
    // Local to the run, so each new upload starts from the lowest ids and picks up what an earlier
    // failed one left behind.
    Cursors cursors;
    bool firstPage = true;
    while (true) {
        Sql::Database* db = checkSQLiteDbConnection();
        if (db == nullptr) {
            Log::Warning("tried to send Analytics data to cloud but failed to get SQLite connection.");
            co_return;
        }
        AnalyticsDataClassesWrapper page;
        std::string body;
        try {
            FlushHeadSamples();
            CreateTables(*db);
            page = CollectPage(*db, cursors, uploadPageRows);
            body = IO::Json::Write(page, IO::JsonStyle::Compact);
        } catch (const std::exception& e) {
            StatusTextView::LogException(e);
            co_return;
        }
        const std::size_t rows = page.RowCount();
        // After the first page, an empty one has nothing to say; a first one is sent even empty.
        if (rows == 0 && !firstPage) {
            if (!std::exchange(uploadAgain_, false))
                co_return;
            // The extra round starts from zero because records closed since then may have ids
            // below the cursors. firstPage stays false, so a round that finds no rows sends no
            // body.
            cursors = {};
            continue;
        }
        firstPage = false;
        // The body holds e-mails and device identifiers: only its size reaches the log.
        Log::Info("Sending out data to url " + shownUrl + "\nwith " + std::to_string(rows) + " rows in " +
                  std::to_string(body.size()) + " bytes");
        auto request = IO::HttpRequest::Put(url, std::move(body), "application/json");
        request->SetTimeouts(uploadConnectTimeOut, uploadNoDataTimeOut);
        request->Send();
        co_await request->Wait();
        // A network error counts as code 0, so the one test against 200 covers both kinds of
        // failure, and the rows stay stored for a later upload.
        const long code = request->NetworkError() ? 0 : request->ResponseCode();
        Log::Info("ResponceCode for sending analytics data to cloud is :" + std::to_string(code));
        if (code != 200) {
            Log::Warning("we got response code from cloud server" + std::to_string(code));
            uploadAgain_ = false;
            co_return;
        }
        // The connection of before the wait may be gone: the manager is asked again.
        db = checkSQLiteDbConnection();
        if (db == nullptr)
            co_return;
        try {
            const std::size_t deleted = DeleteAccepted(*db, page);
            rowsAccepted_ += deleted;
            Log::Info("Analytics upload accepted: " + std::to_string(deleted) + " rows deleted");
        } catch (const std::exception& e) {
            StatusTextView::LogException(e);
            co_return;
        }
        if (rows < uploadPageRows) {
            if (!std::exchange(uploadAgain_, false))
                co_return;
            cursors = {};
        }
    }
}

// The order matters: sampling stops while currentVideoSet is still set, then the viewings and the
// session close and get their durations, and the upload comes last. Started earlier, it could find
// those records open and leave them out.
void ExperiencesAnalyticsModule::ResetAnalytics() {
    constexpr const char* kMessage = "Exception caught when invoking ResetAnalytics in ExperiencesAnalyticsModule";
    // Each step runs even when the one before failed, so a failed close never keeps the
    // upload from starting.
    Guarded(kMessage, [&] {
        if (IsSampling())
            StopVideoSetHeatmapDataCollection();
    });
    Guarded(kMessage, [&] { closeCurrentVideoSetSeen(); });
    Guarded(kMessage, [&] { closeCurrentExperience(); });
    Guarded(kMessage, [&] { closeSession(); });
    Guarded(kMessage, [&] { TrySendingDataToCloud(); });
}

}  // namespace Lumo::CustomAnalytics
