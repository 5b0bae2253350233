// The counting, failing connection of faulty_connection.hpp.
#include "faulty_connection.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "backends/sqlite/table_name.hpp"

namespace vamrules::testing {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The same record set writing back through `connection`: fields, rows in order, cursor and lock.
Recordset writingThrough(Recordset& opened, std::shared_ptr<Connection> connection, std::string table) {
    std::vector<FieldDefinition> fields;
    for (std::size_t i = 0; i < opened.fieldCount(); ++i) fields.push_back(opened.field(i).definition());
    std::vector<std::vector<Variant>> rows;
    for (; !opened.eof(); opened.moveNext()) {
        std::vector<Variant>& row = rows.emplace_back();
        for (std::size_t i = 0; i < opened.fieldCount(); ++i) row.push_back(opened.field(i).value());
    }
    return Recordset::fromRows(std::move(fields), std::move(rows), opened.cursorType(), opened.lockType(),
                               std::move(connection), std::move(table));
}

}  // namespace

Error engineFault(std::string_view engine) {
    if (engine == "postgresql")
        return Error(errc::kEngine, "server closed the connection unexpectedly", "PostgreSQL");
    if (engine == "odbc") return Error(errc::kEngine, "Communication link failure", "ODBC SQLSTATE 08S01");
    return Error(10 /* SQLITE_IOERR */, "disk I/O error", "SQLite");
}

FaultyConnection::FaultyConnection(std::shared_ptr<Connection> real)
    : ForwardingConnection(real), fault_(engineFault(real->engine())) {}

void FaultyConnection::failAt(int statement) {
    failAt_ = statement;
    counted_ = 0;
    raised_ = false;
    failedStatement_.clear();
}

void FaultyConnection::count(std::string_view statement) {
    if (++counted_ != failAt_) return;
    raised_ = true;
    failedStatement_ = statement;
    throw fault_;
}

std::vector<Recordset> FaultyConnection::execute(std::string_view tsql) {
    count(tsql);
    return underlying().execute(tsql);
}

// The engines give a batch-optimistic record set opened on a bare table name their own connection
// to write back through; this one is given the wrapper instead, so that its writes are counted.
Recordset FaultyConnection::openRecordset(std::string_view source, CursorType cursor, LockType lock) {
    count(source);
    Recordset opened = underlying().openRecordset(source, cursor, lock);
    if (lock != LockType::BatchOptimistic || !opened.isOpen()) return opened;
    const std::optional<std::string> table = sqlite::bareTableName(trimmed(source));
    if (!table) return opened;
    return writingThrough(opened, shared_from_this(), *table);
}

std::vector<Recordset> FaultyConnection::callProcedure(std::string_view name, Parameters& parameters) {
    count(name);
    return underlying().callProcedure(name, parameters);
}

}  // namespace vamrules::testing
