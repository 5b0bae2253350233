// See pg_insert_rows.hpp.
#include "backends/postgres/pg_insert_rows.hpp"

#include <algorithm>
#include <optional>

#include "backends/postgres/pg_catalog.hpp"
#include "backends/postgres/pg_wire.hpp"
#include "tsql/lexer.hpp"
#include "tsql/parser.hpp"
#include "tsql/postgres_printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::postgres {
namespace {

// Rows in one statement: enough that a row's share of the statement's cost is small, few enough
// that a batch's last rows (fewer than this go one statement each) are few.
constexpr std::size_t kRowsPerStatement = 100;
// PostgreSQL's limit on a statement's parameters.
constexpr std::size_t kMaxParameters = 65535;
// Distinct one-row statements kept; a connection's traffic has far fewer.
constexpr std::size_t kKept = 256;

bool isLiteral(const tsql::Token& token) {
    return token.kind == tsql::TokenKind::Number || token.kind == tsql::TokenKind::String ||
           token.kind == tsql::TokenKind::NString;
}

// Does the token let a VALUES row read what the rows before it wrote: a subquery, a function of the
// database's own (always named with its schema), a variable such as @@IDENTITY, the last identity?
// Each row sees the rows before it when it is a statement of its own, and not when they share one.
bool mayReadEarlierRows(const tsql::Token& token) {
    if (token.is(tsql::TokenKind::Punct, ".")) return true;
    if (token.kind != tsql::TokenKind::Identifier) return false;
    return token.text.starts_with('@') || token.isWord("SELECT") || token.isWord("SCOPE_IDENTITY") ||
           token.isWord("IDENT_CURRENT");
}

// The T-SQL text with its VALUES row written `rows` times; nullopt when the text is not an INSERT
// whose only VALUES row ends it (a ";" aside) and holds every literal of the text, or when the row
// may read earlier rows.
std::optional<std::string> repeatedValuesRow(std::string_view tsql, std::size_t rows) {
    tsql::Lexer lexer(tsql);
    tsql::Token token;
    std::optional<std::size_t> start, end;  // the row, its parentheses included
    int depth = 0;
    bool afterValues = false;
    while (lexer.next(token)) {
        const bool inRow = start && !end;
        if (end && !token.is(tsql::TokenKind::Punct, ";")) return std::nullopt;
        if (isLiteral(token) && !inRow) return std::nullopt;
        if (inRow && mayReadEarlierRows(token)) return std::nullopt;
        if (token.is(tsql::TokenKind::Punct, "(")) {
            if (depth == 0 && afterValues) {
                if (start) return std::nullopt;  // a second row
                start = token.position.offset;
            }
            ++depth;
        } else if (token.is(tsql::TokenKind::Punct, ")")) {
            --depth;
            if (depth == 0 && inRow) end = token.endOffset;
        }
        afterValues = afterValues || (depth == 0 && token.isWord("VALUES"));
    }
    if (!end) return std::nullopt;
    const std::string_view row = tsql.substr(*start, *end - *start);
    std::string text(tsql.substr(0, *start));
    for (std::size_t r = 0; r < rows; ++r) {
        if (r) text += ", ";
        text += row;
    }
    text += tsql.substr(*end);
    return text;
}

// The one-row statement with its row written `rows` times, row r's parameters numbered after
// those of the rows before it (`parameters` to a row); nullopt when the statement does not end in its VALUES row, or when
// the row reads a table (a subquery the printer made).
std::optional<std::string> repeatedSql(const std::string& sql, std::size_t rows, std::size_t parameters) {
    constexpr std::string_view kValues = " VALUES (";
    const std::size_t at = sql.find(kValues);
    if (at == std::string::npos || !sql.ends_with(')')) return std::nullopt;
    const std::size_t rowStart = at + kValues.size() - 1;
    if (sql.find("SELECT", rowStart) != std::string::npos) return std::nullopt;
    std::string text = sql.substr(0, rowStart);
    for (std::size_t r = 0; r < rows; ++r) {
        if (r) text += ", ";
        for (std::size_t i = rowStart; i < sql.size(); ++i) {
            text += sql[i];
            if (sql[i] != '$' || i + 1 == sql.size() || sql[i + 1] < '0' || sql[i + 1] > '9') continue;
            std::size_t number = 0;
            for (; i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9'; ++i) number = number * 10 + (sql[i + 1] - '0');
            text += std::to_string(number + r * parameters);
        }
    }
    return text;
}

// The text's translation for PostgreSQL when it is one step that returns no rows.
std::optional<std::string> printed(PostgresCatalog& catalog, std::string_view text) {
    const tsql::Script script = tsql::parse(text);
    if (script.statements.size() != 1) return std::nullopt;
    tsql::PostgresPrinter printer(catalog);
    const tsql::Translation translation = printer.print(*script.statements.front());
    if (translation.steps.size() != 1 || translation.steps.front().returnsRows) return std::nullopt;
    return translation.steps.front().sql;
}

// Does the translator print the rows' T-SQL text with its VALUES row written `perStatement` times
// as the text's own translation with its row repeated? Then the one-row statement's row repeated,
// each copy with parameters of its own, is that statement of many rows for any values.
bool translatesRepeated(PostgresCatalog& catalog, const InsertRows& rows) {
    const std::optional<std::string> text = repeatedValuesRow(rows.tsql, rows.perStatement);
    if (!text) return false;
    const std::optional<std::string> one = printed(catalog, rows.tsql);
    const std::optional<std::string> many = printed(catalog, *text);
    return one && many && many == repeatedSql(*one, rows.perStatement, 0);
}

// The table an INSERT statement writes, as the statement names it.
std::string targetOf(const std::string& sql) {
    constexpr std::string_view kInsert = "INSERT INTO ";
    const std::size_t end = sql.find(" (", kInsert.size());
    return sql.substr(kInsert.size(), end == std::string::npos ? std::string::npos : end - kInsert.size());
}

// Is the table a plain table with no trigger or rule of its own (foreign keys' triggers aside), no
// foreign key to itself, and no default or check that calls a function of the database's own that
// may read tables? A foreign key is checked when its statement ends, so a row of many could name a
// parent that a later row of the same statement writes; such a function does not see the rows
// written before it by the statement it runs in.
bool plainTable(Wire& wire, const std::string& name) {
    const WireResult answer = wire.run(
        "SELECT c.relkind = 'r' "
        "AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal) "
        "AND NOT EXISTS (SELECT 1 FROM pg_rewrite w WHERE w.ev_class = c.oid) "
        "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND k.confrelid = c.oid) "
        "AND NOT EXISTS (SELECT 1 FROM pg_depend p JOIN pg_proc f ON f.oid = p.refobjid "
        "WHERE p.refclassid = 'pg_proc'::regclass AND f.provolatile <> 'i' "
        "AND f.pronamespace <> 'pg_catalog'::regnamespace "
        "AND (p.classid = 'pg_attrdef'::regclass AND p.objid IN (SELECT d.oid FROM pg_attrdef d WHERE d.adrelid = c.oid) "
        "OR p.classid = 'pg_constraint'::regclass AND p.objid IN (SELECT k.oid FROM pg_constraint k WHERE k.conrelid = c.oid))) "
        "FROM pg_class c WHERE c.oid = to_regclass($1)",
        {name});
    return answer.size() == 1 && answer.text(0, 0) == "t";
}

}  // namespace

bool triedOnServer(Wire& wire, const std::function<void()>& body) {
    const bool inside = wire.inTransaction();
    if (inside) wire.run("SAVEPOINT tsql_prepare");
    try {
        body();
    } catch (const Error&) {
        if (!wire.isOpen()) throw;
        if (inside) wire.run("ROLLBACK TO SAVEPOINT tsql_prepare; RELEASE SAVEPOINT tsql_prepare");
        return false;
    }
    if (inside) wire.run("RELEASE SAVEPOINT tsql_prepare");
    return true;
}

std::shared_ptr<InsertRows> MultiRowInserts::rowsOf(std::string_view tsql, const std::string& sql,
                                                     const std::vector<unsigned>& types, long long generation) {
    if (generation != generation_ || rows_.size() >= kKept) rows_.clear();
    generation_ = generation;
    if (types.empty() || !sql.starts_with("INSERT INTO ")) return nullptr;
    std::string key = sql;
    for (const unsigned type : types) key += ';' + std::to_string(type);
    auto [found, added] = rows_.try_emplace(key);
    if (added) {
        const std::size_t perStatement = std::min(kRowsPerStatement, kMaxParameters / types.size());
        if (perStatement > 1) {
            auto rows = std::make_shared<InsertRows>();
            rows->key = std::move(key);
            rows->tsql = tsql;
            rows->sql = sql;
            rows->types = types;
            rows->perStatement = perStatement;
            found->second = std::move(rows);
        }
    }
    return found->second;
}

bool MultiRowInserts::prepare(Wire& wire, PostgresCatalog& catalog, InsertRows& rows, long long& prepared) {
    if (rows.tried) return !rows.name.empty();
    rows.tried = true;
    if (!wire.preparesStatements()) return false;
    const std::optional<std::string> sql = repeatedSql(rows.sql, rows.perStatement, rows.types.size());
    if (!sql) return false;
    if (!translated_.contains(rows.key)) {
        try {
            if (!translatesRepeated(catalog, rows)) return false;
        } catch (const Error&) {  // the text read alone; it may not read repeated
            return false;
        }
        if (translated_.size() >= kKept) translated_.clear();
        translated_.insert(rows.key);
    }
    std::vector<unsigned> types;
    for (std::size_t r = 0; r < rows.perStatement; ++r) types.insert(types.end(), rows.types.begin(), rows.types.end());
    std::string name = "vamrules_shape_" + std::to_string(++prepared);
    bool plain = false;
    const bool ok = triedOnServer(wire, [&] {
        plain = plainTable(wire, targetOf(rows.sql));
        if (plain) wire.prepare(name, *sql, types);
    });
    if (ok && plain) rows.name = std::move(name);
    return !rows.name.empty();
}

}  // namespace vamrules::postgres
