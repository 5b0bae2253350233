// The SQLite connection; see sqlite_connection.hpp. The "##" scratch tables live in the
// connection's TEMP schema (the adapter puts them there); close() drops those still held before
// the engine connection is released, as the server drops a connection's global temporary tables.
#include "backends/sqlite/sqlite_connection.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

#include "backends/sqlite/procedures.hpp"
#include "backends/sqlite/script_runner.hpp"
#include "backends/sqlite/sqlite_error.hpp"
#include "backends/sqlite/statement.hpp"
#include "backends/sqlite/table_name.hpp"
#include "backends/sqlite/text_collation.hpp"
#include "vamrules/error.hpp"

namespace vamrules::sqlite {
namespace {

constexpr std::string_view kMemoryPath = ":memory:";

// SQLite waits up to this long for another process's write lock; 0 seconds means no limit.
int busyTimeoutMilliseconds(int seconds) {
    if (seconds == 0) return INT_MAX;
    return static_cast<int>(std::min<long long>(static_cast<long long>(seconds) * 1000, INT_MAX));
}

std::vector<Recordset> toRecordsets(std::vector<ResultSet>&& results) {
    std::vector<Recordset> recordsets;
    recordsets.reserve(results.size());
    for (ResultSet& result : results) {
        recordsets.push_back(Recordset::fromRows(std::move(result.fields), std::move(result.rows),
                                                 CursorType::ForwardOnly, LockType::ReadOnly));
    }
    return recordsets;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The engine connection to the file (or memory), prepared for the connection: extended result
// codes, the busy time-out, and for files WAL mode with synchronous=NORMAL.
sqlite3* openDatabase(const std::string& path, const ConnectionOptions& options, int commandTimeout) {
    const bool inMemory = path == kMemoryPath;
    if (path.empty()) throw Error(errc::kInvalidArgument, "No SQLite database file was named.", std::string(kBackendSource));
    std::error_code ignored;
    if (!inMemory && !options.create && !std::filesystem::exists(path, ignored)) {
        throw Error(errc::kInvalidArgument, "The database file '" + path + "' does not exist.", std::string(kBackendSource));
    }

    sqlite3* raw = nullptr;
    // A connection serves one thread at a time (see docs/host-guide.md), so SQLite's own lock
    // around every call on it is left out.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (options.create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        const std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw Error(rc, "Cannot open the database '" + path + "': " + message, std::string(kEngineSource));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyTimeoutMilliseconds(commandTimeout));  // before the first read
    if (!inMemory) {
        // Also the first read of the file: a file that is not a database fails here, not later.
        execSql(db.get(), "PRAGMA journal_mode=WAL");
        execSql(db.get(), "PRAGMA synchronous=NORMAL");
    }
    return db.release();
}

}  // namespace

std::shared_ptr<SqliteConnection> SqliteConnection::open(const std::string& path, const ConnectionOptions& options,
                                                         const ProcedureRegistry* procedures) {
    sqlite3* db = openDatabase(path, options, kDefaultCommandTimeout);
    return std::shared_ptr<SqliteConnection>(new SqliteConnection(db, path, procedures ? *procedures : referenceProcedures()));
}

SqliteConnection::SqliteConnection(sqlite3* db, std::string path, const ProcedureRegistry& procedures)
    : db_(db), path_(std::move(path)), procedures_(procedures) {
    try {
        makeRunner();
        rebuildTextIndexesIfOlder(db_);  // a file written by an earlier release, before it is read
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

void SqliteConnection::makeRunner() {
    runner_ = std::make_unique<ScriptRunner>(db_, [this](std::string_view name, Parameters& parameters) {
        return procedures_.call({handle(), *runner_}, name, parameters);
    });
}

SqliteConnection::~SqliteConnection() {
    try {
        close();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor must not throw; the engine frees all
    }
}

sqlite3* SqliteConnection::handle() const {
    if (!db_) {
        throw Error(errc::kClosed, "Operation is not allowed when the object is closed.", std::string(kBackendSource));
    }
    return db_;
}

std::vector<Recordset> SqliteConnection::execute(std::string_view tsql) {
    handle();
    return toRecordsets(runner_->run(tsql));
}

std::vector<Recordset> SqliteConnection::executeLifted(std::string_view tsql, const tsql::LiftedText& lifted) {
    handle();
    return toRecordsets(runner_->run(tsql, lifted));
}

Recordset SqliteConnection::openRecordset(std::string_view source, CursorType cursor, LockType lock) {
    handle();
    if (const std::optional<std::string> table = openedTableName(source)) return openTable(*table, cursor, lock);
    std::vector<ResultSet> results = runner_->run(source);
    if (results.empty()) return Recordset();  // a statement without rows gives a closed record set
    ResultSet& first = results.front();
    return Recordset::fromRows(std::move(first.fields), std::move(first.rows), cursor, lock);
}

// Every column of the table, with the primary key marked so that updateBatch can find the rows.
Recordset SqliteConnection::openTable(const std::string& table, CursorType cursor, LockType lock) {
    std::vector<ResultSet> results = runner_->run("SELECT * FROM [" + table + "]");
    ResultSet& rows = results.at(0);

    std::vector<std::string> keyColumns;
    Statement columns(db_, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0");
    columns.bind(1, table);
    while (columns.step()) keyColumns.push_back(columns.text(0));

    for (FieldDefinition& field : rows.fields) {
        if (field.baseTable.empty()) field.baseTable = table;
        field.key = std::any_of(keyColumns.begin(), keyColumns.end(),
                                [&field](const std::string& key) { return equalsNoCase(key, field.name); });
    }
    std::shared_ptr<Connection> writeBack;
    if (lock == LockType::BatchOptimistic) writeBack = shared_from_this();
    return Recordset::fromRows(std::move(rows.fields), std::move(rows.rows), cursor, lock, std::move(writeBack), table);
}

std::vector<Recordset> SqliteConnection::callProcedure(std::string_view name, Parameters& parameters) {
    return toRecordsets(procedures_.call({handle(), *runner_}, name, parameters));
}

void SqliteConnection::setCommandTimeout(int seconds) {
    if (seconds < 0) {
        throw Error(errc::kInvalidArgument, "The command time-out cannot be negative.", std::string(kBackendSource));
    }
    commandTimeout_ = seconds;
    if (db_) sqlite3_busy_timeout(db_, busyTimeoutMilliseconds(seconds));
}

// IMMEDIATE takes the write lock at once: a host transaction writes, and a deferred one could meet
// another writer half-way with no way out but failing.
void SqliteConnection::beginTransaction() { execSql(handle(), "BEGIN IMMEDIATE"); }
void SqliteConnection::commitTransaction() { execSql(handle(), "COMMIT"); }
void SqliteConnection::rollbackTransaction() { execSql(handle(), "ROLLBACK"); }
bool SqliteConnection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void SqliteConnection::savepoint(const std::string& name) { execSql(handle(), ("SAVEPOINT " + quoteIdentifier(name)).c_str()); }
void SqliteConnection::rollbackToSavepoint(const std::string& name) {
    execSql(handle(), ("ROLLBACK TO " + quoteIdentifier(name)).c_str());
}
void SqliteConnection::releaseSavepoint(const std::string& name) { execSql(handle(), ("RELEASE " + quoteIdentifier(name)).c_str()); }

void SqliteConnection::dropScratchTables() {
    std::vector<std::string> names;
    {
        Statement scratch(db_, "SELECT name FROM temp.sqlite_master WHERE type = 'table' AND substr(name, 1, 2) = '##'");
        while (scratch.step()) names.push_back(scratch.text(0));
    }
    for (const std::string& name : names) execSql(db_, ("DROP TABLE temp." + quoteIdentifier(name)).c_str());
}

// Closing twice is harmless. A host transaction still open is rolled back by the engine.
void SqliteConnection::close() {
    if (!db_) return;
    try {
        dropScratchTables();
    } catch (const Error&) {  // NOLINT(bugprone-empty-catch): the TEMP schema goes with the connection anyway
    }
    runner_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// A file never goes away under an embedded engine; reconnecting reopens it (an in-memory database
// starts empty). The file must still exist.
void SqliteConnection::reconnect() {
    close();
    db_ = openDatabase(path_, {}, commandTimeout_);
    try {
        makeRunner();
        rebuildTextIndexesIfOlder(db_);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

}  // namespace vamrules::sqlite
