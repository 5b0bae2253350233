// Runs T-SQL on SQLite; see script_runner.hpp. The whole text is parsed first, so a syntax error
// anywhere stops the script before its first statement runs. Each statement is then printed
// against the catalog as it is at that moment and run; IF ... ELSE and procedure calls are
// carried out here. Statements the printer splits in several (SELECT ... INTO, ALTER COLUMN) run
// inside a savepoint so they take effect whole or not at all.
#include "backends/sqlite/script_runner.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>

#include "backends/sqlite/sqlite_catalog.hpp"
#include "backends/sqlite/sqlite_functions.hpp"
#include "tsql/diagnostics.hpp"
#include "tsql/parser.hpp"
#include "tsql/sqlite_printer.hpp"
#include "tsql/statement_shape.hpp"
#include "data/statement_trace.hpp"
#include "vamrules/error.hpp"

namespace vamrules::sqlite {

namespace {

using tsql::SqlType;
using tsql::TypeKind;

[[noreturn]] void throwEngineError(sqlite3* db) {
    const char* message = sqlite3_errmsg(db);
    if (auto carried = functionError(message)) throw Error(carried->number, carried->description, "SQLite");
    throw Error(sqlite3_extended_errcode(db), message, "SQLite");
}

void execute(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throwEngineError(db);
}

// Steps stmt: true while a row is current; throws the engine's error.
bool step(sqlite3* db, sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throwEngineError(db);
    return false;
}

class Prepared {
public:
    Prepared(sqlite3* db, const std::string& sql) : db_(db) {
        trace::engineReceived(sql);
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK) {
            throwEngineError(db);
        }
    }
    ~Prepared() { sqlite3_finalize(stmt_); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Numbers as SQLite reads them written in a statement: its own text-to-real conversion, which is
// not always the nearest double that strtod gives. SQLite (3.40) reads a plain decimal of up to 18
// digits as its digits' integer divided by the power of ten in long double, rounded to double;
// that is done here in place of a statement once SQLite is seen to read so (on decimals where it
// differs from the nearest double), and SQLite's own CAST reads every other number. The backend's
// own statement: not traced.
class RealsAsWritten {
public:
    explicit RealsAsWritten(sqlite3* db) : db_(db) {}
    ~RealsAsWritten() { sqlite3_finalize(cast_); }
    RealsAsWritten(const RealsAsWritten&) = delete;
    RealsAsWritten& operator=(const RealsAsWritten&) = delete;

    double operator()(const std::string& text) {
        double value = 0;
        if (readsByLongDouble() && byLongDouble(text, value)) return value;
        return byCast(text);
    }

private:
    // Digits, with at most one point, 18 digits at most; false for any other text.
    static bool byLongDouble(std::string_view text, double& value) {
        std::uint64_t digits = 0;
        int count = 0, scale = 0;
        bool point = false;
        for (char c : text) {
            if (c == '.' && !point) {
                point = true;
                continue;
            }
            if (c < '0' || c > '9' || ++count > 18) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (point) ++scale;
        }
        if (count == 0) return false;
        long double power = 1.0L;
        for (int i = 0; i < scale; ++i) power *= 10.0L;  // exact up to 10^27
        value = static_cast<double>(static_cast<long double>(digits) / power);
        return true;
    }

    bool readsByLongDouble() {
        if (!checked_) {
            checked_ = true;
            static constexpr const char* kTelling[] = {"0.1167693107725137", "16.45797517606964", "6994.8635491",
                                                       "5.89790006", "0.328796273", "0.5816191", "57822.2230520997"};
            readsByLongDouble_ = std::all_of(std::begin(kTelling), std::end(kTelling), [this](const char* text) {
                double ours = 0;
                const double theirs = byCast(text);
                return byLongDouble(text, ours) && std::memcmp(&ours, &theirs, sizeof ours) == 0;
            });
        }
        return readsByLongDouble_;
    }

    double byCast(const std::string& text) {
        if (!cast_ && sqlite3_prepare_v2(db_, "SELECT CAST(?1 AS REAL)", -1, &cast_, nullptr) != SQLITE_OK) {
            throwEngineError(db_);
        }
        sqlite3_bind_text(cast_, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        const double value = step(db_, cast_) ? sqlite3_column_double(cast_, 0) : 0.0;
        sqlite3_reset(cast_);
        return value;
    }

    sqlite3* db_;
    sqlite3_stmt* cast_ = nullptr;
    bool checked_ = false;
    bool readsByLongDouble_ = false;
};

std::string columnText(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))) : std::string();
}

Decimal columnDecimal(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: return Decimal(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
        case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_column_double(stmt, i));
        default: {
            auto parsed = Decimal::parse(columnText(stmt, i));
            if (!parsed) throw Error(8114, "Error converting data type varchar to numeric.", "SQLite");
            return *parsed;
        }
    }
}

