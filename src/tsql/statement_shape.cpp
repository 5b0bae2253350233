// Statement shapes; see statement_shape.hpp.
#include "tsql/statement_shape.hpp"

#include <charconv>

#include <algorithm>
#include <exception>

#include "tsql/types.hpp"
#include "tsql/typing.hpp"

namespace vamrules::tsql {

namespace {

// Markers are built from these two control bytes, which holdsMarkerBytes looks for in a text, so
// that a marker stays apart from the literal text around it.
constexpr char kMarkerStart = '\x01';
constexpr char kMarkerEnd = '\x02';

// A number counts as hex when its second character is x or X, as in 0x1F. A one-character number
// such as 0 is never hex. Hex numbers are never bound and keep their whole spelling in the key.
bool isHex(std::string_view number) { return number.size() > 1 && (number[1] == 'x' || number[1] == 'X'); }

// The 24-byte buffer holds any long long, which needs at most 20 characters with its sign. Only
// the characters to_chars wrote are appended.
void appendNumber(std::string& key, long long number) {
    char digits[24];
    key.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
}

// A literal's type in a key: its kind and sizes as fixed-width bytes, without spelling its SQL name.
void appendType(std::string& key, const SqlType& type) {
    // The four ints are copied as raw bytes, which may include zero bytes; std::string keeps them
    // and compares bytewise. The reserve in shapeKey budgets these bytes plus at most three marks
    // and the ';'.
    const int sizes[] = {static_cast<int>(type.kind), type.length, type.precision, type.scale};
    key.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
}

// The class of a literal: its T-SQL type and the marks a printer may look at.
void appendClass(std::string& key, const Token& literal) {
    const std::string& value = literal.text;
    // A decimal number adds 'z' when it has no nonzero digit: '0.00' gets 'z', '10' does not.
    if (literal.kind == TokenKind::Number) {
        if (isHex(value)) {
            key += value;  // binary constants keep their value
            return;
        }
        appendType(key, numberLiteralType(value));
        if (value.find_first_of("123456789") == std::string::npos) key += 'z';
        return;
    }
    // A string adds 'e' when empty, 'l' for any ASCII letter or byte of 0x80 or more, 'd' for a
    // leading digit and 't' for a trailing blank. For example, 'ab ' adds "lt" after its type
    // bytes. Two literals of one type that differ in these marks therefore fall under different
    // keys.
    const bool national = literal.kind == TokenKind::NString;
    appendType(key, stringLiteralType(value, national));
    if (value.empty()) key += 'e';
    if (std::any_of(value.begin(), value.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
        })) {
        key += 'l';
    }
    if (!value.empty() && value.front() >= '0' && value.front() <= '9') key += 'd';
    if (!value.empty() && value.back() == ' ') key += 't';
}

// For example, marker(7) gives the byte 0x01, the digit 7 and the byte 0x02.
std::string marker(std::size_t index) { return kMarkerStart + std::to_string(index) + kMarkerEnd; }

// The literals of a statement that stand as values (see statement_shape.hpp), as syntax nodes.
class ValueLiterals {
public:
    explicit ValueLiterals(std::vector<Expr*>& found) : found_(found) {}

    void statement(Statement& s) {
        switch (s.kind) {
            case StatementKind::Select: query(*s.query); break;
            case StatementKind::Insert:
                for (auto& row : s.values) {
                    for (auto& value : row) literal(*value);
                }
                if (s.query) query(*s.query);
                break;
            // UPDATE falls through so that its FROM and WHERE are walked as DELETE's are, after
            // its SET values.
            case StatementKind::Update:
                for (Assignment& assignment : s.assignments) literal(*assignment.value);
                [[fallthrough]];
            case StatementKind::Delete:
                for (auto& ref : s.from) tableRef(*ref);
                if (s.where) condition(*s.where);
                break;
            default: break;
        }
    }

private:
    // A unary whose operand is a number counts as a literal, so in -5 = -5 neither side is bound.
    // NULL counts here, but literal() never collects it.
    static bool isLiteral(const Expr& e) {
        switch (e.kind) {
            case ExprKind::Number:
            case ExprKind::String:
            case ExprKind::Null: return true;
            case ExprKind::Unary: return e.args[0]->kind == ExprKind::Number;
            default: return false;
        }
    }

