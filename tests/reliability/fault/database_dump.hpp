// The whole content of a database as text, to tell whether anything changed: the names of its
// tables (the database's own and the connection's temporary ones, "##" scratch tables included)
// and, per table, its column names and every row with every value as text (Null marked apart from
// the empty text), rows sorted so that the engine's row order does not matter.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vamrules/connection.hpp"

namespace vamrules::testing {

struct TableDump {
    std::vector<std::string> columns;
    std::vector<std::string> rows;  // one line per row, values joined by a separator, sorted
    bool operator==(const TableDump&) const = default;
};

struct DatabaseDump {
    std::map<std::string, TableDump> tables;  // by name: the list of tables is the keys
    bool operator==(const DatabaseDump&) const = default;
};

DatabaseDump dumpDatabase(Connection& connection);

// "" when equal; otherwise the tables added, gone or changed, each change with a row that differs.
std::string differenceBetween(const DatabaseDump& before, const DatabaseDump& after);

}  // namespace vamrules::testing
