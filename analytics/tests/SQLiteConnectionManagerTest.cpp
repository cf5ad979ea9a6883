/*
 * Checks how the manager opens, closes and reopens the analytics database as its component is
 * enabled, disabled or replaced, and what it logs on the way. The manager opens the file when it
 * wakes, and getConnection opens it again if it is closed, so callers need not track that state. A
 * test that wants another folder sets the path before it adds the manager.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "analytics/AnalyticsRecords.h"
#include "analytics/SQLiteConnectionManager.h"
#include "analytics/tests/AnalyticsTestSupport.h"
#include "platform/core/LogCapture.h"

namespace Lumo::Testing {
namespace {

using CustomAnalytics::Session;
using CustomAnalytics::SQLiteConnectionManager;

class SQLiteConnectionManagerTest : public ::testing::Test, public AnalyticsFixture {
protected:
    // The object is inactive while the component is added, so the manager wakes in the last step
    // and not halfway through the set-up.
    SQLiteConnectionManager& AddManager() {
        SceneObject& o = engine.CreateObject("SQLiteConnectionManager");
        o.SetActive(false);
        auto& m = o.AddComponent<SQLiteConnectionManager>();
        o.SetActive(true);
        return m;
    }
    std::string DbPath() const { return dir.Str() + "/analytics.db"; }
};

TEST_F(SQLiteConnectionManagerTest, FirstStartCreatesTheFileAndSaysSoASecondOnlyNamesThePath) {
    {
        Log::LogCapture log;
        SQLiteConnectionManager& m = AddManager();
        EXPECT_TRUE(m._connectionIsOpen);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Database not in Persistent path", "Database written",
                                                             "Final SQLite Path: " + DbPath()}));
        EXPECT_TRUE(std::filesystem::exists(DbPath()));
        {
            Sql::Query q = m.getConnection()->Prepare("select count(*) from sqlite_master where type = 'table'");
            ASSERT_TRUE(q.Step());
            EXPECT_EQ(q.Int(0), 0) << "the tables are the recorder's to make";
        }
        // Destroying has taken effect after the next frame; the file is then on disk and no
        // manager lives, which is the state of a second start.
        m.gameObject().Destroy();
        engine.RunFrames(1);
    }
    Log::LogCapture log;
    AddManager();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Final SQLite Path: " + DbPath()});
}

TEST_F(SQLiteConnectionManagerTest, TheLastOfTwoManagersServesAndTheFirstGoes) {
    SQLiteConnectionManager& first = AddManager();
    // A Ref turns false once its object is destroyed, whereas the plain reference could not tell.
    Ref<SceneObject> firstObject(&first.gameObject());
    SQLiteConnectionManager& second = AddManager();
    EXPECT_EQ(SQLiteConnectionManager::instance(), &second);
    engine.RunFrames(1);
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(SQLiteConnectionManager::instance(), &second);
    EXPECT_NE(second.getConnection(), nullptr);
}

TEST_F(SQLiteConnectionManagerTest, DisablingClosesAndReenablingReopensTheSameFileWithItsRows) {
    SQLiteConnectionManager& m = AddManager();
    Session s;
    s.email = "kept";
    Sql::Table<Session>::CreateIfMissing(*m.getConnection());
    Sql::Table<Session>::Insert(*m.getConnection(), s);
    m.SetEnabled(false);
    EXPECT_FALSE(m._connectionIsOpen);
    m.SetEnabled(true);
    EXPECT_TRUE(m._connectionIsOpen);
    EXPECT_EQ(Sql::Table<Session>::All(*m.getConnection()).at(0).email, "kept");
    m.SetEnabled(false);
    EXPECT_NE(m.getConnection(), nullptr) << "asking while closed reopens the file";
    EXPECT_TRUE(m._connectionIsOpen);
}

TEST_F(SQLiteConnectionManagerTest, AMissingPersistentFolderIsMade) {
    IO::Application::SetPersistentDataPath(dir.Str() + "/fresh/lumo");
    SQLiteConnectionManager& m = AddManager();
    EXPECT_TRUE(m._connectionIsOpen);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "fresh/lumo/analytics.db"));
}

TEST_F(SQLiteConnectionManagerTest, AFolderThatCannotHoldTheFileFailsUntilItCan) {
    // A plain file takes the folder's name, so the folder can neither be made nor hold a database,
    // whatever rights the test runs with.
    dir.Write("missing", "a file where the folder should be");
    IO::Application::SetPersistentDataPath(dir.Str() + "/missing");
    Log::LogCapture log;
    SQLiteConnectionManager& m = AddManager();
    EXPECT_FALSE(m._connectionIsOpen);
    EXPECT_FALSE(log.Messages(Log::Level::Error).empty()) << "the failed open on enable is logged by the engine";
    // On enabling, the error ends in the log, but a direct request throws it to the caller. The
    // failure does not stick: the next request after the folder is in place opens the file.
    EXPECT_THROW(m.getConnection(), Sql::SqlError);
    std::filesystem::remove(dir.Path() / "missing");
    std::filesystem::create_directories(dir.Path() / "missing");
    EXPECT_NE(m.getConnection(), nullptr);
    EXPECT_TRUE(m._connectionIsOpen);
}

}  // namespace
}  // namespace Lumo::Testing
