// The engine-neutral part of printing: name resolution against the catalog and the query's own
// sources, the typing of every expression (typing.cpp's rules), and the statements every engine
// prints alike. What an engine does differently is asked of it through the virtual members (see
// printer.hpp).
#include "tsql/printer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <functional>

#include "tsql/conversions.hpp"
#include "tsql/diagnostics.hpp"
#include "tsql/dates.hpp"
#include "tsql/functions.hpp"
#include "vamrules/decimal.hpp"
#include "vamrules/error.hpp"
#include "vamrules/variant.hpp"

namespace vamrules::tsql {

// Wraps the value in single quotes and doubles each quote inside it, so O'Brien becomes
// 'O''Brien'. The reserve covers the value and its two outer quotes; each doubled quote may make
// the string grow.
std::string quoteString(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out += '\'';
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

// True only when the whole text is one quoted literal in which every inner quote is doubled.
// 'a''b' passes; 'a'||'b' fails, because the quote after a is followed by a bar. Parameter markers
// and expressions give false.
bool isStringLiteral(const std::string& sql) {
    if (sql.size() < 2 || sql.front() != '\'' || sql.back() != '\'') return false;
    for (std::size_t i = 1; i + 1 < sql.size(); ++i) {
        // An inner quote has to be followed by a second one; the ++i steps over that second quote
        // so it is not read as the start of another pair.
        if (sql[i] == '\'' && sql[++i] != '\'') return false;
    }
    return true;
}

// Turns a literal that isStringLiteral accepts back into its text: the outer quotes are dropped
// and one quote of each doubled pair is kept, so 'O''Brien' gives O'Brien. The text is not checked
// first; the caller has to pass such a literal.
std::string literalText(const std::string& sql) {
    std::string text;
    for (std::size_t i = 1; i + 1 < sql.size(); ++i) {
        text += sql[i];
        // After the first quote of a pair is copied, the second one is skipped.
        if (sql[i] == '\'') ++i;
    }
    return text;
}

namespace {

// The bytes of a simple term: a quoted name's, a dotted name's and a number's. A table, as every
// text comparison and GROUP BY key asks it of each byte of its operand.
constexpr std::array<bool, 256> kTermBytes = [] {
    // Built at compile time. A byte counts as a term byte when it is a double quote, a dot, an
    // underscore, an ASCII digit or letter, or any byte from 0x80 up, which covers every byte of a
    // multi-byte UTF-8 character.
    std::array<bool, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        bytes[static_cast<std::size_t>(c)] = c == '"' || c == '.' || c == '_' || (c >= '0' && c <= '9') ||
                                             (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
    }
    return bytes;
}();

}  // namespace

// True when every byte is a term byte, so "t"."name" and 12.5 qualify, while a blank, a
// parenthesis, a single quote or an operator makes it false. An empty string gives true, since
// all_of holds on an empty range.
bool isSimpleTerm(const std::string& sql) {
    // The cast to unsigned char makes bytes from 0x80 up index 128 to 255 rather than a negative
    // position.
    return std::all_of(sql.begin(), sql.end(), [](char c) { return kTermBytes[static_cast<unsigned char>(c)]; });
}

// True for a constant whose printed text holds no ASCII letter and no byte from 0x80 up, so
// comparing with or without regard to case cannot change what it matches. '%1_2%' is caseless;
// 'A%' is not. The printed text, quotes included, is what gets scanned.
bool caselessPattern(const Typed& pattern) {
    return pattern.constant && std::none_of(pattern.sql.begin(), pattern.sql.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
           });
}

// Reads a constant text literal as a date and time and returns it quoted in ISO form. It gives
// nullopt for a non-constant, a non-text value, a parameter marker, text readDateTime cannot read,
// or a value storedAsDateTime rejects.
std::optional<std::string> dateTimeLiteral(const Typed& value) {
    if (!value.constant || !value.type.isText()) return std::nullopt;
    if (!isStringLiteral(value.sql)) return std::nullopt;  // a parameter marker
    const DateReading date = readDateTime(literalText(value.sql));
    if (date.outcome != DateReading::Outcome::Read) return std::nullopt;
    const auto stored = storedAsDateTime(date.value);  // a carry beyond 9999 fails when the engine reads it
    if (!stored) return std::nullopt;
    return quoteString(isoText(*stored));
}

// Writes a constant exact number as literal text of the NUMERIC type `to`, or gives nullopt when
// `to` is not decimal, the value is not numeric, it is a float, or it does not fit. For example,
// 1.5 for decimal(9,2) is not a plain whole number, so it is parsed, fits, and is rescaled to
// 1.50.
std::optional<std::string> decimalLiteral(const Typed& value, const SqlType& to) {
    if (!value.constant || to.kind != TypeKind::Decimal || !value.type.isNumeric() || value.type.kind == TypeKind::Float) {
        return std::nullopt;
    }
    // A whole number written without leading zeros stands as it is at scale 0 (ISNULL(x, 0)).
    const std::string& sql = value.sql;
    // A plain whole number is all digits with no leading zero, though a lone 0 counts: "0" and
    // "12" qualify, while "007" and "-3" do not, since a minus sign is not a digit.
    const bool plainWhole = !sql.empty() && (sql[0] != '0' || sql.size() == 1) &&
                            std::all_of(sql.begin(), sql.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Its digit count must not exceed the precision. 12345 for decimal(4,0) goes on to the parse
    // below instead, where fitsIn rejects it.
    if (plainWhole && to.scale == 0 && static_cast<int>(sql.size()) <= to.precision) return sql;
    const auto number = Decimal::parse(value.sql);
    if (!number || !number->fitsIn(to.precision, to.scale)) return std::nullopt;
    return number->rescaled(to.scale).toString();
}

// Picks how the LIKE subject is handled from the last character inside a constant pattern's
// quotes. '%' gives AsItIs; a blank, '_' or ']' gives ByFunction; any other character gives
// Trimmed. Non-constant patterns, unquoted text and the empty literal '' are also ByFunction. For
// example, 'ab%' is AsItIs, 'ab ' is ByFunction and 'ab' is Trimmed.
LikeSubject likeSubject(const Typed& pattern) {
    const std::string& sql = pattern.sql;
    if (!pattern.constant || sql.size() < 3 || sql.front() != '\'' || sql.back() != '\'') return LikeSubject::ByFunction;
    // sql[size - 2] is the last byte before the closing quote. The size check above guarantees at
    // least one byte lies between the quotes.
    switch (sql[sql.size() - 2]) {
        case '%': return LikeSubject::AsItIs;
        case ' ':
        case '_':
        case ']': return LikeSubject::ByFunction;
        default: return LikeSubject::Trimmed;
    }
}

namespace {

// Precondition: the query has at least one select; front() on an empty list is undefined.
const Select& firstSelect(const Query& q) { return q.selects.front(); }

// A constant expression: literals and operators and casts of them (the server refuses one as an
// ORDER BY key).
bool readsNothing(const Expr& e) {
    switch (e.kind) {
        case ExprKind::Number:
        case ExprKind::String:
        case ExprKind::Null: return true;
        case ExprKind::Unary:
        case ExprKind::Binary:
        case ExprKind::Cast:
            return std::all_of(e.args.begin(), e.args.end(), [](const ExprPtr& arg) { return readsNothing(*arg); });
        default: return false;
    }
}

}  // namespace

// Appends the name in double quotes with each inner double quote doubled. When `folded` is set, it
// lowercases the ASCII letters of what it just wrote, leaving bytes above ASCII as they are.
// My"Tab folded gives "my""tab". Only bytes from `start` on are changed, so whatever `out` held
// before stays as it was.
void appendQuotedName(std::string& out, std::string_view name, bool folded) {
    const std::size_t start = out.size();
    if (std::find(name.begin(), name.end(), '"') == name.end()) {
        // Most names hold no quote: the two quotes and the name are written in one step, as every
        // column and table of a statement is named this way.
        out.append(name.size() + 2, '"');
        std::char_traits<char>::copy(out.data() + start + 1, name.data(), name.size());
    } else {
        out.reserve(start + name.size() + 4);
        out += '"';
        // Each pass copies the name up to and including the next quote, adds a second quote, and
        // drops that prefix. For a"b, it appends a" and then ", which leaves b for the final
        // append.
        for (std::size_t quote = name.find('"'); quote != std::string_view::npos; quote = name.find('"')) {
            out.append(name.substr(0, quote + 1)) += '"';  // a quote in the name is doubled
            name.remove_prefix(quote + 1);
        }
        out.append(name) += '"';
    }
    if (folded) {
        for (std::size_t i = start; i < out.size(); ++i) {
            if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        }
    }
}

// The quoting, folded or not, is whatever the engine's quoteInto does; PostgresPrinter's folds to
// lower case.
std::string Printer::quote(std::string_view name) const {
    std::string out;
    quoteInto(out, name);
    return out;
}

// For a catalog table, each match is reported with the table's name as its base table. For a
// derived or system source, the output column's own base table is used. In both cases the first
// matching column wins, and nullopt means the source lacks the name.
std::optional<Printer::SourceColumn> Printer::Source::find(std::string_view column) const {
    // Every column name of a query is looked up here: the catalog's columns are scanned where they
    // are, without making a SourceColumn of each. A name is mostly written as it was declared: the
    // bytes are compared at once before the comparison without regard to case, letter by letter.
    if (stored) {
        for (const CatalogColumn& c : stored->columns) {
            // The size test rules out names of any other length before either byte comparison
            // runs.
            if (c.name.size() == column.size() && (c.name == column || equalsIgnoreCase(c.name, column))) {
                return SourceColumn{c.name, c.type, stored->name};
            }
        }
        return std::nullopt;
    }
    for (const OutputColumn& c : columns) {
        if (equalsIgnoreCase(c.name, column)) return SourceColumn{c.name, c.type, c.baseTable};
    }
    return std::nullopt;
}

// Reports the construct with this printer's engine name, so the message says which engine refused
// it.
void Printer::unsupported(std::string_view construct, const Position& position) const {
    tsql::unsupported(construct, position, engine());
}

// This default writes a plain LIKE with the printed operands. An empty `escape` means no ESCAPE
// clause was written; otherwise its printed text follows ESCAPE.
std::string Printer::like(const Typed& subject, const Typed& pattern, const std::string& escape, bool negated) {
    std::string text = subject.sql + (negated ? " NOT LIKE " : " LIKE ") + pattern.sql;
    if (!escape.empty()) text += " ESCAPE " + escape;
    return text;
}

// Only the last part of the name is printed, through quote(), so any database or schema parts are
// left out.
std::string Printer::objectName(const ObjectName& name) const { return quote(name.name()); }

// Prints ISNULL's second argument so that it takes the first argument's type. When the types are
// equal or either is unknown, it is left as it stands. Bounded text is converted to the value's
// type before fixedText, while text of negative length, TEXT and NTEXT is not converted at all.
// Any other mix goes through convert().
std::string Printer::isNullFallback(const Typed& value, const Typed& fallback) {
    if (!value.type.isKnown() || !fallback.type.isKnown() || fallback.type == value.type) return fixedText(fallback);
    // A number literal for a NUMERIC value (ISNULL(x, 0), the common case) is written as that
    // NUMERIC, as every engine's convert() writes it, without asking the engine.
    if (auto literal = decimalLiteral(fallback, value.type)) return *literal;
    if (value.type.isText() && fallback.type.isText()) {
        const bool unlimited = value.type.length < 0 || value.type.kind == TypeKind::Text || value.type.kind == TypeKind::NText;
        return unlimited ? fixedText(fallback) : fixedText(Typed{convert(fallback, value.type, false), value.type, {}, {}});
    }
    return convert(fallback, value.type, false);
}

// Paths are tried in order. A NULL-typed value gives NULL. A pair that styledSource recognises
// gets a styled conversion, with a constant style checked first. Text or unknown values going to a
// date or time are read by style. Anything else is converted without regard to the style.
std::string Printer::convertWithStyle(const Typed& value, const SqlType& to, const ConversionStyle& style) {
    if (value.type.kind == TypeKind::Null) return "NULL";
    if (auto source = styledSource(value.type, to)) {
        if (style.number) checkStyle(*source, *style.number);
        return styledText(value, to, *source, style);
    }
    if (to.isDateTime() && (value.type.isText() || !value.type.isKnown())) {
        // A constant style that gives no day order cannot read text as a date, so failStyleToDate
        // handles it before any text is printed.
        if (style.number && !dayOrderOfStyle(*style.number)) failStyleToDate(*style.number);
        // A DATE target is read as DATE, and every other date or time target is read as DATETIME.
        // When the target differs from what was read, one more convert() brings the value to it.
        const SqlType read = SqlType::of(to.kind == TypeKind::Date ? TypeKind::Date : TypeKind::DateTime);
        const Typed date{dateTimeByStyle(value, read, style), read, {}, {}};
        return to == read ? date.sql : convert(date, to, false);
    }
    // A conversion no style changes; a style read per row still makes it NULL where it is NULL.
    const std::string converted = convert(value, to, false);
    return style.number ? converted : "CASE WHEN " + style.sql + " IS NULL THEN NULL ELSE " + converted + " END";
}

// args[0] is the value and args[1] the style. conversionStyle classifies the style as a constant
// number, NULL, or a value read per row. For a NULL style, the value has already been printed by
// expression(), but only NULL of the target type is returned.
Typed Printer::styledConversion(const Expr& cast, const Scope& scope) {
    const Typed value = expression(*cast.args[0], scope);
    const Typed styleValue = expression(*cast.args[1], scope);
    const StyleValue style = conversionStyle(*cast.args[1], styleValue.type);
    if (style.isNull) return Typed{"NULL", cast.type, {}, {}};
    ConversionStyle printed{style.number, {}};
    if (style.number) {
        printed.sql = std::to_string(*style.number);
    } else {  // read per row, as an INT
        const SqlType integer = SqlType::of(TypeKind::Int);
        // A per-row style reaches the styled printers as an INT; it is converted only when it is
        // not already INT.
        printed.sql = styleValue.type == integer ? styleValue.sql : convert(styleValue, integer, false);
    }
    return Typed{convertWithStyle(value, cast.type, printed), cast.type, {}, {}};
}

// For a CHAR(n) column of a set operation, the matched text is padded back to n and collated. The
// text is returned unchanged when the column is not fixed text of positive length, or when nothing
// was trimmed and the part's type already equals the column's. For example, trimmed 'ab' for
// CHAR(5) is padded again to five characters.
std::string Printer::returnedPadded(const std::string& matched, const SqlType& own, const SqlType& column, bool trimmed) {
    if (!column.isFixedText() || column.length <= 0 || (!trimmed && own == column)) return matched;
    return collate(padded(Typed{matched, column, {}, {}}));
}

std::string Printer::compared(const Typed& value) const {
    // Only types that compare as text lose their trailing blanks and gain the collation; numbers,
    // dates and others are printed as they are.
    return comparesAsText(value.type) ? collate(withoutTrailingBlanks(value)) : value.sql;
}

// This default trims both sides but collates only the right. PostgresPrinter supplies its own
// version.
std::string Printer::textComparison(std::string_view op, Typed&& left, const Typed& right) const {
    return concat(withoutTrailingBlanks(left), " ", op, " ", collate(withoutTrailingBlanks(right)));
}

// Looks up only the last part of the name. It returns null for a table the catalog does not hold.
const CatalogTable* Printer::table(const ObjectName& name) const { return catalog_.find(name.name()); }

std::string Printer::assign(const Typed& value, const SqlType& target) {
    // A conversion is printed only where needsAssignmentConversion says the stored value would
    // differ; `true` tells convert() that this is an assignment.
    return needsAssignmentConversion(value.type, target) ? convert(value, target, true) : value.sql;
}

// ---------------------------------------------------------------------------------------------
// Expressions

Typed Printer::expression(const Expr& e, const Scope& scope) {
    switch (e.kind) {
        case ExprKind::Number:
            return Typed{e.parameterMarker.empty() ? e.text : e.parameterMarker, numberLiteralType(e.text), {}, {}, true};
        case ExprKind::String:
            return Typed{e.parameterMarker.empty() ? quoteString(e.text) : e.parameterMarker,
                         stringLiteralType(e.text, e.national), {}, {}, true};
        case ExprKind::Null: return Typed{"NULL", SqlType::of(TypeKind::Null), {}, {}};
        case ExprKind::Column: return column(e, scope);
        case ExprKind::Star: unsupported("*", e.position);
        case ExprKind::Variable:
            // @@ROWCOUNT is the only variable printed, as an INT whose text comes from rowCount().
            // Any other variable is refused.
            if (equalsIgnoreCase(e.text, "@@ROWCOUNT")) return Typed{rowCount(), SqlType::of(TypeKind::Int), {}, {}};
            unsupported("variable " + e.text, e.position);
        case ExprKind::Unary: {
            Typed operand = expression(*e.args[0], scope);
            // NOT parenthesises its operand and is typed BIT, whatever the operand's type.
            if (e.text == "NOT") return Typed{"NOT (" + operand.sql + ")", SqlType::of(TypeKind::Bit), {}, {}};
            if (e.text == "+") return operand;
            if (e.text == "-") {
                // Unary minus is refused for text and date operands. A number is negated in
                // parentheses and keeps its type.
                if (operand.type.isText() || operand.type.isDateTime()) unsupported("unary minus on text", e.position);
                return Typed{"(-" + operand.sql + ")", operand.type, {}, {}};
            }
            // Any other unary operator text reaches this line and prints as a bitwise complement
            // with the operand's type.
            return Typed{"(~" + operand.sql + ")", operand.type, {}, {}};
        }
        case ExprKind::Binary: return binaryExpression(e, scope);
        case ExprKind::Function: return functionCall(e, scope);
        case ExprKind::Cast: {
            // A second argument means CONVERT with a style, which takes its own path.
            if (e.args.size() > 1) return styledConversion(e, scope);
            Typed value = expression(*e.args[0], scope);
            return Typed{convert(value, e.type, false), e.type, {}, {}};
        }
        case ExprKind::Case: return caseExpression(e, scope);
        case ExprKind::In: {
            Typed left = expression(*e.args[0], scope);
            std::string list;
            // For a subquery, trailing blanks are dropped inside it through comparedQuery only
            // when both the left side and the subquery's first column compare as text.
            if (e.query) {
                QueryText inner = query(*e.query, &scope);
                const bool textColumn = !inner.columns.empty() && comparesAsText(inner.columns.front().type);
                list = comparesAsText(left.type) && textColumn ? comparedQuery(inner.sql) : inner.sql;
            } else {
                for (std::size_t i = 1; i < e.args.size(); ++i) {
                    Typed item = expression(*e.args[i], scope);
                    // When the left side is a date or time and an item is not, the item is printed
                    // through dateTime() so the two compare as dates.
                    if (left.type.isDateTime() && !item.type.isDateTime()) item.sql = dateTime(item);
                    if (comparesAsText(left.type) && comparesAsText(item.type)) item.sql = withoutTrailingBlanks(item);
                    if (!list.empty()) list += ", ";
                    list += item.sql;
                }
            }
            // The subject is trimmed and collated when it compares as text. A subject of unknown
            // type is still collated so that text columns of unknown sources compare alike. Any
            // other subject is left as it stands.
            std::string subject = comparesAsText(left.type) ? compared(left) : !left.type.isKnown() ? collate(left.sql) : left.sql;
            return Typed{subject + (e.negated ? " NOT IN (" : " IN (") + list + ")", SqlType::of(TypeKind::Bit), {}, {}};
        }
        case ExprKind::Exists:
            // The subquery is printed with this scope as its outer one, so correlated names
            // resolve against the enclosing sources.
            return Typed{"EXISTS (" + query(*e.query, &scope).sql + ")", SqlType::of(TypeKind::Bit), {}, {}};
        case ExprKind::Between: {
            Typed subject = expression(*e.args[0], scope);
            Typed low = expression(*e.args[1], scope);
            Typed high = expression(*e.args[2], scope);
            if (subject.type.isDateTime()) {
                if (!low.type.isDateTime()) low.sql = dateTime(low);
                if (!high.type.isDateTime()) high.sql = dateTime(high);
            }
            // The bounds are only trimmed; compared() below adds the collation to the subject
            // alone.
            if (comparesAsText(subject.type)) {
                if (comparesAsText(low.type)) low.sql = withoutTrailingBlanks(low);
                if (comparesAsText(high.type)) high.sql = withoutTrailingBlanks(high);
            }
            std::string text = compared(subject);
            return Typed{text + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + low.sql + " AND " + high.sql,
                         SqlType::of(TypeKind::Bit), {}, {}};
        }
        case ExprKind::Like: {
            Typed subject = expression(*e.args[0], scope);
            Typed pattern = expression(*e.args[1], scope);
            // With no ESCAPE, an empty string is passed, which like() reads as no ESCAPE clause.
            std::string escape = e.args.size() > 2 ? expression(*e.args[2], scope).sql : std::string();
            return Typed{like(subject, pattern, escape, e.negated), SqlType::of(TypeKind::Bit), {}, {}};
        }
        case ExprKind::IsNull: {
            Typed subject = expression(*e.args[0], scope);
            return Typed{subject.sql + (e.negated ? " IS NOT NULL" : " IS NULL"), SqlType::of(TypeKind::Bit), {}, {}};
        }
        case ExprKind::Subquery: {
            QueryText inner = query(*e.query, &scope);
            // A subquery's value takes the type of its first column; with no known columns the
            // type is SqlType{}, which is unknown.
            SqlType type = inner.columns.empty() ? SqlType{} : inner.columns.front().type;
            return Typed{"(" + inner.sql + ")", type, {}, {}};
        }
    }
    // Reached for any expression kind that the switch above does not return from.
    unsupported("expression", e.position);
}

// Resolves a column name from the innermost scope outwards. Unqualified names are looked up in
// every known source, and two hits give error 209. Qualified names are matched by source name
// (alias or table) and then by bare table name. A name no scope matches is printed as written,
// with unknown type, for the engine to judge.
Typed Printer::column(const Expr& e, const Scope& scope) {
    // Every return gives this one value, which is made in the caller's place: its text is not moved.
    Typed found{{}, SqlType{}, {}, e.text};
    const std::string_view qualifier = e.qualifier.empty() ? std::string_view() : std::string_view(e.qualifier.back());
    for (const Scope* s = &scope; s; s = s->outer) {
        const Source* match = nullptr;
        if (qualifier.empty()) {
            for (const Source& source : s->sources) {
                // A source whose columns are not known is never chosen for an unqualified name.
                if (!source.known || !source.find(e.text)) continue;
                // The server refuses a name two sources share rather than pick one.
                if (match) throw Error(209, "Ambiguous column name '" + e.text + "'.", std::string(kSource));
                match = &source;
            }
        } else {
            for (const Source& source : s->sources) {
                if (equalsIgnoreCase(source.name, qualifier)) {
                    match = &source;
                    break;
                }
            }
            if (!match) {  // a table named by its own name although it has an alias (UPDATE t ... FROM t A)
                for (const Source& source : s->sources) {
                    if (!source.table.empty() && equalsIgnoreCase(source.table, qualifier)) {
                        match = &source;
                        break;
                    }
                }
            }
        }
        // Nothing matched at this level, so the next outer scope is searched, as a correlated
        // subquery needs.
        if (!match) continue;
        std::string& sql = found.sql;
        // A name too long for the string's own buffer takes an allocation: one with room for what
        // mostly follows it, a comparison's operator and other side.
        const std::size_t size = match->printed.size() + e.text.size() + 3;
        if (size > sql.capacity()) sql.reserve(std::max<std::size_t>(size, 64));
        sql.append(match->printed) += '.';
        quoteInto(sql, e.text);
        // A qualified source that lacks the column is still printed as source.column, with unknown
        // type and no base table.
        if (const std::optional<SourceColumn> c = match->find(e.text)) {
            found.type = c->type;
            found.baseTable = c->baseTable;
            // groupedColumns_ maps a grouped key's plain text to its trimmed and collated text. A
            // column named after GROUP BY is printed as the key, so it matches it: t.name grouped
            // without blanks reads as the grouped text everywhere later in the select.
            for (const auto& [plain, grouped] : groupedColumns_) {
                if (plain == sql) sql = grouped;
            }
        }
        return found;
    }
    // Not found among known sources: a source with unknown columns, or an error the engine reports.
    if (!qualifier.empty()) {
        quoteInto(found.sql, qualifier);
        found.sql += '.';
    }
    quoteInto(found.sql, e.text);
    return found;
}

// Both operands are printed first, then the operator decides. AND/OR become a parenthesised BIT,
// comparisons go to comparison(), and & and | take the higher-precedence type. Arithmetic is typed
// by typeArithmetic: + on text becomes concatenation, dates and uniqueidentifier are refused, and
// operands are converted to the typed operand types first.
Typed Printer::binaryExpression(const Expr& e, const Scope& scope) {
    const std::string_view op = e.text;
    Typed left = expression(*e.args[0], scope);
    Typed right = expression(*e.args[1], scope);
    if (op == "AND" || op == "OR") {
        return Typed{concat("(", left.sql, " ", op, " ", right.sql, ")"), SqlType::of(TypeKind::Bit), {}, {}};
    }
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
        return comparison(op, left, right);
    }
    if (op == "&" || op == "|" || op == "^") {
        if (op == "^") unsupported("bitwise ^", e.position);
        return Typed{concat("(", left.sql, " ", op, " ", right.sql, ")"), higherPrecedence(left.type, right.type), {}, {}};
    }
    // Arithmetic operators are single characters, so op[0] identifies them.
    const ArithmeticTyping typing = typeArithmetic(op[0], left.type, right.type);
    if (typing.concatenation) return Typed{concatenate(left, right), typing.result, {}, {}};
    if (left.type.isDateTime() || right.type.isDateTime()) unsupported("date arithmetic '" + e.text + "'", e.position);
    if (left.type.kind == TypeKind::Guid || right.type.kind == TypeKind::Guid) unsupported("arithmetic on uniqueidentifier", e.position);
    // The comma sets both text and type, so arithmetic() sees each operand already in the type
    // typeArithmetic chose.
    if (!(typing.left == left.type)) left.sql = convert(left, typing.left, false), left.type = typing.left;
    if (!(typing.right == right.type)) right.sql = convert(right, typing.right, false), right.type = typing.right;
    // A NULL result prints just NULL of the result type; the converted operand texts are
    // discarded.
    if (typing.nullResult) return Typed{"NULL", typing.result, {}, {}};
    return Typed{arithmetic(op[0], left, right, typing), typing.result, {}, {}};
}

// typeComparison decides what is changed. The date conversions run first, then the chosen kind
// converts one side to the other's number type, collates the right side, or hands text to
// textComparison. Both operands are changed in place.
Typed Printer::comparison(std::string_view op, Typed& left, Typed& right) {
    const ComparisonTyping typing = typeComparison(left.type, right.type);
    if (typing.rightToDateTime) right.sql = dateTime(right);
    if (typing.leftToDateTime) left.sql = dateTime(left);
    switch (typing.kind) {
        case Comparison::RightToNumber: right.sql = convert(right, left.type, false); break;
        case Comparison::LeftToNumber: left.sql = convert(left, right.type, false); break;
        // `left` is moved from here and must not be read after this call.
        case Comparison::Text: return Typed{textComparison(op, std::move(left), right), SqlType::of(TypeKind::Bit), {}, {}};
        case Comparison::CollatedRight: right.sql = collate(right.sql); break;
        case Comparison::Plain: break;
    }
    // The operator and the right side are appended to left's own string, so its buffer (which
    // column() may have sized for this) is reused instead of building a new one.
    left.sql.append(" ").append(op).append(" ").append(right.sql);
    return Typed{std::move(left.sql), SqlType::of(TypeKind::Bit), {}, {}};
}

// The argument layout is an optional operand, then WHEN/THEN pairs, then an optional ELSE. For
// CASE x WHEN 1 THEN 'a' ELSE 'b' END there are four arguments, so pairsEnd is 3 and the loop runs
// once, from i = 1. WHEN values lose trailing blanks when both they and the operand compare as
// text.
Typed Printer::caseExpression(const Expr& e, const Scope& scope) {
    std::string text = "CASE";
    std::size_t i = 0;
    bool textOperand = false;
    if (e.hasOperand) {
        Typed operand = expression(*e.args[0], scope);
        textOperand = comparesAsText(operand.type);
        text += " " + compared(operand);
        i = 1;
    }
    std::vector<std::string> whens;
    std::vector<Typed> results;  // THEN values, then the ELSE value
    // pairsEnd leaves the ELSE argument out of the pairs; the loop condition i + 1 < pairsEnd only
    // takes complete pairs.
    std::size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
    for (; i + 1 < pairsEnd; i += 2) {
        Typed when = expression(*e.args[i], scope);
        if (textOperand && comparesAsText(when.type)) when.sql = withoutTrailingBlanks(when);
        whens.push_back(when.sql);
        results.push_back(expression(*e.args[i + 1], scope));
    }
    if (e.hasElse) results.push_back(expression(*e.args.back(), scope));
    std::vector<SqlType> types;
    for (const Typed& value : results) types.push_back(value.type);
    // caseResult chooses one type from every THEN and ELSE value, and each value is then brought
    // to it below.
    const SqlType result = caseResult(types);
    // A CHAR(n) result is every value as CHAR of the longest: the server pads the shorter ones.
    const bool fixed = result.isFixedText();
    for (std::size_t r = 0; r < results.size(); ++r) {
        Typed& value = results[r];
        // A CHAR(5) result with a CHAR(3) THEN value converts that value to CHAR(5).
        if (fixed && value.type.isText() && !(value.type == result)) value = Typed{convert(value, result, false), result, {}, {}};
        // Text beside numbers or dates is converted to the CASE's type: text that does not convert fails.
        if ((result.isNumeric() || result.isDateTime()) && value.type.isText()) value = Typed{convert(value, result, false), result, {}, {}};
        // ELSE is always the last result, so an index past the WHEN texts selects it. Every value
        // goes through the engine's fixedText hook.
        text += r < whens.size() ? " WHEN " + whens[r] + " THEN " + fixedText(value) : " ELSE " + fixedText(value);
    }
    return Typed{text + " END", result, {}, {}};
}

namespace {

// The argument lists of the function calls being printed on this thread, one per nesting depth
// (SUM(ISNULL(x, 0)) uses two), kept from call to call: after the first statement a call's
// arguments take no list of their own from the allocator. A deque, so that a list stays where
// it is while a deeper call adds the next.
struct ArgumentLists {
    // The lists by depth. Each holds the printed arguments of the call at that nesting level.
    std::deque<std::vector<Typed>> lists;
    // How many lists are lent out at the moment; it is also the index of the next one to lend.
    std::size_t depth = 0;
};
thread_local ArgumentLists argumentLists;

// The list of the next depth, lent to one call and emptied when it returns or throws.
class BorrowedArguments {
public:
    // The thread's lists are reached once: each use of a thread_local with a constructor goes
    // through its wrapper function.
    BorrowedArguments() : lists_(argumentLists) {
        if (lists_.depth == lists_.lists.size()) lists_.lists.emplace_back();
        list_ = &lists_.lists[lists_.depth++];
    }
    // clear() empties the list but keeps its capacity for the next call. Because this runs in the
    // destructor, an error thrown while printing arguments also frees the depth.
    ~BorrowedArguments() {
        list_->clear();
        --lists_.depth;
    }
    // Copying is deleted because a copy would free the same depth twice.
    BorrowedArguments(const BorrowedArguments&) = delete;
    BorrowedArguments& operator=(const BorrowedArguments&) = delete;
    std::vector<Typed>& list() { return *list_; }

private:
    ArgumentLists& lists_;
    std::vector<Typed>* list_;
};

}  // namespace

// Qualified names are refused. Arguments are printed into a borrowed list, and calls nested inside
// them borrow the next depth. The signature is found by the upper-case name. Argument counts
// outside its range, and COUNT() with none, give error 174. The result type comes from the printed
// arguments, and the engine's function() prints the call.
Typed Printer::functionCall(const Expr& e, const Scope& scope) {
    if (!e.qualifier.empty()) unsupported("function " + e.text, e.position);
    BorrowedArguments borrowed;
    std::vector<Typed>& args = borrowed.list();
    // Once the list has grown in an earlier call, this reserve usually allocates nothing.
    args.reserve(e.args.size());
    for (const ExprPtr& arg : e.args) args.push_back(expression(*arg, scope));
    const FunctionSignature* signature = findFunction(e.upperName);
    if (!signature) unsupported("function " + e.text, e.position);
    const int count = static_cast<int>(args.size());
    const bool counting = signature->name == "COUNT";
    if (e.star && !counting) unsupported(e.text + "(*)", e.position);
    // For a signature that takes between one and one argument, two arguments give "requires 1
    // argument(s) (2 given)". COUNT(*) is exempt, since e.star skips the check.
    if (!e.star && (count < signature->minArgs || count > signature->maxArgs || (counting && count == 0))) {
        throw Error(174, "The " + e.text + " function requires " + std::to_string(signature->minArgs) + " argument(s) (" +
                             std::to_string(count) + " given) at line " + std::to_string(e.position.line) + ", column " +
                             std::to_string(e.position.column) + ".",
                    std::string(kSource));
    }
    const SqlType result = signature->result(args);
    return Typed{function(e, *signature, args, result), result, {}, {}};
}

// ---------------------------------------------------------------------------------------------
// Queries

Printer::QueryText Printer::query(const Query& q, const Scope* outer, const std::vector<SqlType>* targets) {
    // A single select takes the query's ORDER BY itself; there is nothing to merge.
    if (q.selects.size() == 1) return select(q.selects.front(), outer, targets, &q.orderBy, false);
    QueryText result;
    // UNION, EXCEPT and INTERSECT compare rows as DISTINCT does.
    const bool deduplicated = std::any_of(q.ops.begin(), q.ops.end(), [](SetOp op) { return op != SetOp::UnionAll; });
    const bool unionOnly = std::all_of(q.ops.begin(), q.ops.end(), [](SetOp op) { return op == SetOp::Union; });
    const bool matched = std::any_of(q.ops.begin(), q.ops.end(), [](SetOp op) { return op == SetOp::Except || op == SetOp::Intersect; });
    // When every operator is UNION and the engine asks for it, every operator is printed as UNION
    // ALL and the whole query is wrapped in one SELECT DISTINCT.
    const bool distinctOfAll = unionOnly && unionAsDistinct();
    const SetRows rows = matched ? SetRows::Matched : deduplicated ? SetRows::Distinct : SetRows::All;
    // INTERSECT binds tighter than UNION and EXCEPT (a UNION b INTERSECT c is a UNION (b INTERSECT c)),
    // which an engine reading them from left to right does not know: each run of INTERSECTs among
    // other operators becomes a derived table of its own.
    const bool mixed = matched && std::any_of(q.ops.begin(), q.ops.end(), [](SetOp op) { return op != SetOp::Intersect; });
    std::vector<QueryText> parts;
    parts.reserve(q.selects.size());
    const auto printParts = [&](const std::vector<OutputColumn>* compound) {
        parts.clear();
        // Each part is printed without ORDER BY, which is applied to the whole at the end. A part
        // with its own TOP is wrapped so that its LIMIT stays inside it.
        for (const Select& s : q.selects) parts.push_back(select(s, outer, targets, nullptr, s.top != nullptr, rows, compound));
    };
    printParts(nullptr);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QueryText& part = parts[i];
        // The compound's columns are known only when every part's are.
        result.columnsKnown = result.columnsKnown && part.columnsKnown;
        if (i == 0) {
            result.columns = part.columns;
            continue;
        }
        // Column types are merged pairwise from left to right with commonType. A column keeps its
        // base table only when all parts agree on it, and columns beyond the first part's count
        // are ignored.
        for (std::size_t c = 0; c < result.columns.size() && c < part.columns.size(); ++c) {
            SqlType& merged = result.columns[c].type;
            merged = commonType(merged, part.columns[c].type);
            if (result.columns[c].baseTable != part.columns[c].baseTable) result.columns[c].baseTable.clear();
        }
    }
    // A compound gives a CHAR(n) column back padded to its n (the rows kept once are padded again
    // after the match) and any other column as it stands or as matched, which a part learns only
    // now: the parts are printed again where a part's column and the compound's differ in type and
    // either is CHAR(n).
    const auto otherType = [&](const QueryText& part) {
        for (std::size_t c = 0; c < result.columns.size() && c < part.columns.size(); ++c) {
            const SqlType& own = part.columns[c].type;
            const SqlType& shared = result.columns[c].type;
            if ((own.isFixedText() || shared.isFixedText()) && own != shared) return true;
        }
        return false;
    };
    // The second pass hands the merged columns to every part, so select() can pad each CHAR item
    // against the compound's type.
    if (std::any_of(parts.begin(), parts.end(), otherType)) printParts(&result.columns);
    std::vector<std::string> terms;
    std::vector<SetOp> termOps;
    std::vector<bool> intersected;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        QueryText& part = parts[i];
        // Runs of INTERSECT are joined into a single term. For a UNION b INTERSECT c EXCEPT d, the
        // terms are a, "b INTERSECT c" and d, with operators UNION and EXCEPT, and only the middle
        // term is marked intersected.
        if (i > 0 && q.ops[i - 1] == SetOp::Intersect) {
            terms.back() += " INTERSECT " + part.sql;
            intersected.back() = true;
        } else {
            if (i > 0) termOps.push_back(distinctOfAll ? SetOp::UnionAll : q.ops[i - 1]);
            terms.push_back(std::move(part.sql));
            intersected.push_back(false);
        }
    }
    // Indexed by SetOp's numeric value, so the order of this array has to match SetOp's numbering.
    static constexpr const char* kOps[] = {" UNION ALL ", " UNION ", " EXCEPT ", " INTERSECT "};
    for (std::size_t t = 0; t < terms.size(); ++t) {
        if (t > 0) result.sql += kOps[static_cast<int>(termOps[t - 1])];
        // Only in a mixed compound is an INTERSECT run wrapped, as a derived table named after its
        // term index, such as "tsql_intersect1".
        result.sql += mixed && intersected[t] ? "SELECT * FROM (" + terms[t] + ") AS \"tsql_intersect" + std::to_string(t) + "\""
                                              : terms[t];
    }
    if (distinctOfAll) result.sql = "SELECT DISTINCT * FROM (" + result.sql + ") AS \"tsql_union\"";
    // An empty scope is passed: a compound's ORDER BY can name only its output columns or their
    // positions.
    if (!q.orderBy.empty()) result.sql += orderBy(q.orderBy, Scope{}, result.columns, true);
    return result;
}

