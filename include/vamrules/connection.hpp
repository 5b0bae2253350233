// The host's connection to the database and the stored-procedure command, as the business code
// uses ADO's. Statements are T-SQL text; each engine's connection turns it into its own dialect.
// Transactions are the host's; a member that writes business tables runs in one of its own when
// the host has none open, and under a savepoint of its own inside the host's (frame/call_transaction.hpp).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vamrules/recordset.hpp"
#include "vamrules/variant.hpp"

namespace vamrules {

// Values of a stored-procedure call by name ("@SizeCount"); names compare without regard to case.
// The procedure reads what it needs and writes its outputs back into the same entries.
class Parameters {
public:
    Variant& operator[](std::string_view name);        // created Empty on first use
    const Variant* find(std::string_view name) const;  // nullptr when not set
    const std::vector<std::pair<std::string, Variant>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, Variant>> entries_;
};

class Connection {
public:
    virtual ~Connection() = default;

    // Runs one or more statements (joined by ";" or line breaks) and returns every result set they
    // produced, in order, as forward-only read-only record sets.
    virtual std::vector<Recordset> execute(std::string_view tsql) = 0;
    // The first result set of the text; throws Error when it produces none.
    Recordset query(std::string_view tsql);

    // Runs each text as execute would, in order, for statements whose results the caller does not
    // read (a bill's rows, one INSERT each). When a text fails, the texts after it do not run and
    // its own error is thrown; what the texts before it did is kept exactly as running them one
    // execute at a time keeps it (in the open transaction, or committed when none is open). An
    // engine may send the texts to its server together (PostgreSQL: one round trip for many), so
    // the batch is the place for rows of the caller's own making; a host that needs each statement
    // to throw where it is sent calls execute.
    virtual void executeBatch(const std::vector<std::string>& texts);

    // A statement, or a table name (every column of the table, with its key marked), opened with the
    // given cursor and lock; a batch-optimistic record set on a table writes back through updateBatch.
    virtual Recordset openRecordset(std::string_view source, CursorType cursor, LockType lock) = 0;

    // Runs a stored procedure by name; outputs are written back into `parameters`.
    virtual std::vector<Recordset> callProcedure(std::string_view name, Parameters& parameters) = 0;

    virtual int commandTimeout() const = 0;  // seconds; 30 when never set
    virtual void setCommandTimeout(int seconds) = 0;

    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    // Whether a transaction is open (the host's or a member's own), also after a failed statement in it.
    virtual bool inTransaction() const = 0;

    // Savepoints inside the open transaction: rolling back to one takes back what was done since it
    // was set and leaves the transaction open; releasing one keeps that work in the transaction.
    // The latest savepoint of a name is the one meant.
    virtual void savepoint(const std::string& name) = 0;
    virtual void rollbackToSavepoint(const std::string& name) = 0;
    virtual void releaseSavepoint(const std::string& name) = 0;

    // Drops the "##" scratch tables still held and releases the engine connection.
    virtual void close() = 0;
    // False once closed, and once the engine connection is known to be lost (a statement failed
    // because the server went away).
    virtual bool isOpen() const = 0;
    // Opens the engine connection again, to the same database with the same command time-out, for a
    // long-lived host whose server went away and came back: the same object, so every object that
    // holds the connection goes on with it. Whatever the old session held is gone (an open
    // transaction, "##" scratch tables; an in-memory SQLite database starts empty). An open
    // connection is closed first. Throws Error when the engine cannot be reached; call it again later.
    virtual void reconnect() = 0;

    virtual std::string engine() const = 0;  // "sqlite", "postgresql", "odbc"
};

// A stored-procedure command: parameters set and read by name without being declared first.
class Command {
public:
    explicit Command(std::shared_ptr<Connection> connection, std::string procedure = {});
    void setCommandText(std::string procedure) { procedure_ = std::move(procedure); }
    Variant& parameter(std::string_view name) { return parameters_[name]; }
    std::vector<Recordset> execute();

private:
    std::shared_ptr<Connection> connection_;
    std::string procedure_;
    Parameters parameters_;
};

struct ConnectionOptions {
    bool create = false;  // a missing SQLite file is created (db init); otherwise it is an error
};

// "sqlite:PATH", "sqlite::memory:", "postgresql://...", "odbc:CONNECTION-STRING". An unknown scheme
// or an engine that cannot be reached is an Error naming the URL's scheme and the reason.
std::shared_ptr<Connection> openConnection(std::string_view url, const ConnectionOptions& options = {});

}  // namespace vamrules
