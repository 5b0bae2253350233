// The connection to a SQLite database: the embedded engine of demos, tests and small sites. T-SQL
// text runs through the ScriptRunner (the adapter prints it for SQLite); procedures are the C++
// routines of a ProcedureRegistry; results come back as client-side record sets. Files are opened
// in WAL mode with synchronous=NORMAL, and a busy time-out that follows the command time-out, so
// that several processes can share a site's database file.
#pragma once

#include <memory>
#include <string>

#include "tsql/lifted_execution.hpp"
#include "vamrules/connection.hpp"

struct sqlite3;

namespace vamrules::sqlite {

class ProcedureRegistry;
class ScriptRunner;

class SqliteConnection final : public Connection, public tsql::LiftedExecution, public std::enable_shared_from_this<SqliteConnection> {
public:
    static constexpr int kDefaultCommandTimeout = 30;  // seconds, as ADO's

    // path is a file name or ":memory:". A missing file is an Error naming the path unless
    // options.create is set. procedures defaults to the reference database's; a registry given
    // here must outlive the connection.
    static std::shared_ptr<SqliteConnection> open(const std::string& path, const ConnectionOptions& options,
                                                  const ProcedureRegistry* procedures = nullptr);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<Recordset> execute(std::string_view tsql) override;
    std::vector<Recordset> executeLifted(std::string_view tsql, const tsql::LiftedText& lifted) override;
    Recordset openRecordset(std::string_view source, CursorType cursor, LockType lock) override;
    std::vector<Recordset> callProcedure(std::string_view name, Parameters& parameters) override;

    int commandTimeout() const override { return commandTimeout_; }
    void setCommandTimeout(int seconds) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const override;
    void savepoint(const std::string& name) override;
    void rollbackToSavepoint(const std::string& name) override;
    void releaseSavepoint(const std::string& name) override;

    void close() override;
    bool isOpen() const override { return db_ != nullptr; }
    void reconnect() override;
    std::string engine() const override { return "sqlite"; }

private:
    SqliteConnection(sqlite3* db, std::string path, const ProcedureRegistry& procedures);
    void makeRunner();
    sqlite3* handle() const;  // throws Error(kClosed) once closed
    Recordset openTable(const std::string& table, CursorType cursor, LockType lock);
    void dropScratchTables();

    sqlite3* db_;
    std::string path_;
    const ProcedureRegistry& procedures_;
    std::unique_ptr<ScriptRunner> runner_;
    int commandTimeout_ = kDefaultCommandTimeout;
};

}  // namespace vamrules::sqlite
