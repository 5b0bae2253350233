// See pg_script_runner.hpp. The whole text is parsed first, so a syntax error anywhere stops the
// script before its first statement runs. The catalog is forgotten after every step that may
// change the schema (and after a failure, whose rollback may have undone one).
#include "backends/postgres/pg_script_runner.hpp"

#include <algorithm>
#include <cctype>

#include "backends/postgres/pg_procedures.hpp"
#include "backends/postgres/pg_wire.hpp"
#include "data/statement_trace.hpp"
#include "tsql/diagnostics.hpp"
#include "tsql/parser.hpp"
#include "tsql/postgres_printer.hpp"
#include "tsql/statement_shape.hpp"
#include "vamrules/error.hpp"

namespace vamrules::postgres {
namespace {

bool mentionsRowCount(std::string_view tsql) {
    constexpr std::string_view kName = "@@ROWCOUNT";
    const auto found = std::search(tsql.begin(), tsql.end(), kName.begin(), kName.end(),
                                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    return found != tsql.end();
}

bool changesRows(const std::string& sql) {
    return sql.starts_with("INSERT ") || sql.starts_with("UPDATE ") || sql.starts_with("DELETE ");
}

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

// A statement translated once for its shape and pinned values (see tsql/statement_shape.hpp), each
// step prepared on the server on first use and run with each text's literals bound.
struct ShapeTemplate : tsql::ParameterizedShape {  // PostgreSQL's parameters are $1, $2, ...
    std::vector<std::string> names;                 // per step: its prepared statement, once prepared
    bool asText = false;  // sent as text with the values in place: the server or the link would not prepare it
};

// The PostgreSQL type of a bound literal as the server types the literal written in place: an
// integer that fits as integer or bigint, any other number as numeric, text left for the server to
// type from where it stands (0), as it types a quoted literal. Nullopt: a whole number that may or
// may not fit a bigint, which only its value decides.
std::optional<unsigned> parameterType(const tsql::Token& literal) {
    constexpr unsigned kInteger = 23, kBigint = 20, kNumeric = 1700;
    if (literal.kind != tsql::TokenKind::Number) return 0u;
    const tsql::SqlType type = tsql::numberLiteralType(literal.text);
    if (type.kind == tsql::TypeKind::Int) return kInteger;
    if (type.kind == tsql::TypeKind::Decimal && type.scale == 0 && literal.text.find('.') == std::string::npos) {
        if (type.precision >= 19) return std::nullopt;
        return kBigint;
    }
    return kNumeric;
}

// rowCount is @@ROWCOUNT: the rows the previous statement returned or changed, 0 after any other.
class Run {
public:
    Run(Wire& wire, PostgresCatalog& catalog, std::vector<ResultSet>& results, long long& rowCount)
        : wire_(wire), catalog_(catalog), results_(results), rowCount_(rowCount) {}

    void statement(const tsql::Statement& s) {
        switch (s.kind) {
            case tsql::StatementKind::If: {
                tsql::PostgresPrinter printer(catalog_);
                printer.setRowCount(rowCount_);
                const std::string condition = printer.printCondition(*s.condition);
                bool holds = false;
                guarded(false, [&] {
                    const WireResult answer = wire_.run(condition);
                    holds = answer.size() > 0 && answer.text(0, 0) == "1";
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
                    for (ResultSet& set : callProcedure(wire_, s.target.name(), parameters)) {
                        results_.push_back(std::move(set));
                    }
                });
                catalog_.forget();  // a procedure may drop or make tables
                rowCount_ = 0;
                return;
            }
            default: {
                tsql::PostgresPrinter printer(catalog_);
                printer.setRowCount(rowCount_);
                const tsql::Translation t = printer.print(s);
                long long rows = 0;
                guarded(t.atomic || t.steps.size() > 1, [&] {
                    for (const tsql::Step& step : t.steps) run(step, rows);
                });
                rowCount_ = rows;
            }
        }
    }

    // A statement of a cached shape: its template's steps with the text's literals bound.
    void shaped(ShapeTemplate& shape, const std::vector<tsql::Token>& literals) {
        const tsql::Translation& t = shape.translation;
        long long rows = 0;
        guarded(t.atomic || t.steps.size() > 1, [&] {
            for (std::size_t i = 0; i < t.steps.size(); ++i) {
                if (shape.asText) {
                    run(t.steps[i], wire_.run(tsql::withLiterals(shape.marked.steps[i].sql, literals)), rows);
                    continue;
                }
                std::vector<std::optional<std::string>> values;
                for (std::size_t index : shape.parameters[i]) values.emplace_back(literals[index].text);
                const std::string shown = trace::tracingStatement() ? tsql::withLiterals(shape.marked.steps[i].sql, literals)
                                                                    : std::string();
                run(t.steps[i], wire_.runPrepared(shape.names[i], values, shown), rows);
            }
        });
        rowCount_ = rows;
    }

private:
    void guarded(bool several, const std::function<void()>& body) {
        try {
            runAsOneStatement(wire_, several, body);
        } catch (...) {
            catalog_.forget();
            throw;
        }
    }

    // `rows` becomes the rows the step returned or changed; other steps leave it as it is.
    void run(const tsql::Step& step, long long& rows) { run(step, wire_.run(step.sql), rows); }

    void run(const tsql::Step& step, const WireResult& result, long long& rows) {
        if (changesSchema(step.sql)) catalog_.forget();
        if (changesRows(step.sql)) rows = result.changed;
        if (!step.returnsRows) return;
        results_.push_back(readResult(result, step.columns));
        rows = static_cast<long long>(results_.back().rows.size());
    }

    Wire& wire_;
    PostgresCatalog& catalog_;
    std::vector<ResultSet>& results_;
    long long& rowCount_;
};

}  // namespace

void runAsOneStatement(Wire& wire, bool several, const std::function<void()>& body) {
    const auto undo = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const Error&) {  // NOLINT(bugprone-empty-catch): the statement's own failure is reported
        }
    };
    if (wire.inTransaction()) {
        wire.run("SAVEPOINT tsql_statement");
        try {
            body();
        } catch (...) {
            undo([&] { wire.run("ROLLBACK TO SAVEPOINT tsql_statement; RELEASE SAVEPOINT tsql_statement"); });
            throw;
        }
        wire.run("RELEASE SAVEPOINT tsql_statement");
    } else if (several) {
        wire.begin();
        try {
            body();
        } catch (...) {
            undo([&] { wire.rollback(); });
            throw;
        }
        wire.commit();
    } else {
        body();
    }
}