// Printed in a fixed order: FROM (which fills the scope), WHERE, GROUP BY (which records grouped
// keys), the items, HAVING, ORDER BY, then TOP as LIMIT. WHERE is printed before GROUP BY adds its
// keys, so it still reads the plain columns.
Printer::QueryText Printer::select(const Select& s, const Scope* outer, const std::vector<SqlType>* targets,
                                   const std::vector<OrderItem>* order, bool limitInside, SetRows rows,
                                   const std::vector<OutputColumn>* compound) {
    if (s.topPercent) unsupported("TOP ... PERCENT", s.position);
    if (s.withTies) unsupported("TOP ... WITH TIES", s.position);
    Scope scope;
    scope.outer = outer;
    if (!s.from.empty()) scope.sources.reserve(4);  // most read one to four sources: one allocation for them
    std::string from = fromClause(s.from, scope);
    std::string where = s.where ? expression(*s.where, scope).sql : std::string();  // " WHERE " is written before it below
    // The keys first: a text column grouped without its trailing blanks is named so everywhere after.
    const std::size_t outerGrouped = groupedColumns_.size();
    std::string groupBy;
    // One allocation for most clauses: a key is mostly a column, with its collation about 32 bytes.
    if (!s.groupBy.empty()) groupBy.reserve(10 + 34 * s.groupBy.size());
    for (std::size_t i = 0; i < s.groupBy.size(); ++i) {
        Typed key = expression(*s.groupBy[i], scope);
        groupBy.append(i ? std::string_view(", ") : std::string_view(" GROUP BY "));
        // A key that does not compare as text is grouped as it stands, and no mapping is needed.
        if (!comparesAsText(key.type)) {
            groupBy.append(key.sql);
            continue;
        }
        const std::string trimmed = withoutTrailingBlanks(key);
        // When trimming changes nothing, the key is collated straight into the clause and no
        // mapping is recorded.
        if (trimmed == key.sql) {  // then it is collated alike wherever it is named
            collateInto(groupBy, trimmed);
            continue;
        }
        std::string grouped = collate(trimmed);
        // A mapping is recorded only when the trimmed, collated key differs from the plain column
        // collated.
        if (grouped != collate(key.sql)) groupedColumns_.emplace_back(key.sql, grouped);
        groupBy.append(grouped);
    }
    // Truncates groupedColumns_ back to the outer selects' entries when select() returns or a
    // later step throws, so this select's keys never leak out of it.
    struct Restore {
        std::vector<std::pair<std::string, std::string>>& grouped;
        std::size_t size;
        ~Restore() { grouped.resize(size); }
    } restore{groupedColumns_, outerGrouped};

    QueryText result;
    // Each item's text and its name, which the select list prints after it as " AS name": kept
    // apart so that the text is not copied again to make room for the name. The name is the
    // syntax tree's or a source's column's, both of which outlive the select's printing.
    struct Item {
        std::string text;
        std::string_view name;
    };
    std::vector<Item> items;
    std::vector<Typed> itemValues;  // as the expressions print, before any conversion or AS
    // Printed item values are kept only when an ORDER BY might name them by alias or position.
    const bool keepValues = order && !order->empty();  // kept only for the ORDER BY that may name them
    items.reserve(s.items.size());
    result.columns.reserve(s.items.size());
    // Called for each output column. It replaces a grouped expression with its key, records the
    // column, converts it for an INSERT target by position, and prepares text items for DISTINCT
    // or for set operations.
    auto addItem = [&](Typed&& typed, std::string_view name) {
        std::size_t index = result.columns.size();
        bool grouped = false;
        for (const auto& [plain, key] : groupedColumns_) {
            // Grouped is also set when the item already is the key's text, for example when it
            // came through column()'s own replacement.
            if (typed.sql == plain) typed.sql = key;  // a grouped expression named again
            grouped = grouped || typed.sql == key;
        }
        if (grouped) typed.sql = fixedText(typed);  // a CHAR(n) key is given back padded
        if (keepValues) itemValues.push_back(typed);
        OutputColumn& column = result.columns.emplace_back();  // its strings made where they stay
        column.name.assign(name);
        column.type = typed.type;
        column.baseTable.assign(typed.baseTable);
        // For INSERT ... SELECT, the item at position i is assigned to target column i. Items
        // beyond the targets, or with no targets at all, keep their text.
        std::string text = targets && index < targets->size() ? assign(typed, (*targets)[index]) : std::move(typed.sql);
        const SqlType& returned = compound && index < compound->size() ? (*compound)[index].type : typed.type;
        // For EXCEPT or INTERSECT, the item is printed as setOperand makes it and then padded back
        // to the column's CHAR length, if it has one.
        if (rows == SetRows::Matched && comparesAsText(typed.type)) {
            text = returnedPadded(setOperand(Typed{text, typed.type, {}, {}}), typed.type, returned, true);
            if (keepValues) itemValues.back().sql = text;
        } else if ((s.distinct || rows == SetRows::Distinct) && comparesAsText(typed.type)) {
            const Typed value{text, typed.type, {}, {}};
            // Under DISTINCT, the trimmed flag is true only when dropping trailing blanks actually
            // changed the text.
            text = returnedPadded(compared(value), typed.type, returned, withoutTrailingBlanks(value) != value.sql);
            if (keepValues) itemValues.back().sql = text;  // ORDER BY of a DISTINCT names the item as it stands
        } else if (compound && comparesAsText(typed.type)) {
            // A part of a UNION ALL whose types differ: each CHAR(n) item is padded, to the
            // compound's n or, where the compound's column is varying text, its own (which keeps
            // the blanks, as the server's conversion does), as an engine may drop them in the merge.
            text = returnedPadded(text, typed.type, returned.isFixedText() ? returned : typed.type, true);
        }
        items.emplace_back(std::move(text), name);
    };
    for (const SelectItem& item : s.items) {
        // SELECT IDENTITY(type, seed, increment) becomes a row number. Seed 100 and increment 10
        // print (100 + (ROW_NUMBER() OVER () - 1) * 10), which numbers rows 100, 110, 120.
        if (item.identity) {
            std::string number = "ROW_NUMBER() OVER ()";
            if (item.seed != 1 || item.increment != 1) {
                number = "(" + std::to_string(item.seed) + " + (" + number + " - 1) * " + std::to_string(item.increment) + ")";
            }
            addItem(Typed{number, item.identityType, {}, {}}, item.alias);
            continue;
        }
        if (item.expr->kind == ExprKind::Star) {
            std::vector<Typed> expanded;
            std::vector<std::string_view> names;
            // A source with unknown columns makes the star print as it is; the item has no name,
            // and the result's columns are marked unknown.
            if (!expandStar(*item.expr, scope, expanded, names)) {
                result.columnsKnown = false;
                items.push_back(Item{expanded.front().sql, {}});
                continue;
            }
            for (std::size_t i = 0; i < expanded.size(); ++i) addItem(std::move(expanded[i]), names[i]);
            continue;
        }
        Typed typed = expression(*item.expr, scope);
        std::string_view name = item.alias;
        // The output name is the alias, then the column's own text, then the name column() or
        // expandStar recorded. A function call has none of these, so it gets no AS.
        if (name.empty() && item.expr->kind == ExprKind::Column) name = item.expr->text;
        if (name.empty() && !typed.column.empty()) name = typed.column;
        addItem(std::move(typed), name);
    }

    // The fixed pieces are appended as views of known length: a C string's append measures it first.
    const std::string_view opening = s.distinct ? std::string_view("SELECT DISTINCT ") : std::string_view("SELECT ");
    // The estimate allows 7 bytes for " WHERE ", 2 per item for ", ", and 6 per name for " AS "
    // and its quotes. HAVING, ORDER BY and LIMIT are not counted and may make the string grow.
    std::size_t length = opening.size() + from.size() + where.size() + 7 + groupBy.size();
    for (const Item& item : items) length += item.text.size() + 2 + (item.name.empty() ? 0 : item.name.size() + 6);
    std::string text;
    text.reserve(length);
    text.append(opening);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text.append(", ", 2);
        text.append(items[i].text);
        if (!items[i].name.empty()) {
            text.append(" AS ", 4);
            quoteInto(text, items[i].name);
        }
    }
    text.append(from);
    if (s.where) text.append(" WHERE ", 7).append(where);
    text.append(groupBy);
    // HAVING is printed after the keys are recorded, so grouped columns inside it are replaced by
    // their keys.
    if (s.having) text += " HAVING " + expression(*s.having, scope).sql;
    if (order && !order->empty()) {
        text += orderBy(*order, scope, result.columns, false, itemValues, s.distinct);
    }
    // TOP is printed with an empty scope and always goes last, as LIMIT, after any ORDER BY.
    if (s.top) text += " LIMIT " + expression(*s.top, Scope{}).sql;
    // A part of a UNION with its own TOP; every engine accepts, and PostgreSQL needs, the alias.
    if (limitInside) text = "SELECT * FROM (" + text + ") AS \"tsql_top\"";
    result.sql = std::move(text);
    return result;
}

