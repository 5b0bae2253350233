// Dumps a database through the T-SQL every engine answers: the table lists of sysobjects and of
// tempdb's sysobjects, then every column of every table.
#include "database_dump.hpp"

#include <algorithm>

namespace vamrules::testing {
namespace {

// Builds a DatabaseDump by listing the user tables of both catalogs and dumping each one by name,
// and compares two dumps. Each row becomes one line of its values as text. Rows are sorted, so two
// dumps of the same content are equal whatever order the engine returns them in.
constexpr char kSeparator = '\x1f';  // between values of one row line

std::vector<std::string> tableNames(Connection& connection, const std::string& catalog) {
    std::vector<std::string> names;
    // xtype 'U' keeps only user tables.
    Recordset tables = connection.query("SELECT name FROM " + catalog + " WHERE xtype = 'U'");
    for (; !tables.eof(); tables.moveNext()) names.push_back(tables.field(0).value().toText());
    return names;
}

std::string valueText(const Variant& value) {
    // Null becomes "<null>" and every other value gets a leading quote. Null, the empty text ("'")
    // and the text <null> ("'<null>") therefore stay distinct.
    if (value.isNull()) return "<null>";
    return "'" + value.toText();
}

TableDump dumpTable(Connection& connection, const std::string& name) {
    TableDump dump;
    Recordset rows = connection.query("SELECT * FROM [" + name + "]");
    for (std::size_t i = 0; i < rows.fieldCount(); ++i) dump.columns.push_back(rows.field(i).name());
    for (; !rows.eof(); rows.moveNext()) {
        std::string line;
        for (std::size_t i = 0; i < rows.fieldCount(); ++i) {
            if (i > 0) line += kSeparator;
            line += valueText(rows.field(i).value());
        }
        dump.rows.push_back(std::move(line));
    }
    std::sort(dump.rows.begin(), dump.rows.end());
    return dump;
}

std::string printable(std::string line) {
    // Only for messages: the separator turns into '|'.
    std::replace(line.begin(), line.end(), kSeparator, '|');
    return line;
}

}  // namespace

DatabaseDump dumpDatabase(Connection& connection) {
    DatabaseDump dump;
    for (const std::string& catalog : {std::string("sysobjects"), std::string("tempdb.dbo.sysobjects")})
        for (const std::string& name : tableNames(connection, catalog)) dump.tables[name] = dumpTable(connection, name);
    return dump;
}

std::string differenceBetween(const DatabaseDump& before, const DatabaseDump& after) {
    std::string text;
    for (const auto& [name, table] : after.tables)
        if (!before.tables.contains(name)) text += "table " + name + " was added; ";
    for (const auto& [name, table] : before.tables) {
        const auto found = after.tables.find(name);
        if (found == after.tables.end()) {
            text += "table " + name + " is gone; ";
            continue;
        }
        const TableDump& now = found->second;
        if (now == table) continue;
        text += "table " + name + " changed (" + std::to_string(table.rows.size()) + " rows, now " +
                std::to_string(now.rows.size()) + ")";
        if (now.columns != table.columns) text += ", its columns too";
        // The first position where the sorted rows part. Either side may have run out, so each row
        // is printed only if it exists.
        const auto [was, is] = std::mismatch(table.rows.begin(), table.rows.end(), now.rows.begin(), now.rows.end());
        if (was != table.rows.end()) text += ", row was " + printable(*was);
        if (is != now.rows.end()) text += ", row is " + printable(*is);
        text += "; ";
    }
    return text;
}

}  // namespace vamrules::testing
