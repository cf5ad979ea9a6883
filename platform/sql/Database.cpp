/*
 * Wraps an SQLite connection and turns its errors into SqlError. Prepare compiles an SQL text
 * once, caches the statement and lends it out as a Query, which is bound, stepped and read, and
 * gives the statement back when destroyed. A Query must therefore not outlive its Database.
 * Transaction brackets several statements and rolls back unless Commit succeeded. The connection
 * is opened without SQLite's mutex, so two threads must not use it at once.
 */
#include "platform/sql/Database.h"

#include <sqlite3.h>

#include <utility>

namespace Lumo::Sql {

namespace {

// Long enough for another connection's commit to finish, short enough that a stuck writer
// shows up as an error rather than a frozen frame loop.
constexpr int kBusyTimeoutMs = 2000;

}  // namespace

Query::Query(Database& db, sqlite3_stmt* statement, bool* inUse) : db_(&db), statement_(statement), inUse_(inUse) {
    *inUse_ = true;
}

// The source is left without a statement, so its destructor does nothing and the loan ends only
// once.
Query::Query(Query&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)), inUse_(std::exchange(other.inUse_, nullptr)) {}

Query::~Query() {
    if (statement_ == nullptr)
        return;
    // Reset ends a read left partway through its rows. It keeps bound values, so they are cleared
    // separately, or the next borrower would inherit them.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    *inUse_ = false;
}

void Query::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK)
        db_->Fail("Binding parameter " + std::to_string(index) + " failed");
}

void Query::Bind(int index, double value) {
    if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK)
        db_->Fail("Binding parameter " + std::to_string(index) + " failed");
}

void Query::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may die before Step.
    if (sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        db_->Fail("Binding parameter " + std::to_string(index) + " failed");
}

// True means a row is ready to read. After false, don't step again: SQLite would run the statement
// from the start.
bool Query::Step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    db_->Fail("Statement failed");
}

void Query::Run() {
    while (Step()) {
    }
}

std::int64_t Query::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double Query::Double(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string Query::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    // SQL NULL comes back as an empty string, just like empty text.
    if (text == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

Database::Database(std::string path) : path_(std::move(path)) {}

std::unique_ptr<Database> Database::Open(const std::string& path) {
    std::unique_ptr<Database> db(new Database(path));
    const int rc = sqlite3_open_v2(path.c_str(), &db->handle_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle; db closes it during unwinding, so the
        // message is copied first.
        const std::string message = db->handle_ ? sqlite3_errmsg(db->handle_) : sqlite3_errstr(rc);
        throw SqlError("Could not open database " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db->handle_, 1);
    sqlite3_busy_timeout(db->handle_, kBusyTimeoutMs);
    // The journal mode answers with a row; a file that is not a database fails here.
    db->Exec("pragma journal_mode=WAL");
    db->Exec("pragma synchronous=NORMAL");
    return db;
}

Database::~Database() {
    for (auto& [sql, prepared] : statements_) sqlite3_finalize(prepared.statement);
    sqlite3_close_v2(handle_);
}

void Database::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(handle_);
        sqlite3_free(error);
        throw SqlError("SQL failed on " + path_ + ": " + message);
    }
}

Query Database::Prepare(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(handle_, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
            Fail("Preparing \"" + sql + "\" failed");
        // Reached only on success, so a text that fails to compile is never cached.
        found = statements_.emplace(sql, Prepared{statement, false}).first;
    }
    // One text has one statement: preparing it again while looping over its rows would disturb
    // that loop.
    if (found->second.inUse)
        throw SqlError("Statement \"" + sql + "\" is already in use");
    return Query(*this, found->second.statement, &found->second.inUse);
}

std::int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(handle_);
}

int Database::Changes() const {
    return sqlite3_changes(handle_);
}

void Database::Fail(const std::string& what) const {
    throw SqlError(what + " on " + path_ + ": " + sqlite3_errmsg(handle_));
}

Transaction::Transaction(Database& db) : db_(db) {
    // Takes the write lock up front, so waiting for another writer happens here and not midway
    // through the work.
    db_.Exec("begin immediate");
}

Transaction::~Transaction() {
    if (done_)
        return;
    try {
        db_.Exec("rollback");
    } catch (const SqlError&) {
        // SQLite has already rolled the transaction back after the error that brought us here.
    }
}

void Transaction::Commit() {
    db_.Exec("commit");
    // Set only after the commit succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

}  // namespace Lumo::Sql