// Each key is resolved in this order: an output column by name, a position number, a refusal for
// other keys of a compound, then any expression of the select's scope. Constants give error 408.
// Text keys are collated, except for a compound or a DISTINCT item, and the engine's NULL ordering
// follows each direction.
std::string Printer::orderBy(const std::vector<OrderItem>& items, const Scope& scope,
                             const std::vector<OutputColumn>& outputs, bool compound, const std::vector<Typed>& values,
                             bool distinct) {
    std::string text = " ORDER BY ";
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Expr& e = *items[i].expr;
        Typed key;
        const OutputColumn* output = nullptr;
        // In a compound, a qualified name is matched by its column name alone and the qualifier is
        // ignored.
        if (e.kind == ExprKind::Column && (e.qualifier.empty() || compound)) {
            for (const OutputColumn& c : outputs) {
                if (equalsIgnoreCase(c.name, e.text)) {
                    output = &c;
                    break;
                }
            }
        }
        std::size_t position = 0;  // of the output column the key names; stays 0 for none
        // Treated as constants: strings, NULL, a signed number such as -1, and a number with any
        // non-digit such as 1.5. A plain integer is read as a position instead.
        const bool constant = e.kind == ExprKind::String || e.kind == ExprKind::Null ||
                              (e.kind == ExprKind::Unary && e.args[0]->kind == ExprKind::Number) ||
                              (e.kind == ExprKind::Number && e.text.find_first_not_of("0123456789") != std::string::npos);
        if (constant) {
            throw Error(408, "A constant expression was encountered in the ORDER BY list, position " + std::to_string(i + 1) + ".",
                        std::string(kSource));
        }
        if (output) {
            key = Typed{quote(output->name), output->type, {}, {}};
            position = static_cast<std::size_t>(output - outputs.data()) + 1;
        } else if (e.kind == ExprKind::Number) {
            key = Typed{e.text, SqlType::of(TypeKind::Int), {}, {}};
            // Only digits can reach this line. A number too large for size_t leaves position at 0,
            // so it falls out of range like ORDER BY 3 on two items does, giving error 108. When
            // no output columns are known, the number is printed as is, typed INT.
            std::from_chars(e.text.data(), e.text.data() + e.text.size(), position);
            if (position >= 1 && position <= outputs.size()) {
                key.type = outputs[position - 1].type;
            } else if (!outputs.empty()) {
                throw Error(108, "The ORDER BY position number " + e.text +
                                     " is out of range of the number of items in the select list.",
                            std::string(kSource));
            }
        } else if (compound) {
            unsupported("ORDER BY expression that is not a column of the UNION", e.position);
        } else {
            key = expression(e, scope);
            // The expression key is trimmed first; readsNothing is checked after it prints, so
            // ORDER BY 1 + 1 still gives error 408.
            key.sql = withoutTrailingBlanks(key);
            if (readsNothing(e)) {
                throw Error(408, "A constant expression was encountered in the ORDER BY list, position " +
                                     std::to_string(i + 1) + ".",
                            std::string(kSource));
            }
        }
        // A key naming an output column of a single select sorts by the column's own expression
        // (PostgreSQL names an unnamed column after what it reads, which could make the name
        // ambiguous), and text by its value as compared: text that sorts equal ties on it.
        bool asItem = false;  // the key is the DISTINCT item itself, already as compared
        // Values exist only for a single select with ORDER BY. A literal item is not used as the
        // sort expression and stays named by its output column.
        if (position >= 1 && position <= values.size() && !values[position - 1].constant) {
            asItem = distinct;
            // Under DISTINCT, the sort uses the item's own text, which is already trimmed and
            // collated. Otherwise it uses the item expression without its trailing blanks.
            key.sql = distinct ? values[position - 1].sql : withoutTrailingBlanks(values[position - 1]);
        }
        // (A UNION is sorted by its columns as they stand: an engine may take nothing else there.)
        text += (i ? ", " : "") + (comparesAsText(key.type) && !compound && !asItem ? collate(key.sql) : key.sql);
        if (items[i].descending) text += " DESC";
        text += nullsOrder(items[i].descending);
    }
    return text;
}