// An integer of an INT, SMALLINT or TINYINT column as the data layer holds one of that type; one too
// large for it (written by something other than the adapter) comes back whole, never narrowed.
Variant integerValue(std::int64_t value, TypeKind kind) {
    if (kind != TypeKind::Int && value >= std::numeric_limits<std::int16_t>::min() &&
        value <= std::numeric_limits<std::int16_t>::max()) {
        return static_cast<std::int16_t>(value);
    }
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(value);
    }
    return value;
}

// A value of the row as the data layer holds a value of the column's T-SQL type. Text that is
// not a number in a numeric column (written there by something other than the adapter) comes
// back as the text it is.
Variant columnValue(sqlite3_stmt* stmt, int i, const SqlType& type) {
    const int stored = sqlite3_column_type(stmt, i);
    if (stored == SQLITE_NULL) return Variant::null();
    if (type.isNumeric() && stored == SQLITE_TEXT && !Decimal::parse(columnText(stmt, i))) return columnText(stmt, i);
    switch (type.kind) {
        case TypeKind::Decimal: return columnDecimal(stmt, i).rescaled(type.scale);
        case TypeKind::Money:
        case TypeKind::SmallMoney: return Variant::currency(columnDecimal(stmt, i).rescaled(4));
        case TypeKind::Int:
        case TypeKind::SmallInt:
        case TypeKind::TinyInt: return integerValue(columnDecimal(stmt, i).toInt64(), type.kind);
        case TypeKind::BigInt: return static_cast<std::int64_t>(columnDecimal(stmt, i).toInt64());
        case TypeKind::Bit: return sqlite3_column_int64(stmt, i) != 0;
        case TypeKind::Real: return static_cast<float>(sqlite3_column_double(stmt, i));
        case TypeKind::Float: return sqlite3_column_double(stmt, i);
        case TypeKind::DateTime:
        case TypeKind::SmallDateTime:
        case TypeKind::Date:
            if (auto date = DateTime::parse(columnText(stmt, i))) return *date;
            return columnText(stmt, i);
        case TypeKind::Guid: return Variant::guid(columnText(stmt, i));
        case TypeKind::Unknown:
        case TypeKind::Null:
            if (stored == SQLITE_INTEGER) {
                std::int64_t value = sqlite3_column_int64(stmt, i);
                if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
                    return static_cast<std::int32_t>(value);
                }
                return value;
            }
            if (stored == SQLITE_FLOAT) return sqlite3_column_double(stmt, i);
            return columnText(stmt, i);
        default: return columnText(stmt, i);
    }
}

// A column whose T-SQL type was not known when printed is described by the values it holds.
void describeUnknown(tsql::OutputColumn& column, const std::vector<std::vector<Variant>>& rows, std::size_t index,
                     FieldDefinition& field) {
    bool anyText = false, anyDouble = false, anyBig = false, anyValue = false;
    int longest = 0;
    for (const auto& row : rows) {
        const Variant& v = row[index];
        if (v.isNull()) continue;
        anyValue = true;
        switch (v.type()) {
            case VariantType::Int32: break;
            case VariantType::Int64: anyBig = true; break;
            case VariantType::Double: anyDouble = true; break;
            default:
                anyText = true;
                longest = std::max(longest, static_cast<int>(v.toText().size()));
        }
    }
    SqlType type = SqlType::text(TypeKind::VarChar, std::max(longest, 1));
    if (anyValue && !anyText) type = SqlType::of(anyDouble ? TypeKind::Float : (anyBig ? TypeKind::BigInt : TypeKind::Int));
    column.type = type;
    tsql::describeField(type, field);
}

