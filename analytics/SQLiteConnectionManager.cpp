#include "analytics/SQLiteConnectionManager.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/io/Application.h"

namespace Lumo::CustomAnalytics {

void SQLiteConnectionManager::Awake() {
    // The newcomer serves; the manager before it goes with its object (its OnDisable closes its
    // connection at the end of the frame).
    SQLiteConnectionManager* earlier = instance();
    if (earlier != nullptr && earlier != this)
        earlier->gameObject().Destroy();
    ClaimInstance();
}

void SQLiteConnectionManager::OnEnable() {
    StartDBConnection(_DatabaseName);
}

void SQLiteConnectionManager::OnDisable() {
    CloseConnection();
}

Sql::Database* SQLiteConnectionManager::getConnection() {
    if (!_connectionIsOpen)
        StartDBConnection(_DatabaseName);
    return _connection.get();
}

void SQLiteConnectionManager::ConnectToDB() {
    StartDBConnection(_DatabaseName);
}

void SQLiteConnectionManager::CloseConnection() {
    _connectionIsOpen = false;
    _connection.reset();
}

void SQLiteConnectionManager::StartDBConnection(const std::string& DatabaseName) {
    // Opening again closes the connection before, so no second handle on the file stays behind.
    CloseConnection();
    const std::string path = IO::Application::persistentDataPath() + "/" + DatabaseName;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        Log::Info("Database not in Persistent path");
        Log::Info("Database written");
        // On a fresh machine the persistent data folder itself may not exist yet.
        std::filesystem::create_directories(IO::Application::persistentDataPath(), error);
    }
    _connection = Sql::Database::Open(path);
    _connectionIsOpen = true;
    Log::Info("Final SQLite Path: " + path);
}

}  // namespace Lumo::CustomAnalytics