    // For a signed number, the walk descends to the number itself. The marker then replaces only
    // the digits, and the sign stays in the printed text: for -3, the node of 3 is collected.
    void literal(Expr& e) {
        if (e.kind == ExprKind::String || (e.kind == ExprKind::Number && !isHex(e.text))) {
            found_.push_back(&e);
        } else if (e.kind == ExprKind::Unary && (e.text == "-" || e.text == "+") && e.args[0]->kind == ExprKind::Number) {
            literal(*e.args[0]);
        }
    }

    // Only AND, OR, NOT, comparisons, IN, BETWEEN and EXISTS are searched. Any other condition,
    // such as LIKE or arithmetic, keeps its literals pinned.
    void condition(Expr& e) {
        switch (e.kind) {
            case ExprKind::Binary:
                if (e.text == "AND" || e.text == "OR") {
                    condition(*e.args[0]);
                    condition(*e.args[1]);
                } else if (e.text == "=" || e.text == "<>" || e.text == "!=" || e.text == "<" || e.text == ">" ||
                           e.text == "<=" || e.text == ">=") {
                    // A comparison binds its literal side only when the other side is not a
                    // literal. In a = 1 the 1 is bound; in 1 = 1 neither side is.
                    const bool left = isLiteral(*e.args[0]), right = isLiteral(*e.args[1]);
                    if (left && !right) literal(*e.args[0]);
                    if (right && !left) literal(*e.args[1]);
                    subqueries(e);
                }
                return;
            case ExprKind::Unary:
                if (e.text == "NOT") condition(*e.args[0]);
                return;
            case ExprKind::In:
                // List items are offered only when the tested value is not a literal. Items that
                // are not literals are ignored by literal().
                if (!isLiteral(*e.args[0])) {
                    for (std::size_t i = 1; i < e.args.size(); ++i) literal(*e.args[i]);
                }
                subqueries(e);
                return;
            case ExprKind::Between:
                if (!isLiteral(*e.args[0])) {
                    literal(*e.args[1]);
                    literal(*e.args[2]);
                }
                return;
            case ExprKind::Exists: subqueries(e); return;
            default: return;
        }
    }

    // Walks the statement's own query, as for IN (SELECT ...) or EXISTS, and any argument that is
    // a subquery, as in x = (SELECT ...).
    void subqueries(Expr& e) {
        if (e.query) query(*e.query);
        for (auto& arg : e.args) {
            if (arg->kind == ExprKind::Subquery && arg->query) query(*arg->query);
        }
    }

    // Only FROM, WHERE and HAVING are walked. Literals in the select list, GROUP BY and ORDER BY
    // stay pinned.
    void query(Query& q) {
        for (Select& s : q.selects) {
            for (auto& ref : s.from) tableRef(*ref);
            if (s.where) condition(*s.where);
            if (s.having) condition(*s.having);
        }
    }

    void tableRef(TableRef& ref) {
        switch (ref.kind) {
            case TableRef::Kind::Join:
                tableRef(*ref.left);
                tableRef(*ref.right);
                if (ref.on) condition(*ref.on);
                return;
            case TableRef::Kind::Derived: query(*ref.query); return;
            case TableRef::Kind::Table: return;
        }
    }

    std::vector<Expr*>& found_;
};

bool sameColumns(const std::vector<OutputColumn>& a, const std::vector<OutputColumn>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || !(a[i].type == b[i].type) || a[i].baseTable != b[i].baseTable) return false;
    }
    return true;
}

// Does `marked`, with its literals put back, say exactly what `actual` says, and does every bound
// literal stand in it where the printer put it in place?
bool faithful(const Translation& marked, const Translation& actual, const std::vector<Token>& literals,
              const std::vector<std::size_t>& bound) {
    // Steps must match one for one: the same atomic flag, step count, row returning and columns,
    // and the exact SQL once the literals are put back. For example, "a = " then marker 0, with
    // literal 0 being 5, must print exactly as "a = 5".
    if (marked.atomic != actual.atomic || marked.steps.size() != actual.steps.size()) return false;
    std::string all;
    for (std::size_t i = 0; i < marked.steps.size(); ++i) {
        const Step& m = marked.steps[i];
        const Step& a = actual.steps[i];
        if (m.returnsRows != a.returnsRows || !sameColumns(m.columns, a.columns)) return false;
        if (withLiterals(m.sql, literals) != a.sql) return false;
        all += m.sql;
    }
    // Each bound literal's marker must also appear in some step. If the printer dropped or folded
    // a marked node, the shape fails.
    return std::all_of(bound.begin(), bound.end(),
                       [&](std::size_t index) { return all.find(marker(index)) != std::string::npos; });
}

}  // namespace

