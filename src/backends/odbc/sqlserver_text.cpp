// See sqlserver_text.hpp. Procedure names follow the table-name rule (an identifier, optionally
// bracketed, optionally owned by dbo); "#" names are refused, as the server has no temporary
// procedures the component calls.
#include "backends/odbc/sqlserver_text.hpp"

#include <optional>

#include "backends/sqlite/table_name.hpp"
#include "tsql/parser.hpp"
#include "tsql/printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::odbc {

std::vector<std::string> sqlServerStatements(std::string_view tsql) {
    const tsql::Script script = tsql::parse(tsql);
    std::vector<std::string> texts;
    texts.reserve(script.statements.size());
    for (const auto& statement : script.statements) texts.push_back(tsql::printForSqlServer(script, *statement));
    return texts;
}

std::string procedureName(std::string_view procedure) {
    const std::optional<std::string> name = sqlite::bareTableName(procedure);
    if (!name || name->starts_with('#')) {
        throw Error(errc::kInvalidArgument, "'" + std::string(procedure) + "' is not a procedure name.", "vamrules.odbc");
    }
    return *name;
}

std::string sqlServerCallText(std::string_view procedure, std::size_t markers) {
    std::string text = "{call " + procedureName(procedure);
    if (markers > 0) {
        text += "(";
        for (std::size_t i = 0; i < markers; ++i) text += i ? ", ?" : "?";
        text += ")";
    }
    return text + "}";
}

}  // namespace vamrules::odbc
