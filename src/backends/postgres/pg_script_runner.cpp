// See pg_script_runner.hpp. The whole text is parsed first, so a syntax error anywhere stops the
// script before its first statement runs. The catalog is forgotten after every step that may
// change the schema (and after a failure, whose rollback may have undone one).
#include "backends/postgres/pg_script_runner.hpp"

#include <libpq-fe.h>

#include "backends/postgres/pg_procedures.hpp"
#include "backends/postgres/pg_session.hpp"
#include "tsql/diagnostics.hpp"
#include "tsql/parser.hpp"
#include "tsql/postgres_printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::postgres {
namespace {

bool changesSchema(const std::string& sql) {
    for (const std::string_view verb : {"CREATE ", "ALTER ", "DROP ", "COMMENT ", "SELECT tsql_alter_column("}) {
        if (sql.starts_with(verb)) return true;
    }
    return false;
}

Variant argumentValue(const tsql::Expr& value) {
    switch (value.kind) {
        case tsql::ExprKind::String:
        case tsql::ExprKind::Column: return value.text;  // p_DropTable ##Z1: a bare name is text
        case tsql::ExprKind::Null: return Variant::null();
        case tsql::ExprKind::Number: {
            const tsql::SqlType type = tsql::numberLiteralType(value.text);
            if (type.kind == tsql::TypeKind::Int) return static_cast<std::int32_t>(std::stol(value.text));
            if (type.kind == tsql::TypeKind::Decimal) {
                if (auto number = Decimal::parse(value.text)) return *number;
            }
            return std::stod(value.text);
        }
        default: tsql::unsupported("procedure argument", value.position, "PostgreSQL");
    }
}

class Run {
public:
    Run(Session& session, PostgresCatalog& catalog, std::vector<ResultSet>& results)
        : session_(session), catalog_(catalog), results_(results) {}

    void statement(const tsql::Statement& s) {
        switch (s.kind) {
            case tsql::StatementKind::If: {
                tsql::PostgresPrinter printer(catalog_);
                const std::string condition = printer.printCondition(*s.condition);
                bool holds = false;
                guarded(false, [&] {
                    Result answer = session_.exec(condition);
                    holds = PQntuples(answer.get()) > 0 && std::string(PQgetvalue(answer.get(), 0, 0)) == "1";
                });
                if (holds) {
                    statement(*s.body[0]);
                } else if (s.body.size() > 1) {
                    statement(*s.body[1]);
                }
                return;
            }
            case tsql::StatementKind::Block:
                for (const auto& inner : s.body) statement(*inner);
                return;
            case tsql::StatementKind::Call: {
                Parameters parameters;
                for (std::size_t i = 0; i < s.arguments.size(); ++i) {
                    const tsql::CallArgument& argument = s.arguments[i];
                    parameters[argument.name.empty() ? "@" + std::to_string(i + 1) : argument.name] =
                        argumentValue(*argument.value);
                }
                guarded(false, [&] {
                    for (ResultSet& set : callProcedure(session_, s.target.name(), parameters)) {
                        results_.push_back(std::move(set));
                    }
                });
                catalog_.forget();  // a procedure may drop or make tables
                return;
            }
            default: {
                tsql::PostgresPrinter printer(catalog_);
                const tsql::Translation t = printer.print(s);
                guarded(t.atomic || t.steps.size() > 1, [&] {
                    for (const tsql::Step& step : t.steps) run(step);
                });
            }
        }
    }

private:
    void guarded(bool several, const std::function<void()>& body) {
        try {
            runAsOneStatement(session_, several, body);
        } catch (...) {
            catalog_.forget();
            throw;
        }
    }

    void run(const tsql::Step& step) {
        Result result = session_.exec(step.sql);
        if (changesSchema(step.sql)) catalog_.forget();
        if (step.returnsRows) results_.push_back(readResult(result.get(), step.columns));
    }

    Session& session_;
    PostgresCatalog& catalog_;
    std::vector<ResultSet>& results_;
};

}  // namespace

void runAsOneStatement(Session& session, bool several, const std::function<void()>& body) {
    const auto undo = [&session](const char* sql) {
        try {
            session.exec(sql);
        } catch (const Error&) {  // NOLINT(bugprone-empty-catch): the statement's own failure is reported
        }
    };
    if (session.inTransaction()) {
        session.exec("SAVEPOINT tsql_statement");
        try {
            body();
        } catch (...) {
            undo("ROLLBACK TO SAVEPOINT tsql_statement; RELEASE SAVEPOINT tsql_statement");
            throw;
        }
        session.exec("RELEASE SAVEPOINT tsql_statement");
    } else if (several) {
        session.exec("BEGIN");
        try {
            body();
        } catch (...) {
            undo("ROLLBACK");
            throw;
        }
        session.exec("COMMIT");
    } else {
        body();
    }
}

std::vector<ResultSet> ScriptRunner::run(std::string_view tsql) {
    const tsql::Script script = tsql::parse(tsql);
    std::vector<ResultSet> results;
    Run runner(session_, catalog_, results);
    for (const auto& statement : script.statements) runner.statement(*statement);
    return results;
}

}  // namespace vamrules::postgres