std::string shapeKey(const LiftedText& lifted) {
    std::string key;
    shapeKey(lifted, key);
    return key;
}

void shapeKey(const LiftedText& lifted, std::string& key) {
    // Assigning into the reserved string reuses its storage. The '\0' separates the shape from the
    // literal classes.
    key.reserve(lifted.shape.size() + 1 + lifted.literals.size() * (sizeof(int) * 4 + 4));  // one allocation
    key = lifted.shape;
    key += '\0';
    for (const Token& literal : lifted.literals) {
        appendClass(key, literal);
        key += ';';
    }
}

bool shapeable(const Statement& statement) {
    switch (statement.kind) {
        case StatementKind::Select:
            // A SELECT with INTO in any of its arms is not shapeable.
            return std::none_of(statement.query->selects.begin(), statement.query->selects.end(),
                                [](const Select& s) { return s.into.has_value(); });
        case StatementKind::Insert:
        case StatementKind::Update:
        case StatementKind::Delete: return true;
        default: return false;
    }
}

ShapedTranslation shapeTranslation(Statement& statement, const std::vector<Token>& literals, const Translation& actual,
                                   const std::function<Translation(const Statement&)>& print,
                                   const std::vector<std::size_t>* allowed) {
    // The value literals, each with its index among the lifted ones (found by where it starts).
    std::vector<Expr*> nodes;
    // An unshapeable statement yields no nodes, so nothing is bound and every literal is pinned.
    if (shapeable(statement)) ValueLiterals(nodes).statement(statement);
    std::vector<std::pair<Expr*, std::size_t>> candidates;
    for (Expr* node : nodes) {
        // The binary search needs the literals sorted by offset. A node binds only when a lifted
        // token starts at exactly its offset; otherwise it is skipped.
        auto at = std::lower_bound(literals.begin(), literals.end(), node->position.offset,
                                   [](const Token& t, std::size_t offset) { return t.position.offset < offset; });
        if (at == literals.end() || at->position.offset != node->position.offset) continue;
        const auto index = static_cast<std::size_t>(at - literals.begin());
        if (allowed && std::find(allowed->begin(), allowed->end(), index) == allowed->end()) continue;
        candidates.emplace_back(node, index);
    }

    // Prints with the chosen literals as markers; empty when the print is not faithful.
    const auto attempt = [&](const std::vector<std::pair<Expr*, std::size_t>>& chosen) -> std::optional<ShapedTranslation> {
        ShapedTranslation shaped;
        for (const auto& [node, index] : chosen) {
            node->parameterMarker = marker(index);
            shaped.bound.push_back(index);
        }
        bool ok = true;
        try {
            shaped.marked = print(statement);
        } catch (const std::exception&) {  // a printer that read a marker as a value: not faithful
            ok = false;
        }
        for (const auto& [node, index] : chosen) node->parameterMarker.clear();
        if (!ok || !faithful(shaped.marked, actual, literals, shaped.bound)) return std::nullopt;
        return shaped;
    };

    std::optional<ShapedTranslation> shaped;
    // All candidates are tried together first. With allowed given, that one attempt decides.
    if (!candidates.empty()) shaped = attempt(candidates);
    // When the attempt together fails, each candidate is tried alone, then those that worked are
    // tried together. For example, with candidates 0, 1 and 2, where only 0 and 2 work alone,
    // {0,2} is tried. The combined attempt may still fail, and then nothing is bound.
    if (!shaped && candidates.size() > 1 && !allowed) {
        // Find the literals that bind on their own, then take them together.
        std::vector<std::pair<Expr*, std::size_t>> alone;
        for (const auto& candidate : candidates) {
            if (attempt({candidate})) alone.push_back(candidate);
        }
        if (!alone.empty()) shaped = attempt(alone);
    }
    // With nothing bound, the marked print is the actual translation and every literal is pinned.
    if (!shaped) shaped = ShapedTranslation{actual, {}, {}};
    // Candidates come in walk order, not text order. Sorting lets binary_search work and makes the
    // bound vectors of texts of one shape compare equal.
    std::sort(shaped->bound.begin(), shaped->bound.end());
    // The pinned literals are the ascending complement of bound over every lifted literal, hex and
    // select-list literals included.
    for (std::size_t i = 0; i < literals.size(); ++i) {
        if (!std::binary_search(shaped->bound.begin(), shaped->bound.end(), i)) shaped->pinned.push_back(i);
    }
    return std::move(*shaped);
}

