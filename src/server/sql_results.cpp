// Statements run one by one and their result sets as JSON; see sql_results.hpp.
#include "server/sql_results.hpp"

#include "server/report_json.hpp"
#include "tsql/parser.hpp"
#include "vamrules/json.hpp"

namespace vamrules::server {
namespace {

std::vector<std::string_view> splitStatements(std::string_view text) {
    const tsql::Script script = tsql::parse(text);
    std::vector<std::string_view> statements;
    for (const auto& statement : script.statements) {
        const std::size_t begin = statement->position.offset;
        statements.push_back(text.substr(begin, statement->endOffset - begin));
    }
    return statements;
}

std::string resultSetJson(Recordset& recordset) {
    std::string text = R"({"columns":[)";
    for (std::size_t i = 0; i < recordset.fieldCount(); ++i) text += (i ? "," : "") + JsonString(recordset.field(i).name());
    text += R"(],"rows":[)";
    for (bool first = true; !recordset.eof(); recordset.moveNext(), first = false) {
        text += first ? "[" : ",[";
        for (std::size_t i = 0; i < recordset.fieldCount(); ++i)
            text += (i ? "," : "") + variantToJson(recordset.field(i).value());
        text += ']';
    }
    return text + "]}";
}

}  // namespace

SqlOutcome RunStatements(Connection& connection, std::string_view tsql) {
    SqlOutcome outcome;
    try {
        for (const std::string_view statement : splitStatements(tsql))
            for (Recordset& result : connection.execute(statement)) outcome.results.push_back(std::move(result));
    } catch (const Error& error) {
        outcome.error = error;
    }
    return outcome;
}

std::string ResultSetsJson(std::vector<Recordset>& results) {
    std::string text = "[";
    for (std::size_t i = 0; i < results.size(); ++i) text += (i ? "," : "") + resultSetJson(results[i]);
    return text + "]";
}

}  // namespace vamrules::server