// The sources with no FROM keyword, as DELETE needs for its subquery's FROM.
std::string Printer::tableSources(const std::vector<TableRefPtr>& from, Scope& scope) {
    std::string text;
    appendTableSources(text, from, scope);
    return text;
}

std::string Printer::fromClause(const std::vector<TableRefPtr>& from, Scope& scope) {
    std::string text;
    // With no sources the text stays empty, and the select has no FROM clause.
    if (from.empty()) return text;
    // One allocation for most joins: two tables with their ON are about 130 bytes. A single table's
    // name mostly fits in the string itself.
    if (from.size() > 1 || from.front()->kind != TableRef::Kind::Table) text.reserve(192);
    text.append(" FROM ", 6);
    appendTableSources(text, from, scope);
    return text;
}

// Sources are added to the scope in the order written, comma-separated.
void Printer::appendTableSources(std::string& out, const std::vector<TableRefPtr>& from, Scope& scope) {
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (i) out += ", ";
        tableRef(*from[i], scope, out);
    }
}

// A table source is added to the scope before its text is written. Its name (the alias, or else
// the table name) is what qualifiers match, and its printed text is the override alias, the alias
// or the table name. A non-empty systemTable text replaces the table; otherwise the catalog
// supplies the columns, and an override map may replace the table's text.
void Printer::tableRef(const TableRef& ref, Scope& scope, std::string& out) {
    switch (ref.kind) {
        case TableRef::Kind::Table: {
            // Made where it stays: nothing else joins the scope while it is filled in.
            Source& source = scope.sources.emplace_back();
            // These are string views into the syntax tree, so the tree has to outlive the scope.
            source.name = ref.alias.empty() ? std::string_view(ref.table.name()) : std::string_view(ref.alias);
            source.table = ref.table.name();
            const std::string_view alias = aliasFor(ref);
            quoteInto(source.printed, alias.empty() ? std::string_view(ref.table.name()) : alias);
            const std::string system = systemTable(ref.table, source);
            if (system.empty()) {
                if (const CatalogTable* found = table(ref.table)) {
                    source.readColumnsOf(*found);
                    // A temporary table read anywhere in the statement makes printCreateView write
                    // a TEMP view.
                    if (found->temporary) touchedTemporary_ = true;
                }
                auto replaced = sourceOverrides_.find(&ref);
                if (replaced != sourceOverrides_.end()) {
                    out += replaced->second;
                } else {
                    quoteInto(out, ref.table.name());  // objectName(), written in place
                }
                if (!alias.empty()) out.append(" AS ", 4).append(source.printed);
            } else {
                out.append(system).append(" AS ").append(source.printed);
            }
            return;
        }
        case TableRef::Kind::Derived: {
            // A derived table is printed with the outer scope, not this one, so it cannot see
            // earlier sources of the same FROM.
            QueryText inner = query(*ref.query, scope.outer);
            Source source;
            source.name = ref.alias;
            source.printed = quote(ref.alias);
            source.known = true;
            source.columns = std::move(inner.columns);
            out.append("(").append(inner.sql).append(") AS ").append(source.printed);
            scope.sources.push_back(std::move(source));
            return;
        }
        case TableRef::Kind::Join: {
            tableRef(*ref.left, scope, out);
            static constexpr std::string_view kJoins[] = {" INNER JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN ",
                                                          " CROSS JOIN "};
            // Indexed by the join kind's numeric value, so this array's order has to match that
            // numbering.
            out += kJoins[static_cast<int>(ref.join)];
            tableRef(*ref.right, scope, out);
            // ON is printed after both sides have joined the scope, so it can name columns of
            // either side.
            if (ref.on) out.append(" ON ", 4).append(expression(*ref.on, scope).sql);
            return;
        }
    }
}