Variant argumentValue(const tsql::Expr& value, const tsql::Position& position) {
    switch (value.kind) {
        case tsql::ExprKind::String:
        case tsql::ExprKind::Column: return value.text;  // p_DropTable ##Z1: a bare name is text
        case tsql::ExprKind::Null: return Variant::null();
        case tsql::ExprKind::Number: {
            tsql::SqlType type = tsql::numberLiteralType(value.text);
            if (type.kind == TypeKind::Int) return static_cast<std::int32_t>(std::stol(value.text));
            if (type.kind == TypeKind::Decimal) {
                if (auto number = Decimal::parse(value.text)) return *number;
            }
            return std::stod(value.text);
        }
        default: tsql::unsupported("procedure argument", position, "SQLite");
    }
}

}  // namespace

namespace {
// Texts already parsed, and their statements already printed for a catalog generation: the
// component sends the same text again and again (scratch-table checks, TOP 0 reads, drops).
struct CachedScript {
    tsql::Script script;
    std::map<const tsql::Statement*, std::pair<long long, tsql::Translation>> translations;
};

// A statement translated once for its shape and pinned values, its steps prepared once, run with
// each text's bound literals (see tsql/statement_shape.hpp).
struct ShapeTemplate : tsql::ParameterizedShape {  // SQLite's parameters are ?1, ?2, ...
    std::vector<sqlite3_stmt*> prepared;            // per step, prepared on first use

    ShapeTemplate() = default;
    ShapeTemplate(const ShapeTemplate&) = delete;
    ShapeTemplate& operator=(const ShapeTemplate&) = delete;
    ~ShapeTemplate() {
        for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
    }
};

}  // namespace

struct ScriptRunner::Impl {
    explicit Impl(sqlite3* db) : db(db), catalog(db, SqliteCatalog::Watch::kConnection) {}

    std::shared_ptr<CachedScript> parsed(std::string_view text) {
        auto found = scripts.find(text);
        if (found != scripts.end()) return found->second;
        auto cached = std::make_shared<CachedScript>();
        cached->script = tsql::parse(text);
        if (scripts.size() >= kCachedTexts) scripts.clear();
        scripts.emplace(std::string(text), cached);
        return cached;
    }

    static constexpr std::size_t kCachedTexts = 256;

    sqlite3* db;
    SqliteCatalog catalog;
    std::map<std::string, std::shared_ptr<CachedScript>, std::less<>> scripts;
    tsql::ShapeCache<ShapeTemplate> shapes;
    RealsAsWritten reals{db};
    // @@ROWCOUNT, shared with the function tsql_rowcount(), which SQLite may outlive the runner with.
    std::shared_ptr<long long> rowCount = std::make_shared<long long>(0);
};

namespace {

void readRowCount(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_int64(context, *static_cast<std::shared_ptr<long long>*>(sqlite3_user_data(context))->get());
}

}  // namespace

ScriptRunner::ScriptRunner(sqlite3* db, ProcedureHandler procedures)
    : db_(db), procedures_(std::move(procedures)), impl_(std::make_shared<Impl>(db)) {
    // The printer quotes every name with double quotes. SQLite would read a quoted name that
    // matches no column as a text literal and run on with a wrong value; with double-quoted
    // strings off, an unknown column is the error it is.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerFunctions(db);
    auto* count = new std::shared_ptr<long long>(impl_->rowCount);
    if (sqlite3_create_function_v2(db, "tsql_rowcount", 0, SQLITE_UTF8, count, readRowCount, nullptr, nullptr,
                                   [](void* p) { delete static_cast<std::shared_ptr<long long>*>(p); }) != SQLITE_OK) {
        throwEngineError(db);
    }
}

namespace {

class Run {
public:
    Run(sqlite3* db, SqliteCatalog& catalog, CachedScript& cache, const ProcedureHandler& procedures,
        std::vector<ResultSet>& results, long long& rowCount)
        : db_(db), catalog_(catalog), cache_(cache), procedures_(procedures), results_(results), rowCount_(rowCount) {}

