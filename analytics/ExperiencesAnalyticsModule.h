// ExperiencesAnalyticsModule: the recorder. It fills the analytics database while the viewer
// uses the player — sessions, experience and video-set viewings with their durations, the two
// aggregates per experience and per video, likes, and a head-direction sample every
// `heatmapDataCollectionInterval` seconds of real time — and uploads the stored rows to the
// analytics server in PUTs of one JSON body each, deleting them once the server answered 200.
//
// It keeps at most one open record per level (session, experience viewing, video-set viewing);
// an open record is inserted when it starts and updated with its duration when it closes.
// Nothing an operation does lets an error reach its caller: errors are logged and the state
// stays as it was at the error. The connection is asked of the SQLiteConnectionManager each
// time it is needed and never kept, so a manager that closes or reopens the file never leaves
// the recorder holding a dead connection. Head samples alone go through a HeadSampleWriter with
// a connection of its own to the manager's file, so taking one costs the frame no commit; the
// writer is flushed before an upload reads the rows and when sampling stops.
//
// Uploads: at most one runs at a time (a request meanwhile runs again right after it). Each PUT
// carries at most `uploadPageRows` rows, so the body stays bounded however long the device was
// offline; the page's rows are deleted in one transaction after its 200, before the next page
// is sent, so a crash between an answer and its deletes re-sends at most that page. An
// aggregate that grew while its page was on the way keeps the growth: what was sent is
// subtracted instead of the row being deleted.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analytics/AnalyticsDataClassesWrapper.h"
#include "analytics/AnalyticsRecords.h"
#include "analytics/DeviceDescription.h"
#include "analytics/HeadSampleWriter.h"
#include "platform/core/Math.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo {
class VideoSet;
namespace Sql {
class Database;
}
}  // namespace Lumo

namespace Lumo::CustomAnalytics {

// Rows per upload body; a page of head samples is about 0.9 MB of JSON.
inline constexpr std::size_t kUploadPageRows = 10000;
// What an experience viewing without a name is recorded as.
inline constexpr const char* kNoExperienceName = "!NoExperienceNameGiven!";

class ExperiencesAnalyticsModule : public Component,
                                   public Singleton<ExperiencesAnalyticsModule, SingletonPolicy::LatestWins> {
public:
    // Settings.
    std::int32_t deviceId = 0;
    std::string appName;
    std::string defaultUserEmail;
    std::string defaultDeviceLocation;
    int startNewSessionRestartsLimit = 5;
    int newExperienceLoaded_RestartsLimit = 5;
    float heatmapDataCollectionInterval = 0.5f;
    // The viewer's head (the VR camera).
    Ref<SceneObject> UsersHead;
    // Where uploads go; empty: the rows are recorded and kept.
    std::string AnalyticsEndpointURL;
    std::size_t uploadPageRows = kUploadPageRows;
    // Seconds an upload may take to connect, and may wait for a byte of the answer.
    double uploadConnectTimeOut = 10;
    double uploadNoDataTimeOut = 30;
    // The e-mail of the guest the user holder knows, when there is a user holder; unset or empty
    // when there is none.
    std::function<std::string()> guestEmail;
    // What DeviceInfo rows say about this machine.
    DeviceDescription device;
    std::string graphicsDeviceName;
    // The wall clock the time stamps are read from; durations come from the engine's real time.
    std::function<std::chrono::system_clock::time_point()> utcNow = [] { return std::chrono::system_clock::now(); };

    // The open records, for the scene and tests to read.
    std::optional<Session> currentSession;
    std::optional<ExperienceSeen> currentExperience;
    std::optional<VideoSetSeen> currentVideoSet;
    int startNewSessionRestartsCounter = 0;
    int newExperienceLoaded_RestartsCounter = 0;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    void startNewSession(const std::string& UserEmail);
    void closeSession();
    void newExperienceLoaded(const std::string& experienceName);
    // Null logs the error and records nothing.
    void newVideoSetStarted(const Lumo::VideoSet* newVideoSet);
    void closeCurrentVideoSetSeen();
    void onCurrentVideoSetLiked();
    void StartVideoSetHeatmapDataCollection();
    void StopVideoSetHeatmapDataCollection();
    void TrySendingDataToCloud();
    void ResetAnalytics();

    bool IsSampling() const { return sampling_.IsRunning(); }
    // Waits until every head sample taken so far is in the database (they are stored by a
    // thread of their own).
    void FlushHeadSamples();
    bool UploadInProgress() const { return upload_.IsRunning(); }
    // Rows deleted after accepted uploads, over the component's life.
    std::size_t RowsAccepted() const { return rowsAccepted_; }

    // The rows of one upload page: every table's rows after the cursors, without those of the
    // open records, at most `limit` in all. Public for the benchmarks.
    struct Cursors {
        std::int64_t session = 0, device = 0, experienceSeen = 0, videoSetSeen = 0, liked = 0, heatmap = 0,
                     experience = 0, videoSet = 0;
    };
    AnalyticsDataClassesWrapper CollectPage(Sql::Database& db, Cursors& cursors, std::size_t limit) const;
    // Deletes, in one transaction, the rows of an accepted page; returns how many went.
    static std::size_t DeleteAccepted(Sql::Database& db, const AnalyticsDataClassesWrapper& sent);

private:
    // checkSQLiteDbConnection: the manager's connection, or null (logged).
    Sql::Database* checkSQLiteDbConnection();
    void closeCurrentExperience();
    void StartSessionNow(const std::string& email, Sql::Database& db);
    void RetryNewExperienceLoaded(const std::string& name, const std::string& reason);
    Quaternion HeadRotation() const;
    void RecordHeadSample(Sql::Database& db);
    Routine HeatMapDataCollector();
    Routine UploadRoutine();
    double Now() const;

    double sessionStartTime = 0;
    std::string inputedUserEmail;
    double experienceSeenStartTime = 0;
    std::string newExperienceLoaded_experienceName;
    double currentVideoSetWatchStartTime = 0;
    Vector3 usersHeadRotation;
    int horizontalRotation = 0;
    int verticalRotation = 0;
    Quaternion itemRotation = Quaternion::Identity();
    Quaternion previousRotation = Quaternion::Identity();
    RoutineHandle sampling_;
    // Made for the manager's file on the first sample; made again when the manager's file changes.
    std::unique_ptr<HeadSampleWriter> headSamples_;
    RoutineHandle upload_;
    bool uploadAgain_ = false;
    std::size_t rowsAccepted_ = 0;
};

// Rounds to the nearest whole degree, halves to even (359.5 gives 360, 0.5 gives 0, 1.5 gives 2).
int RoundDegrees(float degrees);

}  // namespace Lumo::CustomAnalytics
