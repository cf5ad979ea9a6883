/*
 * Checks the record mapping and the connection beneath it against real SQLite files, from the
 * generated schema through to a writer process killed while inserting. Tests that need a file open
 * it under the fixture's own temporary folder, and some reopen it to see what lasted. Row is the
 * sample record: its one Visit list drives the table's columns, the bound values and the JSON
 * form.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/io/Json.h"
#include "platform/sql/Database.h"
#include "platform/sql/Table.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Sql {
namespace {

// Its fields cover the three column types, with integers and a float narrower than the 64-bit
// values SQLite hands back. The defaulted comparison lets a test check a whole row after a round
// trip.
struct Row {
    static constexpr const char* kTableName = "Row";
    std::int32_t id = 0;
    std::string name;
    float minutes = 0;
    std::int16_t angle = 0;
    bool operator==(const Row&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_name", name);
        v("_minutes", minutes);
        v("_angle", angle);
    }
};

using Rows = Table<Row>;

// The create statement as SQLite stores it in its own schema table, or an empty string when
// nothing has that name.
std::string SchemaText(Database& db, const std::string& table) {
    Query q = db.Prepare("select sql from sqlite_master where name = ?");
    q.Bind(1, std::string_view(table));
    return q.Step() ? q.Text(0) : std::string();
}

class TableTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the path is stable within one test, which
    // lets it reopen its file, while no rows pass from one test to another.
    std::string DbPath() const { return dir.Str() + "/rows.db"; }
    Testing::TempDir dir;
};

TEST_F(TableTest, SchemaComesFromTheFieldList) {
    auto db = Database::Open(DbPath());
    Rows::CreateIfMissing(*db);
    Rows::CreateIfMissing(*db);  // a second time changes nothing
    // SQLite stores the text with a normalized "CREATE TABLE" opening and without "if not exists",
    // hence the capitals here; the rest stays as SchemaOf wrote it.
    EXPECT_EQ(SchemaText(*db, "Row"),
              "CREATE TABLE \"Row\" (\"id\" integer primary key autoincrement, \"name\" varchar, \"minutes\" float, "
              "\"angle\" integer)");
    Query mode = db->Prepare("pragma journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Text(0), "wal");
}

TEST_F(TableTest, InsertUpdateGetFindAndDelete) {
    auto db = Database::Open(DbPath());
    Rows::CreateIfMissing(*db);
    // 1.5 and 0.25 are exact in binary, so the float, widened to double for storage and narrowed
    // again on reading, compares equal.
    Row a{.id = 0, .name = "a", .minutes = 1.5f, .angle = -180};
    Row b{.id = 0, .name = "b", .minutes = 0.25f, .angle = 360};
    Rows::Insert(*db, a);
    Rows::Insert(*db, b);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(Rows::Get(*db, 2), b);

    b.minutes = 3;
    Rows::Update(*db, b);
    EXPECT_EQ(Rows::Get(*db, 2).minutes, 3.0f);
    EXPECT_EQ(Rows::Get(*db, 1), a) << "an update touches only its own row";

    EXPECT_EQ(Rows::First(*db, {{"name", std::string("b")}}), b);
    EXPECT_EQ(Rows::First(*db, {{"name", std::string("c")}}), std::nullopt);
    // Besides equality, the two other operators are tried: id <> 1 leaves only b, while id > 0
    // matches both rows and the limit of 1 keeps the lower id.
    EXPECT_EQ(Rows::Where(*db, {{"id", std::int64_t{1}, Condition::Op::NotEqual}}), std::vector<Row>{b});
    EXPECT_EQ(Rows::Where(*db, {{"id", std::int64_t{0}, Condition::Op::Greater}}, 1), std::vector<Row>{a});
    EXPECT_EQ(Rows::All(*db), (std::vector<Row>{a, b}));

    EXPECT_TRUE(Rows::Delete(*db, 1));
    // The row is already gone, so the statement changes no rows and Delete returns false.
    EXPECT_FALSE(Rows::Delete(*db, 1));
    EXPECT_THROW(Rows::Get(*db, 1), SqlError);
}

TEST_F(TableTest, IdsAreNeverReusedAcrossDeletesAndRestarts) {
    {
        // The inner scope closes this connection, so the next Open has only the file to go by.
        auto db = Database::Open(DbPath());
        Rows::CreateIfMissing(*db);
        for (int i = 0; i < 3; ++i) {
            Row r{.id = 0, .name = "r" + std::to_string(i)};
            Rows::Insert(*db, r);
        }
        // The highest ids must be the ones deleted. Only row 1 is left, and a plain integer
        // primary key would hand out 2 next; autoincrement remembers 3 as the highest ever used,
        // so the next id is 4.
        EXPECT_TRUE(Rows::Delete(*db, 3));
        EXPECT_TRUE(Rows::Delete(*db, 2));
    }
    auto db = Database::Open(DbPath());
    Row r{.id = 0, .name = "after restart"};
    Rows::Insert(*db, r);
    EXPECT_EQ(r.id, 4);
    EXPECT_EQ(Rows::All(*db).size(), 2u) << "rows survive the restart";
}

TEST_F(TableTest, ValuesAreBoundNeverSpliced) {
    auto db = Database::Open(DbPath());
    Rows::CreateIfMissing(*db);
    // Holds both kinds of quote and a comment mark, so it would break out of a literal if it were
    // pasted into the SQL text.
    const std::string hostile = "x'); drop table \"Row\"; --\"";
    Row r{.id = 0, .name = hostile};
    Rows::Insert(*db, r);
    EXPECT_EQ(Rows::First(*db, {{"name", hostile}})->name, hostile);
    EXPECT_EQ(Rows::All(*db).size(), 1u);
    // Schema::Has finds no column of that name, so SelectWhere throws before anything is prepared.
    EXPECT_THROW(Rows::Where(*db, {{"name\" = 1 or \"1", std::int64_t{1}}}), SqlError)
        << "only the record's own columns reach the SQL text";
}

TEST_F(TableTest, OneFieldListServesTheJsonFormToo) {
    // The JSON keys keep the leading underscore that ColumnName strips for the columns.
    Row r{.id = 7, .name = "n", .minutes = 0.5f, .angle = 12};
    EXPECT_EQ(IO::Json::Write(r, IO::JsonStyle::Compact), R"({"_id":7,"_name":"n","_minutes":0.5,"_angle":12})");
}

TEST_F(TableTest, AStatementIsUsedByOneQueryAtATime) {
    auto db = Database::Open(DbPath());
    Rows::CreateIfMissing(*db);
    // Holds its statement for as long as it lives, even though it never steps. The same text is
    // therefore refused, while a different text has a statement of its own.
    Query outer = db->Prepare("select 1");
    EXPECT_THROW(db->Prepare("select 1"), SqlError);
    Query other = db->Prepare("select 2");
    ASSERT_TRUE(other.Step());
    EXPECT_EQ(other.Int(0), 2);
}

TEST_F(TableTest, FilesThatCannotBeOpenedAreErrors) {
    // SQLite creates a missing file but not the folders above it.
    EXPECT_THROW(Database::Open(dir.Str() + "/no/such/folder/x.db"), SqlError);
    const std::string notADatabase = dir.Write("text.db", std::string(4096, 'x'));
    EXPECT_THROW(Database::Open(notADatabase), SqlError);
    EXPECT_EQ(std::filesystem::file_size(notADatabase), 4096u) << "a file that is no database is left as it was";
}

TEST_F(TableTest, AFailedTransactionLeavesNothing) {
    auto db = Database::Open(DbPath());
    Rows::CreateIfMissing(*db);
    try {
        Transaction t(*db);
        Row r{.id = 0, .name = "lost"};
        Rows::Insert(*db, r);
        // Unwinding destroys t before the catch is entered, and without a Commit that rolls the
        // insert back.
        throw SqlError("stop");
    } catch (const SqlError&) {
    }
    EXPECT_TRUE(Rows::All(*db).empty());
    {
        Transaction t(*db);
        Row r{.id = 0, .name = "kept"};
        Rows::Insert(*db, r);
        t.Commit();
    }
    EXPECT_EQ(Rows::All(*db).size(), 1u);
}

// A child that inserts row after row, telling the parent each id once its insert has
// committed, is killed in the middle of the loop: the file must pass SQLite's integrity check
// and hold every row the child had reported.
TEST_F(TableTest, AKilledWriterLeavesASoundFileWithEveryCommittedRow) {
    {
        // Closed again before the fork, because an SQLite connection must not be carried into a
        // child process; parent and child each open their own.
        auto db = Database::Open(DbPath());
        Rows::CreateIfMissing(*db);
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        try {
            auto db = Database::Open(DbPath());
            for (std::int32_t i = 0;; ++i) {
                // Names run from 'a' to 'z' and start over at i = 26; 200 characters a row make
                // the file grow steadily.
                Row r{.id = 0, .name = std::string(200, static_cast<char>('a' + i % 26)), .minutes = static_cast<float>(i)};
                Rows::Insert(*db, r);
                // Sent only after Insert returns. No Transaction is open, so each insert commits
                // by itself and an id in the pipe stands for a committed row. Four bytes are
                // written to a pipe in one piece, so the parent never reads half an id.
                if (write(fds[1], &r.id, sizeof r.id) != static_cast<ssize_t>(sizeof r.id))
                    _exit(3);
            }
        } catch (...) {
            // _exit skips destructors and exit handlers, so the child neither removes the shared
            // temporary folder nor carries on as a second test run.
            _exit(2);
        }
    }
    // Without this the parent would itself keep the write end open, and the reads after the
    // child's death would wait forever instead of meeting end of file.
    close(fds[1]);
    std::vector<std::int32_t> committed;
    std::int32_t id = 0;
    while (committed.size() < 2000 && read(fds[0], &id, sizeof id) == static_cast<ssize_t>(sizeof id))
        committed.push_back(id);
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped nothing more can enter the pipe, so the loop below collects the ids
    // still buffered there and then stops.
    waitpid(child, &status, 0);
    while (read(fds[0], &id, sizeof id) == static_cast<ssize_t>(sizeof id)) committed.push_back(id);
    close(fds[0]);
    // A child that left through _exit(2) or _exit(3) fails here, since it ended by itself.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child must still be writing when it is killed";
    ASSERT_GE(committed.size(), 2000u);

    auto db = Database::Open(DbPath());
    Query check = db->Prepare("pragma integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.Text(0), "ok");
    const std::vector<Row> rows = Rows::All(*db);
    // There may be more rows than ids: the kill can fall between an insert and the write that
    // reports it.
    ASSERT_GE(rows.size(), committed.size());
    // Both lists are in id order and start with the first insert, so they match position by
    // position.
    for (std::size_t i = 0; i < committed.size(); ++i) EXPECT_EQ(rows[i].id, committed[i]);
}

}  // namespace
}  // namespace Lumo::Sql