// Overrides are keyed by the TableRef's address; with none set, the lookup is skipped.
std::string_view Printer::aliasFor(const TableRef& ref) const {
    if (aliasOverrides_.empty()) return ref.alias;
    auto found = aliasOverrides_.find(&ref);
    return found != aliasOverrides_.end() ? std::string_view(found->second) : std::string_view(ref.alias);
}

// An unqualified star expands every source in order, and a qualified one expands the first source
// matching by alias or table name. Meeting an unknown source replaces everything expanded so far
// with a single * (or alias.*) and returns false: SELECT * FROM known, unknown prints *. When
// nothing matches, the star is refused.
bool Printer::expandStar(const Expr& star, const Scope& scope, std::vector<Typed>& items,
                         std::vector<std::string_view>& names) {
    const std::string qualifier = star.qualifier.empty() ? std::string() : star.qualifier.back();
    bool matched = false;
    for (const Source& source : scope.sources) {
        if (!qualifier.empty() && !equalsIgnoreCase(source.name, qualifier) &&
            !equalsIgnoreCase(source.table, qualifier)) {
            continue;
        }
        matched = true;
        if (!source.known) {  // a table the catalog does not know: the engine names the fault
            items.assign(1, Typed{qualifier.empty() ? "*" : source.printed + ".*", SqlType{}, {}, {}});
            names.assign(1, "*");
            return false;
        }
        for (std::size_t i = 0, count = source.columnCount(); i < count; ++i) {
            const SourceColumn c = source.columnAt(i);
            std::string sql = source.printed + ".";
            quoteInto(sql, c.name);
            items.push_back(Typed{std::move(sql), c.type, c.baseTable, c.name});
            names.emplace_back(c.name);
        }
        // A qualified star stops at its first match; an unqualified one goes on to the next
        // source.
        if (!qualifier.empty()) break;
    }
    if (!matched) unsupported(qualifier.empty() ? std::string("* without FROM") : qualifier + ".*", star.position);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Statements

Translation Printer::print(const Statement& statement) {
    // Per-statement state is reset before dispatch, so overrides and the temporary flag from a
    // previous statement never carry over.
    Translation out;
    touchedTemporary_ = false;
    aliasOverrides_.clear();
    sourceOverrides_.clear();
    switch (statement.kind) {
        case StatementKind::Select: printSelectStatement(statement, out); break;
        case StatementKind::Insert: printInsert(statement, out); break;
        case StatementKind::Update: printUpdate(statement, out); break;
        case StatementKind::Delete: printDelete(statement, out); break;
        // TRUNCATE is printed as a DELETE of every row of the named table.
        case StatementKind::Truncate: out.steps.push_back(Step{"DELETE FROM " + objectName(statement.target), false, {}}); break;
        case StatementKind::CreateTable: printCreateTable(statement, out); break;
        case StatementKind::CreateView: printCreateView(statement, out); break;
        case StatementKind::AlterColumn: printAlterColumn(statement, out); break;
        case StatementKind::CreateIndex:
        case StatementKind::DropTable:
        case StatementKind::DropView:
        case StatementKind::DropIndex:
        case StatementKind::AlterAdd:
        case StatementKind::AlterDropColumn: printSimpleDdl(statement, out); break;
        case StatementKind::If:
        case StatementKind::Block:
        case StatementKind::Call: unsupported("control statement outside the runner", statement.position);
        case StatementKind::BeginTransaction:
        case StatementKind::CommitTransaction:
        case StatementKind::RollbackTransaction:
            unsupported("transaction statement here (use the connection's transaction, or send it on its own "
                        "through vamrules sql)", statement.position);
    }
    return out;
}

std::string Printer::printCondition(const Expr& condition) {
    touchedTemporary_ = false;
    aliasOverrides_.clear();
    // The condition is printed with an empty scope and wrapped so that its truth comes back as 1
    // or 0 in one row.
    return "SELECT CASE WHEN " + expression(condition, Scope{}).sql + " THEN 1 ELSE 0 END";
}

void Printer::printSelectStatement(const Statement& statement, Translation& out) {
    const Query& q = *statement.query;
    // INTO is honoured only on the first part of a query; a later part with INTO is refused below.
    if (firstSelect(q).into) {
        printSelectInto(q, out);
        return;
    }
    for (std::size_t i = 1; i < q.selects.size(); ++i) {
        if (q.selects[i].into) unsupported("INTO in a later part of a UNION", q.selects[i].position);
    }
    QueryText text = query(q, nullptr);
    // When any star source was unknown, no column list is passed on.
    if (!text.columnsKnown) text.columns.clear();
    // Unlike every other step written in this file, this one is flagged true, and it carries the
    // result columns.
    out.steps.push_back(Step{std::move(text.sql), true, std::move(text.columns)});
}

// SELECT ... INTO becomes CREATE TABLE followed by INSERT ... SELECT, and the two are flagged
// atomic. Columns typed NULL are declared INT, and an unnamed column is refused with a syntax
// error. A star over an unknown table gives error 208.
void Printer::printSelectInto(const Query& q, Translation& out) {
    const ObjectName& into = *firstSelect(q).into;
    QueryText text = query(q, nullptr);
    if (!text.columnsKnown) {
        throw Error(208, "Invalid object name in SELECT * ... INTO " + into.text() + ": a source table does not exist.",
                    std::string(kSource));
    }
    std::string create = createTable(into) + " (";
    std::string names;
    for (std::size_t i = 0; i < text.columns.size(); ++i) {
        const OutputColumn& c = text.columns[i];
        if (c.name.empty()) {
            throw Error(errc::kSyntax,
                        "An object or column name is missing or empty: column " + std::to_string(i + 1) +
                            " of SELECT ... INTO " + into.text() + " has no name.",
                        std::string(kSource));
        }
        SqlType type = c.type.kind == TypeKind::Null ? SqlType::of(TypeKind::Int) : c.type;
        create += (i ? ", " : "") + columnDeclaration(c.name, type, type.text());
        names += (i ? ", " : "") + quote(c.name);
    }
    out.atomic = true;
    out.steps.push_back(Step{create + ")", false, {}});
    const Expr* top = firstSelect(q).top.get();
    double topCount = 1;  // a count beyond a double's range is no zero
    if (top && top->kind == ExprKind::Number) std::from_chars(top->text.data(), top->text.data() + top->text.size(), topCount);
    // Only a single select with a literal TOP 0 skips the INSERT. SELECT TOP 0 * INTO t2 FROM t
    // just creates t2.
    bool empty = q.selects.size() == 1 && top && top->kind == ExprKind::Number && topCount == 0;
    if (!empty) out.steps.push_back(Step{"INSERT INTO " + objectName(into) + " (" + names + ") " + text.sql, false, {}});
}

// Without a column list, the target must exist, and all of its columns are taken in order. With a
// list, each name takes the type of the catalog column matching it without regard to case, the
// last match winning. Unknown names or tables keep an unknown type.
std::vector<Printer::InsertColumn> Printer::insertColumns(const Statement& insert) const {
    const CatalogTable* target = table(insert.target);
    std::vector<InsertColumn> columns;
    if (insert.columns.empty()) {
        if (!target) unsupported("INSERT without a column list into " + insert.target.text() + ", which does not exist",
                                 insert.target.position);
        columns.reserve(target->columns.size());
        for (const CatalogColumn& c : target->columns) columns.push_back(InsertColumn{c.name, c.type});
        return columns;
    }
    columns.reserve(insert.columns.size());
    for (const std::string& name : insert.columns) {
        InsertColumn column{name, {}};
        if (target) {
            for (const CatalogColumn& c : target->columns) {
                if (equalsIgnoreCase(c.name, name)) column.type = c.type;  // all an INSERT reads of it
            }
        }
        columns.push_back(column);
    }
    return columns;
}

// DEFAULT VALUES writes no column list. A query receives the target types, so its items are
// converted by position. Each VALUES row is printed with an empty scope, and each value is
// assigned to its column's type by position; extra values are left as printed.
void Printer::printInsert(const Statement& insert, Translation& out) {
    const std::vector<InsertColumn> columns = insertColumns(insert);
    std::vector<SqlType> targets;
    std::string text = "INSERT INTO " + objectName(insert.target);
    if (!insert.defaultValues) {
        targets.reserve(columns.size());
        text += " (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) text += ", ";
            quoteInto(text, columns[i].name);
            targets.push_back(columns[i].type);
        }
        text += ")";
    }
    if (insert.defaultValues) {
        text += " DEFAULT VALUES";
    } else if (insert.query) {
        if (firstSelect(*insert.query).into) unsupported("SELECT ... INTO inside INSERT", insert.query->position);
        text += " " + query(*insert.query, nullptr, &targets).sql;
    } else {
        text += " VALUES ";
        for (std::size_t r = 0; r < insert.values.size(); ++r) {
            const auto& row = insert.values[r];
            text += r ? ", (" : "(";
            for (std::size_t i = 0; i < row.size(); ++i) {
                Typed value = expression(*row[i], Scope{});
                if (i) text += ", ";
                text += i < targets.size() ? assign(value, targets[i]) : value.sql;
            }
            text += ")";
        }
    }
    out.steps.push_back(Step{std::move(text), false, {}});
}