struct ScriptRunner::Shapes {
    tsql::ShapeCache<ShapeTemplate> cache;
    long long prepared = 0;  // statements prepared on the session, for their names
    bool stale = false;      // statements prepared for a schema since changed are on the server
};

ScriptRunner::ScriptRunner(Wire& wire, PostgresCatalog& catalog)
    : wire_(wire), catalog_(catalog), shapes_(std::make_unique<Shapes>()) {}

ScriptRunner::~ScriptRunner() = default;

namespace {

// Prepares the template's steps on the server, the first time it runs. A step the server will not
// prepare with parameters (it cannot tell a parameter's type where it can tell a literal's) leaves
// the template sent as text. Inside a transaction the attempt has a savepoint of its own, so that
// a refusal leaves the transaction as it was.
void prepareTemplate(Wire& wire, ShapeTemplate& shape, const std::vector<tsql::Token>& literals, long long& prepared) {
    if (shape.asText || !shape.names.empty()) return;
    std::vector<std::vector<unsigned>> types;
    for (const auto& parameters : shape.parameters) {
        auto& stepTypes = types.emplace_back();
        for (std::size_t index : parameters) {
            const std::optional<unsigned> type = parameterType(literals[index]);
            if (!type) shape.asText = true;
            stepTypes.push_back(type.value_or(0));
        }
    }
    if (shape.asText || !wire.preparesStatements()) {
        shape.asText = true;
        return;
    }
    const bool inside = wire.inTransaction();
    if (inside) wire.run("SAVEPOINT tsql_prepare");
    try {
        for (std::size_t i = 0; i < shape.translation.steps.size(); ++i) {
            std::string name = "vamrules_shape_" + std::to_string(++prepared);
            wire.prepare(name, shape.translation.steps[i].sql, types[i]);
            shape.names.push_back(std::move(name));
        }
    } catch (const Error&) {
        if (!wire.isOpen()) throw;
        if (inside) wire.run("ROLLBACK TO SAVEPOINT tsql_prepare; RELEASE SAVEPOINT tsql_prepare");
        shape.names.clear();
        shape.asText = true;
        return;
    }
    if (inside) wire.run("RELEASE SAVEPOINT tsql_prepare");
}

}  // namespace

bool ScriptRunner::runShaped(std::string_view tsql, std::vector<ResultSet>& results) {
    if (tsql::holdsMarkerBytes(tsql)) return false;
    if (mentionsRowCount(tsql)) return false;  // @@ROWCOUNT is printed as the count of the moment
    const tsql::LiftedText lifted = tsql::liftLiterals(tsql);
    if (lifted.literals.empty()) return false;
    Shapes& shapes = *shapes_;
    if (shapes.cache.at(catalog_.generation())) shapes.stale = shapes.prepared > 0;
    if (shapes.stale) {
        // The statements of the shapes a schema change dropped: they may read tables since changed.
        try {
            wire_.run("DEALLOCATE ALL");
            shapes.stale = false;
        } catch (const Error&) {  // a transaction that failed already: the next text tries again
            if (!wire_.isOpen()) throw;
        }
    }
    ShapeTemplate* shape = shapes.cache.find(
        tsql, lifted,
        [this](const tsql::Statement& s) {
            tsql::PostgresPrinter printer(catalog_);
            return printer.print(s);
        },
        [](tsql::ShapedTranslation&& shaped) {
            auto made = std::make_unique<ShapeTemplate>();
            tsql::parameterize(std::move(shaped), [](int k) { return "$" + std::to_string(k); }, *made);
            return made;
        });
    if (!shape) return false;
    prepareTemplate(wire_, *shape, lifted.literals, shapes.prepared);
    Run runner(wire_, catalog_, results, rowCount_);
    runner.shaped(*shape, lifted.literals);
    return true;
}

std::vector<ResultSet> ScriptRunner::run(std::string_view tsql) {
    std::vector<ResultSet> results;
    if (runShaped(tsql, results)) return results;
    const tsql::Script script = tsql::parse(tsql);
    Run runner(wire_, catalog_, results, rowCount_);
    for (const auto& statement : script.statements) runner.statement(*statement);
    return results;
}

}  // namespace vamrules::postgres
