// The connection to a PostgreSQL database: the server engine of sites where many users share one
// database. T-SQL text runs through the ScriptRunner (the adapter prints it for PostgreSQL);
// procedures are PL/pgSQL functions of the database, installed with the adapter's helpers on
// first use (pg_procedures.hpp); results come back as client-side record sets. The database
// must exist: the URL is libpq's (postgresql://user@host/db?host=/socket/folder&options=...).
// The same connection runs over ODBC (psqlODBC) when handed an ODBC wire (pg_wire.hpp).
#pragma once

#include <memory>
#include <string>

#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules::postgres {

class Wire;
class PostgresCatalog;
class ScriptRunner;

class PostgresConnection final : public Connection, public std::enable_shared_from_this<PostgresConnection> {
public:
    // Errors name the engine and the server's reason, never the URL (which may carry a password).
    static std::shared_ptr<PostgresConnection> open(const std::string& url);
    // A connection over another link to a PostgreSQL server, prepared as open() prepares libpq's;
    // `engine` is what engine() answers.
    static std::shared_ptr<PostgresConnection> over(std::unique_ptr<Wire> wire, std::string engine);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    std::vector<Recordset> execute(std::string_view tsql) override;
    // Over libpq, rows that only write go to the server many at a time (ScriptRunner::runBatch).
    void executeBatch(const std::vector<std::string>& texts) override;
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
    bool isOpen() const override;
    void reconnect() override;
    std::string engine() const override { return engine_; }

private:
    PostgresConnection(std::unique_ptr<Wire> wire, std::string engine);
    Wire& wire() const;  // throws Error(kClosed) once closed, the lost-connection error once the server is gone
    Error usageError(std::string description, long number = errc::kInvalidArgument) const;
    void requireTransaction() const;
    Recordset openTable(const std::string& table, CursorType cursor, LockType lock);

    std::unique_ptr<Wire> wire_;
    std::string engine_;
    std::unique_ptr<PostgresCatalog> catalog_;
    std::unique_ptr<ScriptRunner> runner_;
    static constexpr int kDefaultCommandTimeout = 30;  // seconds, as ADO's
    int commandTimeout_ = kDefaultCommandTimeout;
    bool closed_ = false;  // by close(), as against lost
};

}  // namespace vamrules::postgres
