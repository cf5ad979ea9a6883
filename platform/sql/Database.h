// Database: one open SQLite file, with the statements prepared on it kept for reuse.
//
// Every connection runs in WAL mode with synchronous=NORMAL and a busy timeout, so an insert
// outside a transaction costs tens of microseconds and a crash loses at most the transactions
// of the last moments, never the file. Statements are prepared once per SQL text and reused;
// values only ever travel as bound parameters, so the SQL text is always code's own.
//
//     auto db = Sql::Database::Open(path);
//     Sql::Query q = db->Prepare("insert into \"T\" (\"a\") values (?)");
//     q.Bind(1, 42);
//     q.Run();
//
// Failures raise SqlError with SQLite's message; the database stays usable.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Lumo::Sql {

class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database;

// One use of a prepared statement. It is reset and its bindings cleared when the Query goes,
// so the statement is ready for the next use and holds no read lock in between. A statement is
// used by one Query at a time.
class Query {
public:
    Query(Query&& other) noexcept;
    Query& operator=(Query&&) = delete;
    Query(const Query&) = delete;
    ~Query();

    // Parameters count from 1.
    void Bind(int index, std::int64_t value);
    void Bind(int index, double value);
    void Bind(int index, std::string_view text);

    // Advances to the next row; false once there is none.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    // Columns of the current row, counting from 0.
    std::int64_t Int(int column) const;
    double Double(int column) const;
    std::string Text(int column) const;

private:
    friend class Database;
    Query(Database& db, sqlite3_stmt* statement, bool* inUse);

    Database* db_;
    sqlite3_stmt* statement_;
    bool* inUse_;
};

class Database {
public:
    // Opens the file read-write, creating it when missing. Raises SqlError when it can't.
    static std::unique_ptr<Database> Open(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Path() const { return path_; }

    // Runs SQL text that takes no values (pragmas, schema, transaction control).
    void Exec(const std::string& sql);
    // The statement for this text, prepared on first use and kept.
    Query Prepare(const std::string& sql);
    // The rowid the last insert on this connection gave.
    std::int64_t LastInsertId() const;
    // Rows changed by the last statement.
    int Changes() const;

    // Raises SqlError: what failed, then SQLite's own message for this connection.
    [[noreturn]] void Fail(const std::string& what) const;

private:
    explicit Database(std::string path);

    struct Prepared {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };

    std::string path_;
    sqlite3* handle_ = nullptr;
    // By SQL text; std::map keeps each entry's address, which its Query points at.
    std::map<std::string, Prepared, std::less<>> statements_;
};

// A write transaction for as long as it lives: committed by Commit(), rolled back otherwise
// (also when an exception leaves the scope).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace Lumo::Sql
