// Rows of one shape in one INSERT: a batch's consecutive single-row INSERT ... VALUES texts whose
// prepared statement is the same text with the same parameter types go to the server as one
// INSERT of many rows, which costs the server one Bind and Execute instead of one per row.
//
// The statement of many rows is the one-row statement's row repeated, each copy with parameters of
// its own. It is used only when the translator prints the T-SQL text with its VALUES row written
// that many times as the text's own translation with its row repeated. PostgreSQL coerces every
// row of an INSERT's VALUES to the target columns on its own, as it does the one row, so each row
// means what it means alone. Rows that could see the difference keep one statement each: tables
// with triggers or rules (a statement-level trigger would fire once instead of once per row, a
// rule or a BEFORE trigger may change the count of rows), anything but a plain table, and rows
// that read what the rows before them wrote (pg_insert_rows.cpp says which).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vamrules::postgres {

class Wire;
class PostgresCatalog;

// The rows of one single-row INSERT statement (its text and parameter types).
struct InsertRows {
    std::string key;               // the one-row statement and its types
    std::string tsql;              // a T-SQL text of the shape: its VALUES row is the one repeated
    std::string sql;               // the one-row statement, with $1 ... $n for the row's values
    std::vector<unsigned> types;   // the one-row statement's parameter types
    std::size_t perStatement = 0;  // rows in one statement of many
    std::string name;              // that statement, prepared on the server; empty until then
    bool tried = false;            // preparing it was tried (it stays empty when it could not be)
};

class MultiRowInserts {
public:
    // The rows a one-row INSERT text belongs to: `sql` is its prepared statement, `types` its
    // parameter types, `tsql` the text. Null when such rows cannot share a statement.
    std::shared_ptr<InsertRows> rowsOf(std::string_view tsql, const std::string& sql, const std::vector<unsigned>& types,
                                       long long generation);

    // Prepares the statement of `rows.perStatement` rows on the server, the first time it is asked
    // for; false when the rows go one statement each. Inside a transaction the attempt has a
    // savepoint of its own, so that a refusal leaves the transaction as it was. `prepared` counts
    // the session's prepared statements, for their names.
    bool prepare(Wire& wire, PostgresCatalog& catalog, InsertRows& rows, long long& prepared);

private:
    std::unordered_map<std::string, std::shared_ptr<InsertRows>> rows_;  // by key, for one schema
    long long generation_ = -1;
    // The keys whose rows the translator printed as the one row repeated. The row's print is the
    // one-row statement itself, so this holds under every schema: a staging table made again for
    // every call is not translated again.
    std::unordered_set<std::string> translated_;
};

// Runs `body`, which asks the server for something it may refuse, so that a refusal leaves an open
// transaction as it was (a savepoint of its own around it); false when the server refused. A lost
// connection is thrown.
bool triedOnServer(Wire& wire, const std::function<void()>& body);

}  // namespace vamrules::postgres
