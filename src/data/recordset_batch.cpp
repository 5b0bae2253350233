// Recordset::updateBatch: writes the pending changes of a batch-optimistic record set to its base
// table as T-SQL, one statement per row, finding rows by the fields marked as key with the values
// they had when read. Deletes go first, then updates, then inserts, so that a key deleted and added
// again in one batch does not collide. A row's pending state is cleared only once its statement has
// run: when a statement fails, the error goes to the caller and the rows not yet written stay
// pending, so nothing is lost and the host can roll back its transaction and try again.
#include "data/recordset_impl.hpp"
#include "data/sql_literal.hpp"
#include "data/text_case.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules {
namespace {

constexpr const char* kSource = "Recordset.UpdateBatch";

struct Target {
    std::string table;                 // bracketed
    std::vector<std::size_t> columns;  // fields of the base table
    std::vector<std::size_t> keys;
};

// The fields that belong to the base table: those whose base table is it, or that name none.
Target targetOf(const RowStore& store) {
    std::string table = store.table;
    if (table.empty()) {
        for (const auto& field : store.fields) {
            if (field.baseTable.empty()) continue;
            if (!table.empty() && !detail::equalsNoCase(table, field.baseTable))
                throw Error(errc::kInvalidArgument,
                            "The record set's fields come from the tables " + table + " and " + field.baseTable + "; it cannot write back to both",
                            kSource);
            table = field.baseTable;
        }
    }
    if (table.empty()) throw Error(errc::kInvalidArgument, "The record set has no base table to write its changes to", kSource);

    Target target;
    target.table = bracketedName(table);
    for (std::size_t i = 0; i < store.fields.size(); ++i) {
        const FieldDefinition& field = store.fields[i];
        if (!field.baseTable.empty() && !detail::equalsNoCase(field.baseTable, table)) continue;
        target.columns.push_back(i);
        if (field.key) target.keys.push_back(i);
    }
    if (target.keys.empty())
        throw Error(errc::kInvalidArgument, "Table " + table + " has no key fields, so its changed rows cannot be found to write them back",
                    kSource);
    return target;
}

std::string column(const RowStore& store, std::size_t field) { return bracketedName(store.fields[field].name); }

std::string whereKeys(const RowStore& store, const Target& target, const std::vector<Variant>& original) {
    std::string where;
    for (std::size_t key : target.keys) {
        if (!where.empty()) where += " AND ";
        const Variant& value = original[key];
        where += column(store, key) + (value.isNull() || value.isEmpty() ? " IS NULL" : " = " + sqlLiteral(value));
    }
    return " WHERE " + where;
}

std::string deleteStatement(const RowStore& store, const Target& target, const StoredRow& row) {
    return "DELETE FROM " + target.table + whereKeys(store, target, row.original);
}

// Empty when no column of the base table differs from what was read.
std::string updateStatement(const RowStore& store, const Target& target, const StoredRow& row) {
    std::string assignments;
    for (std::size_t field : target.columns) {
        if (row.values[field] == row.original[field]) continue;
        if (!assignments.empty()) assignments += ", ";
        assignments += column(store, field) + " = " + sqlLiteral(row.values[field]);
    }
    if (assignments.empty()) return {};
    return "UPDATE " + target.table + " SET " + assignments + whereKeys(store, target, row.original);
}

// Only the fields given a value: the others take the table's defaults (an identity, a default date).
std::string insertStatement(const RowStore& store, const Target& target, const StoredRow& row) {
    std::string names, values;
    for (std::size_t field : target.columns) {
        if (!row.assigned[field]) continue;
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += column(store, field);
        values += sqlLiteral(row.values[field]);
    }
    if (names.empty()) return "INSERT INTO " + target.table + " DEFAULT VALUES";
    return "INSERT INTO " + target.table + " (" + names + ") VALUES (" + values + ")";
}

}  // namespace

void Recordset::updateBatch() {
    if (!isOpen()) throw Error(errc::kClosed, "Operation is not allowed when the object is closed.", kSource);
    if (impl_->lock == LockType::ReadOnly) throw Error(errc::kReadOnly, "The record set is read-only: UpdateBatch is not allowed", kSource);
    RowStore& store = *impl_->store;
    if (!hasPendingChanges()) return;
    if (!store.connection) throw Error(errc::kReadOnly, "The record set has no connection to write its changes to", kSource);
    const Target target = targetOf(store);

    using Writer = std::string (*)(const RowStore&, const Target&, const StoredRow&);
    const std::pair<PendingChange, Writer> passes[] = {
        {PendingChange::Delete, deleteStatement},
        {PendingChange::Update, updateStatement},
        {PendingChange::Insert, insertStatement},
    };
    for (const auto& [change, writer] : passes) {
        for (StoredRow& row : store.rows) {
            if (row.pending != change) continue;
            const std::string statement = writer(store, target, row);
            if (!statement.empty()) store.connection->execute(statement);
            row.pending = PendingChange::None;
            row.original.clear();
            row.assigned.clear();
        }
    }
}

}  // namespace vamrules
