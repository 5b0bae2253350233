// Statements run one by one and their result sets as JSON; see sql_results.hpp.
#include "server/sql_results.hpp"

#include "server/report_json.hpp"
#include "tsql/lifted_execution.hpp"
#include "tsql/shape_split.hpp"
#include "vamrules/json.hpp"

namespace vamrules::server {
namespace {

// The transaction statements of one text, counted as the server's @@TRANCOUNT counts them.
class TextTransaction {
public:
    explicit TextTransaction(Connection& connection) : connection_(connection) {}

    // False when the statement is not a transaction statement.
    bool run(tsql::StatementKind kind) {
        switch (kind) {
            case tsql::StatementKind::BeginTransaction:
                if (depth_ == 0) connection_.beginTransaction();
                ++depth_;
                return true;
            case tsql::StatementKind::CommitTransaction:
                if (depth_ == 0) throw Error(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", "vamrules");
                if (depth_ == 1) connection_.commitTransaction();
                --depth_;
                return true;
            case tsql::StatementKind::RollbackTransaction:
                if (depth_ == 0) throw Error(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", "vamrules");
                connection_.rollbackTransaction();
                depth_ = 0;
                return true;
            default: return false;
        }
    }

    // Rolls back what is still open; false when nothing was (or the engine had ended it already).
    bool rollBackOpen() {
        if (depth_ == 0) return false;
        depth_ = 0;
        try {
            connection_.rollbackTransaction();
            return true;
        } catch (const Error&) {
            return false;
        }
    }

private:
    Connection& connection_;
    int depth_ = 0;
};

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
    TextTransaction transaction(connection);
    // The check's lexing goes on to a connection that takes it.
    auto* lifting = dynamic_cast<tsql::LiftedExecution*>(&connection);
    tsql::LiftedText lifted;
    try {
        const tsql::CheckedText checked = tsql::checkStatements(tsql);
        for (std::size_t i = 0; i < checked.spans().size(); ++i) {
            const tsql::StatementSpan& span = checked.spans()[i];
            if (transaction.run(span.kind)) continue;
            const std::string_view text = tsql.substr(span.begin, span.end - span.begin);
            for (Recordset& result : lifting && checked.lifted(i, lifted) ? lifting->executeLifted(text, lifted) : connection.execute(text))
                outcome.results.push_back(std::move(result));
        }
    } catch (const Error& error) {
        outcome.error = error;
    }
    outcome.rolledBack = transaction.rollBackOpen();
    return outcome;
}

std::string ResultSetsJson(std::vector<Recordset>& results) {
    std::string text = "[";
    for (std::size_t i = 0; i < results.size(); ++i) text += (i ? "," : "") + resultSetJson(results[i]);
    return text + "]";
}

}  // namespace vamrules::server