void Printer::printCreateView(const Statement& view, Translation& out) {
    QueryText text = query(*view.query, nullptr);
    // A view over temporary tables can only live as long as they do.
    std::string create = touchedTemporary_ ? "CREATE TEMP VIEW " : "CREATE VIEW ";
    // viewTypes is the engine's hook for what is written before the view's query, given its
    // columns.
    out.steps.push_back(Step{create + objectName(view.target) + " AS " + viewTypes(text.columns) + text.sql, false, {}});
}

std::string Printer::columnConstraints(const ColumnDef& column) {
    std::string text;
    // A PRIMARY KEY column is declared NOT NULL even when not written so.
    if (column.notNull || column.primaryKey) text += " NOT NULL";
    // The default is printed with an empty scope and always put in parentheses.
    if (column.defaultValue) text += " DEFAULT (" + expression(*column.defaultValue, Scope{}).sql + ")";
    if (column.unique) text += " UNIQUE";
    return text;
}

// Collects the table-level key followed by every column marked PRIMARY KEY, and reports the
// IDENTITY column through `identity` (null when there is none). A second IDENTITY is refused.
std::vector<std::string> Printer::primaryKeyOf(const Statement& create, const ColumnDef*& identity) const {
    std::vector<std::string> key = create.primaryKey;
    identity = nullptr;
    for (const ColumnDef& c : create.columnDefs) {
        if (c.primaryKey) key.push_back(c.name);
        if (c.identity) {
            if (identity) unsupported("second IDENTITY column", c.position);
            identity = &c;
        }
    }
    return key;
}

