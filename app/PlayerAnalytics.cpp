/*
 * Sets up the recording of viewing sessions: it creates a database object and a recorder, then
 * connects the recorder to the player scene's events. Loaded experiences, changes of video set and
 * the first internet connection reach it through callbacks, while sessions and likes come through
 * two free functions that find it by its global instance.
 */
#include "app/PlayerAnalytics.h"

#include <memory>

#include "analytics/ExperiencesAnalyticsModule.h"
#include "analytics/SQLiteConnectionManager.h"
#include "app/PlayerScene.h"
#include "delivery/DeliveryServices.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"

namespace Lumo::App {

using CustomAnalytics::ExperiencesAnalyticsModule;
using CustomAnalytics::SQLiteConnectionManager;

PlayerAnalytics BuildPlayerAnalytics(Engine& engine, const PlayerSettings& settings, const PlayerScene& scene) {
    PlayerAnalytics built;
    // With analytics off, nothing is created and the returned pointers stay unset.
    if (!settings.analyticsEnabled)
        return built;

    SceneObject& databaseObject = engine.CreateObject("SQLiteConnectionManager");
    // Both objects are inactive while their fields are filled, and the database is activated
    // before the recorder is created.
    databaseObject.SetActive(false);
    built.database = &databaseObject.AddComponent<SQLiteConnectionManager>();
    built.database->_DatabaseName = settings.analyticsDatabaseName;
    databaseObject.SetActive(true);

    SceneObject& recorderObject = engine.CreateObject("ExperiencesAnalyticsModule");
    recorderObject.SetActive(false);
    auto& recorder = recorderObject.AddComponent<ExperiencesAnalyticsModule>();
    recorder.deviceId = settings.analyticsDeviceId;
    recorder.appName = settings.analyticsAppName;
    recorder.defaultUserEmail = settings.analyticsDefaultUserEmail;
    recorder.defaultDeviceLocation = settings.analyticsDeviceLocation;
    recorder.heatmapDataCollectionInterval = settings.analyticsSampleInterval;
    recorder.AnalyticsEndpointURL = settings.analyticsUrl;
    recorder.UsersHead = scene.camera;
    recorder.device = CustomAnalytics::DescribeThisDevice(settings.applicationIdentifier);
    recorderObject.SetActive(true);
    built.recorder = &recorder;

    // The callbacks hold a checked reference, so an event that arrives after the recorder is gone
    // does nothing.
    Ref<ExperiencesAnalyticsModule> r(&recorder);
    if (scene.main)
        scene.main->onExperienceLoaded.Add([r](const std::string& name) {
            if (r) r->newExperienceLoaded(name);
        });
    if (scene.media)
        scene.media->onVideoSetChanged.Add([r](VideoSet& set) {
            if (!r)
                return;
            // The viewing that ends gets its seconds before the next one opens.
            r->closeCurrentVideoSetSeen();
            r->newVideoSetStarted(&set);
        });
    // Rows left by earlier runs (a quit cannot wait for its upload) go once the store answers.
    if (Cache::InternetWatcher* watcher = SceneInternetWatcher(scene)) {
        // Shared by copies of the callback, so only the first connection seen starts an upload
        // here; later reconnections do not.
        auto sent = std::make_shared<bool>(false);
        watcher->didConnectToInternet.Add([r, sent] {
            if (r && !*sent) {
                *sent = true;
                r->TrySendingDataToCloud();
            }
        });
    }
    if (settings.analyticsStartSessionOnLaunch)
        recorder.startNewSession("");
    return built;
}

void StartAnalyticsSession(const std::string& email) {
    // Does nothing when no recorder exists, so callers need not check whether analytics is
    // enabled.
    if (ExperiencesAnalyticsModule* recorder = ExperiencesAnalyticsModule::instance())
        recorder->startNewSession(email);
}

void RecordLikeOfPlayingSet() {
    if (ExperiencesAnalyticsModule* recorder = ExperiencesAnalyticsModule::instance())
        recorder->onCurrentVideoSetLiked();
}

}  // namespace Lumo::App
