// See pg_script_runner.hpp. The whole text is parsed first, so a syntax error anywhere stops the
// script before its first statement runs. The catalog is forgotten after every step that may
// change the schema (and after a failure, whose rollback may have undone one).
#include "backends/postgres/pg_script_runner.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>

#include "backends/postgres/pg_insert_rows.hpp"
#include "backends/postgres/pg_procedures.hpp"
#include "backends/postgres/pg_wire.hpp"
#include "data/statement_trace.hpp"
#include "tsql/diagnostics.hpp"
#include "tsql/parser.hpp"
#include "tsql/postgres_printer.hpp"
#include "tsql/statement_shape.hpp"
#include "vamrules/error.hpp"

namespace vamrules::postgres {

// A statement translated once for its shape and pinned values (see tsql/statement_shape.hpp), each
// step prepared on the server on first use and run with each text's literals bound.
struct ShapeTemplate : tsql::ParameterizedShape {  // PostgreSQL's parameters are $1, $2, ...
    std::vector<std::string> names;                 // per step: its prepared statement, once prepared
    std::vector<std::vector<unsigned>> types;       // per step: its parameters' types, once prepared
    bool asText = false;  // sent as text with the values in place: the server or the link would not prepare it
    std::shared_ptr<InsertRows> rows;  // a one-row INSERT's: the rows it may share a statement with
    bool rowsLooked = false;            // `rows` was looked for
};

// A text of a batch ready for the pipeline: its shape's prepared steps with the text's values bound
// (copied: the shape cache may drop the template before the row is sent).
struct PipelinedRow {
    std::vector<PipelinedStatement> steps;
    std::vector<bool> countsRows;  // per step: it changes rows, and @@ROWCOUNT becomes their number
    std::shared_ptr<InsertRows> together;  // a one-row INSERT that may share a statement with the rows beside it
};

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

// Takes back a failed statement's work; the statement's own failure is what the caller reports.
void undo(const std::function<void()>& step) {
    try {
        step();
    } catch (const Error&) {  // NOLINT(bugprone-empty-catch): the statement's own failure is reported
    }
}

}  // namespace

void runAsOneStatement(Wire& wire, bool several, const std::function<void()>& body) {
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
    MultiRowInserts inserts;
    long long prepared = 0;     // statements prepared on the session, for their names
    long long deallocated = 0;  // `prepared` when they were last all removed from the server
    bool stale = false;         // many statements prepared for schemas since changed are on the server
};

ScriptRunner::ScriptRunner(Wire& wire, PostgresCatalog& catalog)
    : wire_(wire), catalog_(catalog), shapes_(std::make_unique<Shapes>()) {}

ScriptRunner::~ScriptRunner() = default;

namespace {

// Prepares the template's steps on the server, the first time it runs. A step the server will not
// prepare with parameters (it cannot tell a parameter's type where it can tell a literal's) leaves
// the template sent as text.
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
    const bool ok = triedOnServer(wire, [&] {
        for (std::size_t i = 0; i < shape.translation.steps.size(); ++i) {
            std::string name = "vamrules_shape_" + std::to_string(++prepared);
            wire.prepare(name, shape.translation.steps[i].sql, types[i]);
            shape.names.push_back(std::move(name));
        }
    });
    if (!ok) {
        shape.names.clear();
        shape.asText = true;
        return;
    }
    shape.types = std::move(types);
}

// Whether the text may have a shape to reuse.
bool shapeable(std::string_view tsql) {
    if (tsql::holdsMarkerBytes(tsql)) return false;
    return !mentionsRowCount(tsql);  // @@ROWCOUNT is printed as the count of the moment
}

}  // namespace

bool ScriptRunner::runShaped(std::string_view tsql, std::vector<ResultSet>& results) {
    if (!shapeable(tsql)) return false;
    const tsql::LiftedText lifted = tsql::liftLiterals(tsql);
    ShapeTemplate* shape = shapeFor(tsql, lifted);
    if (!shape) return false;
    Run runner(wire_, catalog_, results, rowCount_);
    runner.shaped(*shape, lifted.literals);
    return true;
}