bool holdsMarkerBytes(std::string_view text) {
    return text.find(kMarkerStart) != std::string_view::npos || text.find(kMarkerEnd) != std::string_view::npos;
}

std::string pinnedValues(const std::vector<Token>& literals, const std::vector<std::size_t>& pinned) {
    std::string values;
    for (std::size_t index : pinned) {
        // Each value is written as its length, ':' and its text, so the boundaries are
        // unambiguous: "ab","c" gives "2:ab1:c", while "a","bc" gives "1:a2:bc".
        appendNumber(values, static_cast<long long>(literals[index].text.size()));
        values += ':';
        values += literals[index].text;
    }
    return values;
}

namespace {

// Calls `literal(index)` for every marker of `marked` and `text(piece)` for the text between them.
template <typename Text, typename Literal>
void walkMarkers(std::string_view marked, Text text, Literal literal) {
    // If a start or end byte is missing, the rest is plain text. The index is read as the decimal
    // digits between the bytes. For example, "a", marker 12, "b" calls text("a"), literal(12),
    // text("b"). Adjacent markers pass empty pieces, and the final piece is always passed.
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = marked.find(kMarkerStart, at);
        const std::size_t end = start == std::string_view::npos ? start : marked.find(kMarkerEnd, start);
        if (end == std::string_view::npos) {
            text(marked.substr(at));
            return;
        }
        text(marked.substr(at, start - at));
        std::size_t index = 0;
        for (std::size_t i = start + 1; i < end; ++i) index = index * 10 + static_cast<std::size_t>(marked[i] - '0');
        literal(index);
        at = end + 1;
    }
}

}  // namespace

std::string parameterized(std::string_view marked, const std::function<std::string(int)>& parameter,
                          std::vector<std::size_t>& order) {
    std::string sql;
    order.clear();
    walkMarkers(
        marked, [&](std::string_view piece) { sql += piece; },
        [&](std::size_t index) {
            // A literal's marker that appears again reuses its parameter number. Markers 3, 5, 3
            // give parameters 1, 2, 1, with order {3,5}.
            auto found = std::find(order.begin(), order.end(), index);
            if (found == order.end()) found = order.insert(order.end(), index);
            sql += parameter(static_cast<int>(found - order.begin()) + 1);
        });
    return sql;
}

void parameterize(ShapedTranslation&& shaped, const std::function<std::string(int)>& parameter, ParameterizedShape& into) {
    // The parameters are numbered from 1 in each step. The marked print is copied first and moved
    // out only after its steps have been rewritten.
    into.translation = shaped.marked;
    into.parameters.clear();
    for (Step& step : into.translation.steps) {
        std::vector<std::size_t> order;
        step.sql = parameterized(step.sql, parameter, order);
        into.parameters.push_back(std::move(order));
    }
    into.marked = std::move(shaped.marked);
}

std::string withLiterals(std::string_view marked, const std::vector<Token>& literals) {
    std::string sql;
    walkMarkers(
        marked, [&](std::string_view piece) { sql += piece; },
        [&](std::size_t index) { sql += index < literals.size() ? literalSql(literals[index]) : std::string(); });
    return sql;
}

std::string literalSql(const Token& literal) {
    // faithful compares against the actual print, so this spelling must match how the printers
    // print a literal in place.
    return literal.kind == TokenKind::Number ? literal.text : quoteString(literal.text);
}

}  // namespace vamrules::tsql