    void statement(const tsql::Statement& s) {
        switch (s.kind) {
            case tsql::StatementKind::If: {
                catalog_.refresh();
                tsql::SqlitePrinter printer(catalog_);
                Prepared condition(db_, printer.printCondition(*s.condition));
                bool holds = step(db_, condition.get()) && sqlite3_column_int(condition.get(), 0) != 0;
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
                    std::string name = argument.name.empty() ? "@" + std::to_string(i + 1) : argument.name;
                    parameters[name] = argumentValue(*argument.value, argument.value->position);
                }
                if (!procedures_) throw Error(2812, "Could not find stored procedure '" + s.target.name() + "'.", "SQLite");
                for (ResultSet& set : procedures_(s.target.name(), parameters)) results_.push_back(std::move(set));
                rowCount_ = 0;
                return;
            }
            default: {
                catalog_.refresh();
                auto& [generation, printed] = cache_.translations[&s];
                if (printed.steps.empty() || generation != catalog_.generation()) {
                    tsql::SqlitePrinter printer(catalog_);
                    printed = printer.print(s);
                    generation = catalog_.generation();
                }
                long long rows = 0;
                translation(printed, rows);
                rowCount_ = rows;
            }
        }
    }

    // A statement of a cached shape: its template's steps with the text's literals bound.
    void shaped(ShapeTemplate& shape, const std::vector<tsql::Token>& literals, RealsAsWritten& reals) {
        long long rows = 0;
        atomically(shape.translation.atomic, [&] {
            for (std::size_t i = 0; i < shape.translation.steps.size(); ++i) {
                const tsql::Step& step = shape.translation.steps[i];
                if (trace::tracingStatement()) trace::engineReceived(tsql::withLiterals(shape.marked.steps[i].sql, literals));
                sqlite3_stmt*& stmt = shape.prepared[i];
                if (!stmt && sqlite3_prepare_v2(db_, step.sql.c_str(), static_cast<int>(step.sql.size()), &stmt, nullptr) != SQLITE_OK) {
                    throwEngineError(db_);
                }
                // Ready for the next text, whatever happens to this one. Its bindings stay: the next
                // text binds every parameter again before the step.
                struct Reset {
                    sqlite3_stmt* stmt;
                    ~Reset() { sqlite3_reset(stmt); }
                } reset{stmt};
                const std::vector<std::size_t>& parameters = shape.parameters[i];
                for (std::size_t k = 0; k < parameters.size(); ++k) bind(stmt, static_cast<int>(k + 1), literals[parameters[k]], reals);
                collect(step, stmt, rows);
            }
        });
        rowCount_ = rows;
    }

private:
    // A literal bound as SQLite reads it written in a statement: text as text, a whole number as
    // an integer while it fits one, any other number as SQLite's own real of its digits.
    void bind(sqlite3_stmt* stmt, int index, const tsql::Token& literal, RealsAsWritten& reals) {
        const std::string& text = literal.text;
        int rc = SQLITE_OK;
        if (literal.kind != tsql::TokenKind::Number) {
            rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        } else {
            std::int64_t whole = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
            if (error == std::errc() && end == text.data() + text.size()) {
                rc = sqlite3_bind_int64(stmt, index, whole);
            } else {
                rc = sqlite3_bind_double(stmt, index, reals(text));
            }
        }
        if (rc != SQLITE_OK) throwEngineError(db_);
    }

    // Runs body; when `atomic`, inside a savepoint so that it takes effect whole or not at all.
    template <typename Body>
    void atomically(bool atomic, Body body) {
        if (!atomic) {
            body();
            return;
        }
        execute(db_, "SAVEPOINT tsql_statement");
        try {
            body();
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK TO tsql_statement; RELEASE tsql_statement", nullptr, nullptr, nullptr);
            throw;
        }
        execute(db_, "RELEASE tsql_statement");
    }

    // `rows`: what @@ROWCOUNT reads after the statement, the rows its steps returned or changed.
    void translation(const tsql::Translation& t, long long& rows) {
        atomically(t.atomic, [&] {
            for (const tsql::Step& step : t.steps) {
                Prepared prepared(db_, step.sql);
                collect(step, prepared.get(), rows);
            }
        });
    }