ShapeTemplate* ScriptRunner::shapeFor(std::string_view tsql, const tsql::LiftedText& lifted) {
    if (lifted.literals.empty()) return nullptr;
    Shapes& shapes = *shapes_;
    // The statements of the shapes a schema change dropped never run again (no name is used twice).
    // They stay on the server until there are many and then go together: one round trip per schema
    // change is much of the work of a call that makes and drops staging tables.
    constexpr long long kStaleStatements = 100;
    if (shapes.cache.at(catalog_.generation())) shapes.stale = shapes.prepared - shapes.deallocated >= kStaleStatements;
    if (shapes.stale) {
        try {
            wire_.run("DEALLOCATE ALL");
            shapes.stale = false;
            shapes.deallocated = shapes.prepared;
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
    if (shape) prepareTemplate(wire_, *shape, lifted.literals, shapes.prepared);
    return shape;
}

std::vector<ResultSet> ScriptRunner::run(std::string_view tsql) {
    std::vector<ResultSet> results;
    if (runShaped(tsql, results)) return results;
    const tsql::Script script = tsql::parse(tsql);
    Run runner(wire_, catalog_, results, rowCount_);
    for (const auto& statement : script.statements) runner.statement(*statement);
    return results;
}

namespace {

// Rows of a batch in one pipeline. The server's answers (a few dozen bytes a row) wait in the
// socket until libpq reads them after the Sync; a thousand rows' answers fit there many times over.
constexpr std::size_t kRowsPerPipeline = 1000;

// The text's steps ready for the pipeline, or nullopt when it must run on its own: its shape is
// sent as text, or a step returns rows or changes the schema (the texts after it are translated
// before it runs).
std::optional<PipelinedRow> pipelinedRow(const ShapeTemplate& shape, const std::vector<tsql::Token>& literals) {
    if (shape.asText || shape.names.size() != shape.translation.steps.size()) return std::nullopt;
    PipelinedRow row;
    for (std::size_t i = 0; i < shape.translation.steps.size(); ++i) {
        const tsql::Step& step = shape.translation.steps[i];
        if (step.returnsRows || changesSchema(step.sql)) return std::nullopt;
        PipelinedStatement& statement = row.steps.emplace_back();
        statement.name = shape.names[i];
        for (std::size_t index : shape.parameters[i]) statement.values.emplace_back(literals[index].text);
        row.countsRows.push_back(changesRows(step.sql));
    }
    return row;
}

}  // namespace

void ScriptRunner::runBatch(const std::vector<std::string>& texts) {
    std::size_t next = 0;
    while (next < texts.size()) {
        std::vector<PipelinedRow> rows;
        std::exception_ptr unreadable;  // texts[next] cannot be translated: thrown once the rows before it ran
        bool alone = false;             // texts[next] runs on its own
        for (; next < texts.size() && rows.size() < kRowsPerPipeline; ++next) {
            try {
                const std::string& text = texts[next];
                if (shapeable(text)) {
                    const tsql::LiftedText lifted = tsql::liftLiterals(text);
                    if (ShapeTemplate* shape = shapeFor(text, lifted)) {
                        if (std::optional<PipelinedRow> row = pipelinedRow(*shape, lifted.literals)) {
                            row->together = insertRowsOf(*shape, text);
                            rows.push_back(std::move(*row));
                            continue;
                        }
                    }
                }
                alone = true;
            } catch (...) {
                unreadable = std::current_exception();
            }
            break;
        }
        runPipelined(rows);
        if (unreadable) std::rethrow_exception(unreadable);
        if (alone) run(texts[next++]);
    }
}

std::shared_ptr<InsertRows> ScriptRunner::insertRowsOf(ShapeTemplate& shape, std::string_view tsql) {
    if (!shape.rowsLooked) {
        shape.rowsLooked = true;
        if (shape.translation.steps.size() == 1 && shape.types.size() == 1) {
            shape.rows = shapes_->inserts.rowsOf(tsql, shape.translation.steps.front().sql, shape.types.front(),
                                                 catalog_.generation());
        }
    }
    return shape.rows;
}

// The rows run as one unit: a transaction of their own, or a savepoint inside the host's. Runs of
// one-row INSERTs that may share a statement go as statements of many rows (the last rows of a
// run, fewer than a statement holds, one statement each). A row that fails takes the unit back,
// the rows before it run again (on the same data, they do what they did), and then its error is
// thrown: the rows before it stay, committed or in the host's transaction, as running each on its
// own leaves them. A statement of many rows that fails cannot say which row failed: the unit is
// taken back and its rows run again one statement each, which throws the failing row's error as
// running it alone does. A savepoint per row would keep the rows before it without running them
// again, but it doubles the server's work for every row of every batch.
void ScriptRunner::runPipelined(const std::vector<PipelinedRow>& rows, bool together) {
    if (rows.empty()) return;
    const bool inside = wire_.inTransaction();
    const std::string_view open = inside ? "SAVEPOINT tsql_batch" : "BEGIN";
    const std::string_view close = inside ? "RELEASE SAVEPOINT tsql_batch" : "COMMIT";
    struct Sent {
        std::size_t first = 0;    // the first row the statement is part of
        std::size_t rows = 0;     // how many; 0 for the unit's own statements
        bool countsRows = false;  // @@ROWCOUNT becomes its count of rows per row
    };
    std::vector<PipelinedStatement> statements;
    std::vector<Sent> sent;
    bool shared = false;  // a statement holds several rows
    const auto add = [&](PipelinedStatement statement, Sent what) {
        statements.push_back(std::move(statement));
        sent.push_back(what);
    };
    add(PipelinedStatement{.name = {}, .sql = std::string(open), .values = {}}, Sent{});
    for (std::size_t r = 0; r < rows.size();) {
        InsertRows* group = together ? rows[r].together.get() : nullptr;
        std::size_t run = 1;  // the rows from r on that may share a statement with it
        while (group && r + run < rows.size() && rows[r + run].together.get() == group) ++run;
        if (group && run >= group->perStatement && shapes_->inserts.prepare(wire_, catalog_, *group, shapes_->prepared)) {
            for (; run >= group->perStatement; run -= group->perStatement, r += group->perStatement) {
                PipelinedStatement statement{.name = group->name, .sql = {}, .values = {}};
                statement.values.reserve(group->perStatement * group->types.size());
                for (std::size_t k = r; k < r + group->perStatement; ++k) {
                    const auto& values = rows[k].steps.front().values;
                    statement.values.insert(statement.values.end(), values.begin(), values.end());
                }
                add(std::move(statement), Sent{.first = r, .rows = group->perStatement, .countsRows = true});
                shared = true;
            }
        }
        for (; run > 0; --run, ++r) {
            for (std::size_t i = 0; i < rows[r].steps.size(); ++i) {
                add(rows[r].steps[i], Sent{.first = r, .rows = 1, .countsRows = rows[r].countsRows[i]});
            }
        }
    }
    add(PipelinedStatement{.name = {}, .sql = std::string(close), .values = {}}, Sent{});

    PipelineOutcome outcome;
    try {
        outcome = wire_.runPipeline(statements);
    } catch (...) {
        catalog_.forget();
        throw;
    }
    if (!outcome.failure) {
        // @@ROWCOUNT after the last row, as run() leaves it.
        long long rowsChanged = 0;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const Sent& s = sent[i];
            if (s.countsRows && s.first + s.rows == rows.size()) rowsChanged = outcome.changed[i] / static_cast<long long>(s.rows);
        }
        rowCount_ = rowsChanged;
        return;
    }
    catalog_.forget();
    const Sent& failed = sent[outcome.changed.size()];
    // The unit's own statement: a host transaction that had failed before (as the first row's
    // savepoint would say), or a COMMIT the server refused (the transaction is over).
    if (failed.rows == 0) std::rethrow_exception(outcome.failure);
    undo([&] { wire_.run(inside ? "ROLLBACK TO SAVEPOINT tsql_batch; RELEASE SAVEPOINT tsql_batch" : "ROLLBACK"); });
    if (shared) {
        runPipelined(rows, false);
        return;
    }
    runPipelined(std::vector<PipelinedRow>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(failed.first)), together);
    std::rethrow_exception(outcome.failure);
}

}  // namespace vamrules::postgres