std::string Printer::keyedColumnConstraints(const ColumnDef& column, const std::vector<std::string>& key) {
    const bool inKey = std::any_of(key.begin(), key.end(), [&](const std::string& k) { return equalsIgnoreCase(k, column.name); });
    // A key column not declared NOT NULL gets NOT NULL here. With PRIMARY KEY (a, b) and b
    // nullable, b is printed NOT NULL.
    return (inKey && !column.notNull && !column.primaryKey ? " NOT NULL" : "") + columnConstraints(column);
}

std::string Printer::tableConstraints(const std::vector<std::string>& key, const Statement& create) const {
    const auto names = [this](const std::vector<std::string>& columns) {
        std::string text;
        for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? ", " : "") + quote(columns[i]);
        return text + ")";
    };
    // The names lambda closes the parenthesis. Key {a, b} and unique {{c}} print , PRIMARY KEY
    // ("a", "b"), UNIQUE ("c").
    std::string text = key.empty() ? std::string() : ", PRIMARY KEY (" + names(key);
    for (const auto& unique : create.uniqueKeys) text += ", UNIQUE (" + names(unique);
    return text;
}

// Only the first column definition is looked at. The table and column are found without regard to
// case; a missing table gives error 4902 and a missing column 4924. The table is returned through
// `found`.
const CatalogColumn& Printer::alteredColumn(const Statement& alter, const CatalogTable*& found) const {
    const ColumnDef& change = alter.columnDefs.front();
    found = table(alter.target);
    if (!found) {
        throw Error(4902, "Cannot find the object \"" + alter.target.name() + "\" because it does not exist.",
                    std::string(kSource));
    }
    auto changed = std::find_if(found->columns.begin(), found->columns.end(),
                                [&](const CatalogColumn& c) { return equalsIgnoreCase(c.name, change.name); });
    if (changed == found->columns.end()) {
        throw Error(4924, "ALTER TABLE ALTER COLUMN failed because column '" + change.name + "' does not exist in table '" +
                              found->name + "'.",
                    std::string(kSource));
    }
    return *changed;
}

