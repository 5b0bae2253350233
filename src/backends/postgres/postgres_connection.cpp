// The PostgreSQL connection; see postgres_connection.hpp. The "##" scratch tables are the
// session's TEMP tables (the printer makes them so): close() discards them before the session
// ends, as the server drops a connection's global temporary tables.
#include "backends/postgres/postgres_connection.hpp"

#include "backends/postgres/pg_catalog.hpp"
#include "backends/postgres/pg_procedures.hpp"
#include "backends/postgres/pg_script_runner.hpp"
#include "backends/postgres/pg_session.hpp"
#include "backends/sqlite/table_name.hpp"
#include "tsql/lexer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::postgres {
namespace {

std::vector<Recordset> toRecordsets(std::vector<ResultSet>&& results) {
    std::vector<Recordset> recordsets;
    recordsets.reserve(results.size());
    for (ResultSet& result : results) {
        recordsets.push_back(Recordset::fromRows(std::move(result.fields), std::move(result.rows), CursorType::ForwardOnly,
                                                 LockType::ReadOnly));
    }
    return recordsets;
}

}  // namespace

std::shared_ptr<PostgresConnection> PostgresConnection::open(const std::string& url) {
    return over(std::make_unique<Session>(url), "postgresql");
}

std::shared_ptr<PostgresConnection> PostgresConnection::over(std::unique_ptr<Wire> wire, std::string engine) {
    prepareSession(*wire, kDefaultCommandTimeout);
    return std::shared_ptr<PostgresConnection>(new PostgresConnection(std::move(wire), std::move(engine)));
}

PostgresConnection::PostgresConnection(std::unique_ptr<Wire> wire, std::string engine)
    : wire_(std::move(wire)),
      engine_(std::move(engine)),
      catalog_(std::make_unique<PostgresCatalog>(*wire_)),
      runner_(std::make_unique<ScriptRunner>(*wire_, *catalog_)) {}

PostgresConnection::~PostgresConnection() {
    try {
        close();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor must not throw; the server frees all
    }
}

Wire& PostgresConnection::wire() const {
    if (!wire_ || closed_) throw usageError("Operation is not allowed when the object is closed.", errc::kClosed);
    if (!wire_->isOpen()) throw lostConnection("the session ended earlier");
    return *wire_;
}

// Misuse by the host: errors of this connection rather than of the server.
Error PostgresConnection::usageError(std::string description, long number) const {
    return Error(number, std::move(description), engine_ == "postgresql" ? "vamrules.postgres" : "vamrules." + engine_);
}

bool PostgresConnection::isOpen() const { return wire_ && wire_->isOpen(); }

std::vector<Recordset> PostgresConnection::execute(std::string_view tsql) {
    wire();
    return toRecordsets(runner_->run(tsql));
}

void PostgresConnection::executeBatch(const std::vector<std::string>& texts) {
    if (!wire().pipelines()) return Connection::executeBatch(texts);
    runner_->runBatch(texts);
}

Recordset PostgresConnection::openRecordset(std::string_view source, CursorType cursor, LockType lock) {
    wire();
    if (const std::optional<std::string> table = sqlite::openedTableName(source)) return openTable(*table, cursor, lock);
    std::vector<ResultSet> results = runner_->run(source);
    if (results.empty()) return Recordset();  // a statement without rows gives a closed record set
    ResultSet& first = results.front();
    return Recordset::fromRows(std::move(first.fields), std::move(first.rows), cursor, lock);
}

// Every column of the table, with the primary key marked so that updateBatch can find the rows.
Recordset PostgresConnection::openTable(const std::string& table, CursorType cursor, LockType lock) {
    std::vector<ResultSet> results = runner_->run("SELECT * FROM [" + table + "]");
    ResultSet& rows = results.at(0);
    const tsql::CatalogTable* found = catalog_->find(table);
    for (FieldDefinition& field : rows.fields) {
        if (field.baseTable.empty()) field.baseTable = found ? found->name : table;
        if (!found) continue;
        for (const tsql::CatalogColumn& column : found->columns) {
            if (tsql::equalsIgnoreCase(column.name, field.name)) field.key = column.primaryKey;
        }
    }
    std::shared_ptr<Connection> writeBack;
    if (lock == LockType::BatchOptimistic) writeBack = shared_from_this();
    return Recordset::fromRows(std::move(rows.fields), std::move(rows.rows), cursor, lock, std::move(writeBack), table);
}

std::vector<Recordset> PostgresConnection::callProcedure(std::string_view name, Parameters& parameters) {
    std::vector<ResultSet> results;
    try {
        runAsOneStatement(wire(), false, [&] { results = postgres::callProcedure(*wire_, name, parameters); });
    } catch (...) {
        catalog_->forget();
        throw;
    }
    catalog_->forget();  // a procedure may drop or make tables
    return toRecordsets(std::move(results));
}

void PostgresConnection::setCommandTimeout(int seconds) {
    if (seconds < 0) throw usageError("The command time-out cannot be negative.");
    if (isOpen()) wire_->run(timeoutSetting(seconds));
    commandTimeout_ = seconds;
}

void PostgresConnection::beginTransaction() {
    if (wire().inTransaction()) throw usageError("A transaction is already open on this connection.");
    wire_->begin();
}

// PostgreSQL only warns about COMMIT and ROLLBACK without a transaction; the host hears of it.
void PostgresConnection::commitTransaction() {
    requireTransaction();
    wire_->commit();
}

void PostgresConnection::rollbackTransaction() {
    requireTransaction();
    catalog_->forget();  // tables made in the transaction are gone with it
    wire_->rollback();
}

void PostgresConnection::requireTransaction() const {
    if (!wire().inTransaction()) throw usageError("No transaction is open on this connection.");
}

bool PostgresConnection::inTransaction() const { return isOpen() && wire_->inTransaction(); }

namespace {

std::string quotedIdentifier(const std::string& name) {
    std::string text = "\"";
    for (const char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

}  // namespace

void PostgresConnection::savepoint(const std::string& name) {
    requireTransaction();
    wire_->run("SAVEPOINT " + quotedIdentifier(name));
}

void PostgresConnection::rollbackToSavepoint(const std::string& name) {
    requireTransaction();
    catalog_->forget();  // tables made since the savepoint are gone with it
    wire_->run("ROLLBACK TO SAVEPOINT " + quotedIdentifier(name));
}

void PostgresConnection::releaseSavepoint(const std::string& name) {
    requireTransaction();
    wire_->run("RELEASE SAVEPOINT " + quotedIdentifier(name));
}

// Closing twice is harmless. A host transaction still open is rolled back by the server.
void PostgresConnection::close() {
    closed_ = true;
    if (!isOpen()) {
        if (wire_) wire_->close();  // what is left of a lost session
        return;
    }
    try {
        if (!wire_->inTransaction()) wire_->run("DISCARD TEMP");
    } catch (const Error&) {  // NOLINT(bugprone-empty-catch): the server drops them with the session anyway
    }
    wire_->close();
}

// The new session is prepared as the first was and keeps this connection's command time-out; the
// catalog is read again (the server may have been restored, or changed, meanwhile).
void PostgresConnection::reconnect() {
    close();
    catalog_->forget();
    wire_->reconnect();
    closed_ = false;
    prepareSession(*wire_, commandTimeout_);
}

}  // namespace vamrules::postgres
