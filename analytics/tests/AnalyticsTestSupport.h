// What the analytics tests share: a persistent data folder of their own, an engine on the
// virtual clock with the database manager and the recorder in it, and reading rows back.
#pragma once

#include <string>
#include <vector>

#include "analytics/ExperiencesAnalyticsModule.h"
#include "analytics/SQLiteConnectionManager.h"
#include "content/VideoSet.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"
#include "platform/sql/Table.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {

class AnalyticsFixture {
public:
    AnalyticsFixture() { IO::Application::SetPersistentDataPath(dir.Str()); }
    ~AnalyticsFixture() { IO::Application::Reset(); }

    // The manager and, below the head, the recorder; both awake and enabled.
    CustomAnalytics::ExperiencesAnalyticsModule& Build(bool withManager = true) {
        if (withManager) {
            SceneObject& db = engine.CreateObject("SQLiteConnectionManager");
            db.SetActive(false);
            manager = &db.AddComponent<CustomAnalytics::SQLiteConnectionManager>();
            db.SetActive(true);
        }
        head = &engine.CreateObject("Head");
        SceneObject& object = engine.CreateObject("ExperiencesAnalyticsModule");
        object.SetActive(false);
        module = &object.AddComponent<CustomAnalytics::ExperiencesAnalyticsModule>();
        module->UsersHead = head;
        module->appName = "LumoTest";
        module->deviceId = 7;
        module->defaultUserEmail = "default@example.org";
        module->defaultDeviceLocation = "Hall 1";
        object.SetActive(true);
        return *module;
    }

    Sql::Database& Db() { return *CustomAnalytics::SQLiteConnectionManager::instance()->getConnection(); }

    template <class T>
    std::vector<T> Rows() {
        if (module != nullptr)
            module->FlushHeadSamples();
        Sql::Table<T>::CreateIfMissing(Db());
        return Sql::Table<T>::All(Db());
    }

    static VideoSet Set(const std::string& name, const std::string& url) { return VideoSet(name, url); }

    TempDir dir;
    Engine engine;
    CustomAnalytics::SQLiteConnectionManager* manager = nullptr;
    CustomAnalytics::ExperiencesAnalyticsModule* module = nullptr;
    SceneObject* head = nullptr;
};

}  // namespace Lumo::Testing
