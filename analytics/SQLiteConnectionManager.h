// SQLiteConnectionManager: the scene component that opens the analytics database file in the
// persistent data folder and lends the open connection to the recorder.
//
// The manager owns the connection: it opens it when enabled and closes it when disabled. A
// borrower asks getConnection() each time it needs the database and keeps nothing across a
// frame, since a disable or a reopen ends the connection it was given. One manager per scene:
// a newer one takes over and destroys the object of the one before.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/sql/Database.h"

namespace Lumo::CustomAnalytics {

class SQLiteConnectionManager : public Component,
                                public Singleton<SQLiteConnectionManager, SingletonPolicy::LatestWins> {
public:
    // File name of the database, without folder.
    std::string _DatabaseName = "analytics.db";
    // True from a successful open until the component is disabled.
    bool _connectionIsOpen = false;

    // The open connection; opens the file first when it is closed. Raises Sql::SqlError when
    // the file can't be opened (the next call tries again).
    Sql::Database* getConnection();
    void ConnectToDB();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartDBConnection(const std::string& DatabaseName);
    void CloseConnection();

    std::unique_ptr<Sql::Database> _connection;
};

}  // namespace Lumo::CustomAnalytics