std::string Printer::createTable(const ObjectName& name) const {
    // A temporary name makes a TEMP table.
    return (isTemporaryName(name.name()) ? "CREATE TEMP TABLE " : "CREATE TABLE ") + objectName(name);
}

// Recognises sysobjects and syscolumns without regard to case and gives the source their fixed
// columns. A tempdb first part sets `temporary`. For any other name, it returns None and leaves
// both `source` and `temporary` as they were.
Printer::SystemTable Printer::systemTableSource(const ObjectName& name, Source& source, bool& temporary) const {
    const bool objects = equalsIgnoreCase(name.name(), "sysobjects");
    if (!objects && !equalsIgnoreCase(name.name(), "syscolumns")) return SystemTable::None;
    temporary = name.parts.size() > 1 && equalsIgnoreCase(name.parts.front(), "tempdb");
    const SqlType id = SqlType::of(TypeKind::Int);
    const SqlType sysname = SqlType::text(TypeKind::NVarChar, 128);
    const SqlType kind = SqlType::text(TypeKind::Char, 2);
    source.known = true;
    source.table = {};
    source.stored = nullptr;
    if (objects) {
        source.columns = {{"id", id, {}}, {"name", sysname, {}}, {"xtype", kind, {}}, {"type", kind, {}}};
        return SystemTable::Objects;
    }
    source.columns = {{"id", id, {}}, {"name", sysname, {}}, {"colid", SqlType::of(TypeKind::SmallInt), {}}};
    return SystemTable::Columns;
}

void Printer::printSimpleDdl(const Statement& statement, Translation& out) {
    switch (statement.kind) {
        case StatementKind::CreateIndex: {
            const CatalogTable* target = table(statement.target);
            std::string text = statement.uniqueIndex ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
            // An index on a temporary table is named inside the quoted schema temp, whether the
            // catalog or the name marks the table temporary.
            if ((target && target->temporary) || isTemporaryName(statement.target.name())) text += quote("temp") + ".";
            text += quote(statement.indexName) + " ON " + objectName(statement.target) + " (";
            for (std::size_t i = 0; i < statement.columns.size(); ++i) text += (i ? ", " : "") + quote(statement.columns[i]);
            out.steps.push_back(Step{text + ")", false, {}});
            break;
        }
        case StatementKind::DropTable:
        case StatementKind::DropView:
            // Each dropped name becomes its own step.
            for (const ObjectName& name : statement.names) {
                std::string text = statement.kind == StatementKind::DropTable ? "DROP TABLE " : "DROP VIEW ";
                if (statement.ifExists) text += "IF EXISTS ";
                out.steps.push_back(Step{text + objectName(name), false, {}});
            }
            break;
        case StatementKind::DropIndex:
            for (const ObjectName& name : statement.names) {
                out.steps.push_back(Step{std::string("DROP INDEX ") + (statement.ifExists ? "IF EXISTS " : "") +
                                             quote(name.name()),
                                         false, {}});
            }
            break;
        case StatementKind::AlterAdd:
            for (const ColumnDef& column : statement.columnDefs) {
                if (column.identity) unsupported("ALTER TABLE ADD with IDENTITY", column.position);
                if (column.primaryKey) unsupported("ALTER TABLE ADD with PRIMARY KEY", column.position);
                out.steps.push_back(Step{"ALTER TABLE " + objectName(statement.target) + " ADD COLUMN " +
                                             columnDeclaration(column.name, column.type, column.typeText) +
                                             columnConstraints(column),
                                         false, {}});
            }
            // Several added columns are flagged atomic, so they form one change.
            out.atomic = statement.columnDefs.size() > 1;
            break;
        case StatementKind::AlterDropColumn:
            for (const std::string& name : statement.columns) {
                out.steps.push_back(
                    Step{"ALTER TABLE " + objectName(statement.target) + " DROP COLUMN " + quote(name), false, {}});
            }
            out.atomic = statement.columns.size() > 1;
            break;
        default: break;
    }
}

// The target is first matched against an alias in FROM, and the first such alias wins. Failing
// that, it is matched against bare table names, where a second match is refused. It returns null
// when FROM never names the target.
const TableRef* Printer::findTarget(const Statement& statement) const {
    const std::string& target = statement.target.name();
    // Each table of the FROM clause, joins read left to right, until `visit` returns true.
    const auto eachTable = [&statement](const auto& visit) {
        // The lambda recurses through its `self` parameter. Derived tables are neither visited nor
        // descended into.
        const auto walk = [&visit](const auto& self, const TableRef& ref) -> bool {
            if (ref.kind == TableRef::Kind::Table) return visit(ref);
            return ref.kind == TableRef::Kind::Join && (self(self, *ref.left) || self(self, *ref.right));
        };
        for (const TableRefPtr& ref : statement.from) {
            if (walk(walk, *ref)) return;
        }
    };
    const TableRef* byAlias = nullptr;
    eachTable([&](const TableRef& ref) {
        if (ref.alias.empty() || !equalsIgnoreCase(ref.alias, target)) return false;
        byAlias = &ref;
        return true;
    });
    if (byAlias) return byAlias;
    const TableRef* byName = nullptr;
    eachTable([&](const TableRef& ref) {
        if (equalsIgnoreCase(ref.table.name(), target)) {
            if (byName) unsupported("target " + target + " named twice in FROM", statement.target.position);
            byName = &ref;
        }
        return false;
    });
    return byName;
}

// The source carries the target's name as both name and table, and its columns when the catalog
// knows it.
Printer::Source Printer::targetSource(const ObjectName& target) const {
    Source source;
    source.name = source.table = target.name();
    source.printed = objectName(target);
    if (const CatalogTable* found = table(target)) source.readColumnsOf(*found);
    return source;
}

std::string printForSqlServer(const Script& script, const Statement& statement) {
    // The statement's exact source text, from its start offset up to endOffset.
    return script.text.substr(statement.position.offset, statement.endOffset - statement.position.offset);
}

// Each SET column is typed by the target's catalog column matching it without regard to case, or
// left unknown when there is none. Values are assigned in the given scope. The join condition
// comes first in WHERE and the statement's own condition is ANDed in parentheses, so DELETE/UPDATE
// FROM joins keep their condition ahead of WHERE.
void Printer::appendSetFromWhere(std::string& text, const Statement& update, const std::string& tableName, const Scope& scope,
                                 const std::string& from, const std::string& join) {
    const CatalogTable* target = catalog_.find(tableName);
    text += " SET ";
    for (std::size_t i = 0; i < update.assignments.size(); ++i) {
        const Assignment& a = update.assignments[i];
        const std::string& column = a.column.back();
        SqlType type;
        if (target) {
            for (const CatalogColumn& c : target->columns) {
                if (equalsIgnoreCase(c.name, column)) type = c.type;
            }
        }
        if (i) text += ", ";
        quoteInto(text, column);
        text.append(" = ").append(assign(expression(*a.value, scope), type));
    }
    text += from;
    std::string where = update.where ? expression(*update.where, scope).sql : std::string();
    if (!join.empty()) {
        text.append(" WHERE ").append(join);
        if (!where.empty()) text.append(" AND (").append(where).append(")");
    } else if (!where.empty()) {
        text.append(" WHERE ").append(where);
    }
}

// Rows are deleted by the engine's row identity text `rowId`. Without FROM, TOP n becomes an IN
// over a LIMIT n subquery. With FROM, TOP is refused. For DELETE t FROM a JOIN t ON ..., the
// result is DELETE FROM "t" WHERE rowId IN (SELECT "t".rowId FROM a JOIN t ON ... WHERE ...).
void Printer::printDeleteByRowId(const Statement& remove, Translation& out, const std::string& rowId) {
    const std::string table = objectName(remove.target);
    Scope scope;
    if (remove.from.empty()) {
        scope.sources.push_back(targetSource(remove.target));
        std::string where = remove.where ? " WHERE " + expression(*remove.where, scope).sql : std::string();
        if (remove.top) {
            std::string limit = expression(*remove.top, Scope{}).sql;
            out.steps.push_back(Step{"DELETE FROM " + table + " WHERE " + rowId + " IN (SELECT " + rowId + " FROM " + table +
                                         where + " LIMIT " + limit + ")",
                                     false, {}});
        } else {
            out.steps.push_back(Step{"DELETE FROM " + table + where, false, {}});
        }
        return;
    }
    if (remove.top) unsupported("DELETE TOP ... FROM", remove.top->position);
    // DELETE t FROM a JOIN t ...: the rows of t that the join reaches, by their row identity.
    const TableRef* ref = findTarget(remove);
    std::string tableName = ref ? ref->table.name() : remove.target.name();
    std::string rows;
    std::string from;
    if (ref) {
        rows = quote(ref->alias.empty() ? tableName : ref->alias);
        from = tableSources(remove.from, scope);
    } else {
        scope.sources.push_back(targetSource(remove.target));
        rows = quote(tableName);
        from = quote(tableName) + ", " + tableSources(remove.from, scope);
    }
    std::string where = remove.where ? " WHERE " + expression(*remove.where, scope).sql : std::string();
    out.steps.push_back(Step{"DELETE FROM " + quote(tableName) + " WHERE " + rowId + " IN (SELECT " + rows + "." + rowId +
                                 " FROM " + from + where + ")",
                             false, {}});
}

// Types with a fixed stored size give that byte count, or NULL for a NULL value. Other types are
// counted by the engine's callback, which learns whether the type is NVARCHAR or NTEXT.
std::string dataLengthOf(const Typed& value, const std::function<std::string(bool national)>& counted) {
    if (const int bytes = storedBytes(value.type)) {
        return "CASE WHEN " + value.sql + " IS NULL THEN NULL ELSE " + std::to_string(bytes) + " END";
    }
    return counted(value.type.kind == TypeKind::NVarChar || value.type.kind == TypeKind::NText);
}

}  // namespace vamrules::tsql
