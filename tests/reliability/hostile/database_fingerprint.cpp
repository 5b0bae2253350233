// See database_fingerprint.hpp. Tables are found through sysobjects, which every engine answers.
#include "database_fingerprint.hpp"

#include <algorithm>

namespace vamrules::testing {

DatabaseFingerprint FingerprintOf(Connection& connection) {
    std::vector<std::string> names;
    for (Recordset tables = connection.query("SELECT name FROM sysobjects WHERE xtype = 'U'"); !tables.eof(); tables.moveNext())
        names.push_back(tables.field(0).value().toText());
    DatabaseFingerprint fingerprint;
    for (const std::string& name : names) {
        std::vector<std::string>& rows = fingerprint[name];
        for (Recordset table = connection.query("SELECT * FROM [" + name + "]"); !table.eof(); table.moveNext()) {
            std::string row;
            for (std::size_t i = 0; i < table.fieldCount(); ++i) {
                const Variant& value = table.field(i).value();
                row += (value.isNull() ? std::string("<null>") : "'" + value.toText()) + "\x1f";
            }
            rows.push_back(std::move(row));
        }
        std::sort(rows.begin(), rows.end());
    }
    return fingerprint;
}

std::string Differences(const DatabaseFingerprint& before, const DatabaseFingerprint& after) {
    std::string text;
    for (const auto& [name, rows] : after)
        if (!before.contains(name)) text += "table " + name + " was added; ";
    for (const auto& [name, rows] : before) {
        const auto now = after.find(name);
        if (now == after.end()) text += "table " + name + " is gone; ";
        else if (now->second != rows)
            text += "table " + name + " changed (" + std::to_string(rows.size()) + " rows, now " +
                    std::to_string(now->second.size()) + "); ";
    }
    return text;
}

}  // namespace vamrules::testing