    // Steps a prepared step to its end, keeping the rows of one that returns rows; `rows` becomes
    // the rows it returned or changed.
    void collect(const tsql::Step& step, sqlite3_stmt* stmt, long long& rows) {
        if (!step.returnsRows) {
            const int before = trace::tracingStatement() ? sqlite3_total_changes(db_) : 0;
            while (vamrules::sqlite::step(db_, stmt)) {
            }
            if (trace::tracingStatement()) trace::engineTouched(sqlite3_total_changes(db_) - before);
            const bool changes = step.sql.starts_with("INSERT ") || step.sql.starts_with("UPDATE ") || step.sql.starts_with("DELETE ");
            if (changes) rows = sqlite3_changes64(db_);
            return;
        }
        ResultSet set;
        std::vector<tsql::OutputColumn> columns = step.columns;
        const int count = sqlite3_column_count(stmt);
        columns.resize(static_cast<std::size_t>(count));
        while (vamrules::sqlite::step(db_, stmt)) {
            std::vector<Variant> row;
            row.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) row.push_back(columnValue(stmt, i, columns[static_cast<std::size_t>(i)].type));
            set.rows.push_back(std::move(row));
        }
        const bool described = !step.columns.empty();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            FieldDefinition field;
            field.name = described ? columns[i].name : sqlite3_column_name(stmt, static_cast<int>(i));
            field.baseTable = columns[i].baseTable;
            if (columns[i].type.isKnown()) {
                tsql::describeField(columns[i].type, field);
            } else {
                describeUnknown(columns[i], set.rows, i, field);
            }
            set.fields.push_back(std::move(field));
        }
        rows = static_cast<long long>(set.rows.size());
        results_.push_back(std::move(set));
    }

    sqlite3* db_;
    SqliteCatalog& catalog_;
    CachedScript& cache_;
    const ProcedureHandler& procedures_;
    std::vector<ResultSet>& results_;
    long long& rowCount_;
};

}  // namespace

bool ScriptRunner::runShaped(std::string_view tsql, const tsql::LiftedText& lifted, std::vector<ResultSet>& results) {
    if (lifted.literals.empty()) return false;  // the text is its own shape: the text cache serves it
    impl_->catalog.refresh();
    impl_->shapes.at(impl_->catalog.generation());  // prepared statements go with their shapes
    ShapeTemplate* shape = impl_->shapes.find(
        tsql, lifted,
        [this](const tsql::Statement& s) {
            tsql::SqlitePrinter printer(impl_->catalog);
            return printer.print(s);
        },
        [](tsql::ShapedTranslation&& shaped) {
            auto made = std::make_unique<ShapeTemplate>();
            tsql::parameterize(std::move(shaped), [](int k) { return "?" + std::to_string(k); }, *made);
            made->prepared.assign(made->translation.steps.size(), nullptr);
            return made;
        });
    if (!shape) return false;
    CachedScript unused;
    Run runner(db_, impl_->catalog, unused, procedures_, results, *impl_->rowCount);
    runner.shaped(*shape, lifted.literals, impl_->reals);
    return true;
}

std::vector<ResultSet> ScriptRunner::run(std::string_view tsql) {
    std::vector<ResultSet> results;
    if (!tsql::holdsMarkerBytes(tsql) && runShaped(tsql, tsql::liftLiterals(tsql), results)) return results;
    return runParsed(tsql, std::move(results));
}

std::vector<ResultSet> ScriptRunner::run(std::string_view tsql, const tsql::LiftedText& lifted) {
    std::vector<ResultSet> results;
    if (!tsql::holdsMarkerBytes(tsql) && runShaped(tsql, lifted, results)) return results;
    return runParsed(tsql, std::move(results));
}

// The text parsed (or its parse from the text cache) and run statement by statement.
std::vector<ResultSet> ScriptRunner::runParsed(std::string_view tsql, std::vector<ResultSet>&& results) {
    const std::shared_ptr<CachedScript> cached = impl_->parsed(tsql);  // kept alive while it runs
    Run runner(db_, impl_->catalog, *cached, procedures_, results, *impl_->rowCount);
    for (const auto& statement : cached->script.statements) runner.statement(*statement);
    return results;
}

}  // namespace vamrules::sqlite
