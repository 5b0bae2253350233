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

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::shared_ptr<PostgresConnection> PostgresConnection::open(const std::string& url) {
    auto session = std::make_unique<Session>(url);
    prepareSession(*session, kDefaultCommandTimeout);
    return std::shared_ptr<PostgresConnection>(new PostgresConnection(std::move(session)));
}

PostgresConnection::PostgresConnection(std::unique_ptr<Session> session)
    : session_(std::move(session)),
      catalog_(std::make_unique<PostgresCatalog>(*session_)),
      runner_(std::make_unique<ScriptRunner>(*session_, *catalog_)) {}

PostgresConnection::~PostgresConnection() {
    try {
        close();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor must not throw; the server frees all
    }
}

Session& PostgresConnection::session() const {
    if (!session_ || !session_->isOpen()) {
        throw Error(errc::kClosed, "Operation is not allowed when the object is closed.", "vamrules.postgres");
    }
    return *session_;
}

bool PostgresConnection::isOpen() const { return session_ && session_->isOpen(); }

std::vector<Recordset> PostgresConnection::execute(std::string_view tsql) {
    session();
    return toRecordsets(runner_->run(tsql));
}

Recordset PostgresConnection::openRecordset(std::string_view source, CursorType cursor, LockType lock) {
    session();
    if (const std::optional<std::string> table = sqlite::bareTableName(trimmed(source))) return openTable(*table, cursor, lock);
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
        runAsOneStatement(session(), false, [&] { results = postgres::callProcedure(*session_, name, parameters); });
    } catch (...) {
        catalog_->forget();
        throw;
    }
    catalog_->forget();  // a procedure may drop or make tables
    return toRecordsets(std::move(results));
}

void PostgresConnection::setCommandTimeout(int seconds) {
    if (seconds < 0) throw Error(errc::kInvalidArgument, "The command time-out cannot be negative.", "vamrules.postgres");
    if (isOpen()) session_->exec(timeoutSetting(seconds));
    commandTimeout_ = seconds;
}

void PostgresConnection::beginTransaction() {
    if (session().inTransaction()) {
        throw Error(errc::kInvalidArgument, "A transaction is already open on this connection.", "vamrules.postgres");
    }
    session_->exec("BEGIN");
}

// PostgreSQL only warns about COMMIT and ROLLBACK without a transaction; the host hears of it.
void PostgresConnection::commitTransaction() {
    requireTransaction();
    session_->exec("COMMIT");
}

void PostgresConnection::rollbackTransaction() {
    requireTransaction();
    catalog_->forget();  // tables made in the transaction are gone with it
    session_->exec("ROLLBACK");
}

void PostgresConnection::requireTransaction() const {
    if (!session().inTransaction()) {
        throw Error(errc::kInvalidArgument, "No transaction is open on this connection.", "vamrules.postgres");
    }
}

// Closing twice is harmless. A host transaction still open is rolled back by the server.
void PostgresConnection::close() {
    if (!isOpen()) return;
    try {
        if (!session_->inTransaction()) session_->exec("DISCARD TEMP");
    } catch (const Error&) {  // NOLINT(bugprone-empty-catch): the server drops them with the session anyway
    }
    session_->close();
}

}  // namespace vamrules::postgres
