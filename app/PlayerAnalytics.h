// The analytics part of the player scene: the database manager and the recorder, wired to the
// main controller's experience-loaded event, the video controller's set changes and the
// internet watcher, with the viewer's camera as the head that is sampled.
//
// Sessions: the player scene's start screen calls StartAnalyticsSession(email) when a session
// starts, and the scene then builds the recorder with analyticsStartSessionOnLaunch off; the
// scene sets `recorder->guestEmail` to the user holder's guest address.
#pragma once

#include <string>

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo::CustomAnalytics {
class ExperiencesAnalyticsModule;
class SQLiteConnectionManager;
}  // namespace Lumo::CustomAnalytics

namespace Lumo::App {

struct PlayerScene;

struct PlayerAnalytics {
    CustomAnalytics::SQLiteConnectionManager* database = nullptr;
    CustomAnalytics::ExperiencesAnalyticsModule* recorder = nullptr;
};

// Adds the two components when analytics are enabled; otherwise adds nothing.
PlayerAnalytics BuildPlayerAnalytics(Engine& engine, const PlayerSettings& settings, const PlayerScene& scene);

// Opens a new session with the viewer's e-mail (empty: the guest's or the default one), when
// the scene has a recorder.
void StartAnalyticsSession(const std::string& email);
// Records a like of the set now playing, when the scene has a recorder.
void RecordLikeOfPlayingSet();

}  // namespace Lumo::App
