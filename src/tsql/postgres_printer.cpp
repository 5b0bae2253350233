// The PostgreSQL printer; see postgres_printer.hpp. The function table says how each T-SQL function
// is spelled (its type is the typing's, typing.cpp); below it, the statements PostgreSQL writes another way
// (UPDATE ... FROM with the target in the FROM clause, DELETE t FROM ... JOIN, ALTER COLUMN,
// IDENTITY). PostgreSQL refuses LIKE, regular expressions and substring searches under a collation
// that ignores case, so those run under "C" with the case folded by the function itself.
#include "tsql/postgres_printer.hpp"

#include <algorithm>
#include <array>

#include "tsql/diagnostics.hpp"
#include "tsql/function_table.hpp"
#include "tsql/functions.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {

constexpr const char* kCollation = " COLLATE \"tsql\"";
constexpr const char* kBinary = " COLLATE \"C\"";

bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// rtrim(...) as a whole, collated or not: text already without trailing blanks.
bool isTrimmed(std::string sql) {
    if (endsWith(sql, kCollation)) sql.resize(sql.size() - std::string_view(kCollation).size());
    if (sql.rfind("rtrim(", 0) != 0 || sql.back() != ')') return false;
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 5; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1 == sql.size();
        }
    }
    return false;
}

std::string parenthesized(const std::string& sql) {
    return isSimpleTerm(sql) || isStringLiteral(sql) || isTrimmed(sql) ? sql : "(" + sql + ")";
}

using Call = FunctionCall<PostgresPrinter>;
using FunctionRule = FunctionSpelling<Call>;

}  // namespace

std::string castTo(const std::string& sql, const std::string& type) { return "CAST(" + sql + " AS " + type + ")"; }

std::string foldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::string postgresType(const SqlType& type) {
    auto withLength = [&type](const char* base) {
        return type.length < 0 ? std::string("text") : std::string(base) + "(" + std::to_string(type.length) + ")";
    };
    switch (type.kind) {
        case TypeKind::Unknown:
        case TypeKind::Null: return "";
        case TypeKind::Bit:
        case TypeKind::TinyInt:
        case TypeKind::SmallInt: return "smallint";
        case TypeKind::Int: return "integer";
        case TypeKind::BigInt: return "bigint";
        case TypeKind::Decimal: return "numeric(" + std::to_string(type.precision) + "," + std::to_string(type.scale) + ")";
        case TypeKind::SmallMoney: return "numeric(10,4)";
        case TypeKind::Money: return "numeric(19,4)";
        case TypeKind::Real: return "real";
        case TypeKind::Float: return "double precision";
        case TypeKind::Char:
        case TypeKind::NChar: return withLength("character");
        case TypeKind::VarChar:
        case TypeKind::NVarChar: return withLength("character varying");
        case TypeKind::Text:
        case TypeKind::NText: return "text";
        case TypeKind::SmallDateTime: return "timestamp(0)";
        case TypeKind::DateTime: return "timestamp(3)";
        case TypeKind::Date: return "date";
        case TypeKind::Guid: return "uuid";
        case TypeKind::Binary:
        case TypeKind::VarBinary: return "bytea";
    }
    return "";
}

std::string postgresColumnComment(const std::string& name, const SqlType& type, const std::string& typeText) {
    return name + "\t" + (type.isKnown() ? type.text() : typeText);
}

// The rules reach the printer's own members through this friend.
struct PostgresFunctions {
    static std::string collated(const Call& c, const Typed& t) { return c.printer.compared(t); }
    static std::string comparison(const Call& c, const Typed& a, const Typed& b) { return c.printer.textComparison("=", Typed(a), b); }
    static std::string text(const Call& c, const Typed& t) { return c.printer.asText(t); }
    static std::string dateTime(const Call& c, const Typed& t) { return c.printer.dateTime(t); }
    static std::string isNullFallback(const Call& c, const Typed& value, const Typed& fallback) {
        return c.printer.isNullFallback(value, fallback);
    }
    static std::string fixedText(const Call& c, const Typed& t) { return c.printer.fixedText(t); }
    static std::string converted(const Call& c, const Typed& t, const SqlType& to) { return c.printer.convert(t, to, false); }
};

namespace {

std::string isNull(const Call& c) {
    return "COALESCE(" + PostgresFunctions::fixedText(c, c.args[0]) + ", " +
           PostgresFunctions::isNullFallback(c, c.args[0], c.args[1]) + ")";
}

std::string coalesce(const Call& c) {
    std::string args;
    for (const Typed& a : c.args) args += (args.empty() ? "" : ", ") + PostgresFunctions::fixedText(c, a);
    return "COALESCE(" + args + ")";
}

std::string nullIf(const Call& c) {
    const Typed& value = c.args[0];
    const Typed& other = c.args[1];
    if (!comparesAsText(value.type) || !comparesAsText(other.type)) {
        return "NULLIF(" + value.sql + ", " + PostgresFunctions::collated(c, other) + ")";
    }
    // Compared without trailing blanks, the value itself given back with them.
    return "CASE WHEN " + PostgresFunctions::comparison(c, value, other) + " THEN NULL ELSE " + value.sql + " END";
}

std::string space(const Call& c) { return "repeat(' ', " + c.args[0].sql + ")"; }

std::string str(const Call& c) {
    std::string args = castTo(c.args[0].sql, "numeric");
    for (std::size_t i = 1; i < c.args.size(); ++i) args += ", " + c.args[i].sql;
    return "tsql_str(" + args + ")";
}

std::string left(const Call& c) { return "left(" + PostgresFunctions::text(c, c.args[0]) + ", " + c.args[1].sql + ")"; }

std::string right(const Call& c) { return "right(" + PostgresFunctions::text(c, c.args[0]) + ", " + c.args[1].sql + ")"; }

std::string substring(const Call& c) {
    return "substr(" + PostgresFunctions::text(c, c.args[0]) + ", " + c.args[1].sql + ", " + c.args[2].sql + ")";
}

std::string replace(const Call& c) {
    // The server's REPLACE finds the pattern without regard to case; a pattern without letters
    // needs no such care and goes to PostgreSQL's own replace().
    const Typed& pattern = c.args[1];
    std::string subject = parenthesized(PostgresFunctions::text(c, c.args[0]));
    return caselessPattern(pattern) ? "replace(" + subject + kBinary + ", " + pattern.sql + ", " + c.args[2].sql + ")"
                                    : "tsql_replace(" + subject + ", " + pattern.sql + ", " + c.args[2].sql + ")";
}

std::string len(const Call& c) { return "length(rtrim(" + PostgresFunctions::text(c, c.args[0]) + ", ' '))"; }

// Bytes as the server keeps them (CHAR(n)'s blanks, which PostgreSQL drops when it reads the value
// as text, counted by the fixed size).
std::string dataLength(const Call& c) {
    return dataLengthOf(c.args[0], [&](bool national) {
        return "tsql_datalength(" + PostgresFunctions::text(c, c.args[0]) + (national ? ", true)" : ", false)");
    });
}

std::string ltrim(const Call& c) { return "ltrim(" + PostgresFunctions::text(c, c.args[0]) + ", ' ')"; }
std::string rtrim(const Call& c) { return "rtrim(" + PostgresFunctions::text(c, c.args[0]) + ", ' ')"; }
std::string upperCase(const Call& c) { return "upper(" + PostgresFunctions::text(c, c.args[0]) + ")"; }
std::string lowerCase(const Call& c) { return "lower(" + PostgresFunctions::text(c, c.args[0]) + ")"; }

std::string charIndex(const Call& c) {
    std::string args = PostgresFunctions::text(c, c.args[0]) + ", " + PostgresFunctions::text(c, c.args[1]);
    if (c.args.size() > 2) args += ", " + c.args[2].sql;
    return "tsql_charindex(" + args + ")";
}

// The local time at DATETIME's tick of 1/300 s.
std::string getDate(const Call&) { return "tsql_datetime_tick(CAST(clock_timestamp() AS timestamp))"; }

std::string datePart(const Call& c, const char* field) {
    return std::string("CAST(EXTRACT(") + field + " FROM " + PostgresFunctions::dateTime(c, c.args[0]) + ") AS integer)";
}
std::string year(const Call& c) { return datePart(c, "YEAR"); }
std::string month(const Call& c) { return datePart(c, "MONTH"); }
std::string day(const Call& c) { return datePart(c, "DAY"); }

std::string sum(const Call& c) {
    const std::string text = c.aggregate("SUM(", ")");
    // PostgreSQL widens integer sums; the server keeps INT and fails when the total does not fit.
    return c.result.isExact() ? castTo(text, postgresType(c.result)) : text;
}

std::string avg(const Call& c) {
    const std::string text = c.aggregate("AVG(", ")");
    if (c.result.isApproximate()) return text;
    if (c.result.isInteger()) return castTo("trunc(" + text + ")", postgresType(c.result));  // cut toward zero
    return castTo(text, "numeric(38," + std::to_string(exactScale(c.result)) + ")");
}

std::string minMax(const Call& c, const char* name) {
    return std::string(name) + "(" + (c.expr.distinct ? "DISTINCT " : "") + PostgresFunctions::collated(c, c.args[0]) + ")";
}
std::string max(const Call& c) { return minMax(c, "MAX"); }
std::string min(const Call& c) { return minMax(c, "MIN"); }

std::string count(const Call& c) {
    std::string argument =
        c.expr.star ? "*" : (c.expr.distinct ? "DISTINCT " : "") + PostgresFunctions::collated(c, c.args[0]);
    return "CAST(COUNT(" + argument + ") AS integer)";
}

std::string abs(const Call& c) { return "abs(" + c.args[0].sql + ")"; }

std::string round(const Call& c) {
    const Typed& value = c.args[0];
    std::string number = value.type.isApproximate() || !value.type.isKnown() ? castTo(value.sql, "numeric") : value.sql;
    std::string rounded = "round(" + number + ", " + c.args[1].sql + ")";
    if (c.args.size() > 2) {  // a third argument other than 0 cuts instead of rounding
        rounded = "CASE WHEN " + c.args[2].sql + " = 0 THEN " + rounded + " ELSE trunc(" + number + ", " + c.args[1].sql +
                  ") END";
    }
    // The result keeps the type: ROUND(9.6, 0) of a NUMERIC(2,1) overflows as on the server.
    return c.result.isApproximate() || c.result.kind == TypeKind::Decimal ? castTo(rounded, postgresType(c.result)) : rounded;
}

std::string isNumeric(const Call& c) { return "tsql_isnumeric(" + PostgresFunctions::text(c, c.args[0]) + ")"; }

// A number argument as PostgreSQL's functions take it: text and values of unknown type as INT.
std::string number(const Call& c, const Typed& value) {
    return value.type.isNumeric() || value.type.kind == TypeKind::Null ? value.sql
                                                                       : PostgresFunctions::converted(c, value, SqlType::of(TypeKind::Int));
}

std::string dateAdd(const Call& c) {
    const std::string sql = "tsql_dateadd(" + datePartLiteral(c.expr) + ", " + number(c, c.args[1]) + ", " +
                            PostgresFunctions::dateTime(c, c.args[2]) + ")";
    // DATE and SMALLDATETIME keep their own precision.
    if (c.result.kind == TypeKind::DateTime) return sql;
    return PostgresFunctions::converted(c, Typed{sql, SqlType::of(TypeKind::DateTime), {}, {}}, c.result);
}

std::string dateDiff(const Call& c) {
    return "tsql_datediff(" + datePartLiteral(c.expr) + ", " + PostgresFunctions::dateTime(c, c.args[1]) + ", " +
           PostgresFunctions::dateTime(c, c.args[2]) + ")";
}

std::string character(const Call& c) { return "tsql_char(" + number(c, c.args[0]) + ")"; }

std::string sign(const Call& c) {
    const std::string value = c.result.isApproximate() ? castTo(number(c, c.args[0]), "double precision") : number(c, c.args[0]);
    return castTo("sign(" + value + ")", postgresType(c.result));
}

constexpr std::array kFunctions = {
    FunctionRule{"ISNULL", isNull},       FunctionRule{"COALESCE", coalesce}, FunctionRule{"NULLIF", nullIf},
    FunctionRule{"SPACE", space},         FunctionRule{"STR", str},           FunctionRule{"LEFT", left},
    FunctionRule{"RIGHT", right},         FunctionRule{"SUBSTRING", substring}, FunctionRule{"REPLACE", replace},
    FunctionRule{"LEN", len},             FunctionRule{"LTRIM", ltrim},       FunctionRule{"RTRIM", rtrim},
    FunctionRule{"UPPER", upperCase},     FunctionRule{"LOWER", lowerCase},   FunctionRule{"CHARINDEX", charIndex},
    FunctionRule{"GETDATE", getDate},     FunctionRule{"YEAR", year},         FunctionRule{"MONTH", month},
    FunctionRule{"DAY", day},             FunctionRule{"SUM", sum},           FunctionRule{"AVG", avg},
    FunctionRule{"MAX", max},             FunctionRule{"MIN", min},           FunctionRule{"COUNT", count},
    FunctionRule{"ABS", abs},             FunctionRule{"ROUND", round},       FunctionRule{"ISNUMERIC", isNumeric},
    FunctionRule{"DATALENGTH", dataLength}, FunctionRule{"DATEADD", dateAdd}, FunctionRule{"DATEDIFF", dateDiff},
    FunctionRule{"CHAR", character},      FunctionRule{"SIGN", sign},
};

const auto kSpellings = spellingsByNumber(kFunctions);

}  // namespace

// ---------------------------------------------------------------------------------------------

Translation PostgresPrinter::print(const Statement& statement) {
    declared_.clear();
    Translation out;
    if (statement.kind == StatementKind::CreateIndex) {
        printCreateIndex(statement, out);
        return out;
    }
    out = Printer::print(statement);
    switch (statement.kind) {
        case StatementKind::CreateTable:
            out.steps.push_back(Step{"COMMENT ON TABLE " + objectName(statement.target) + " IS " +
                                         quoteString(statement.target.name()),
                                     false, {}});
            addComments(objectName(statement.target), out);
            break;
        case StatementKind::Select:
            if (statement.query->selects.front().into) {
                const ObjectName& into = *statement.query->selects.front().into;
                out.steps.push_back(
                    Step{"COMMENT ON TABLE " + objectName(into) + " IS " + quoteString(into.name()), false, {}});
                addComments(objectName(into), out);
            }
            break;
        case StatementKind::AlterAdd:
        case StatementKind::AlterColumn: addComments(objectName(statement.target), out); break;
        case StatementKind::CreateView: {
            // The view's columns keep the names and T-SQL types the query gives them.
            const std::string view = objectName(statement.target);
            out.steps.push_back(Step{"COMMENT ON VIEW " + view + " IS " + quoteString(statement.target.name()), false, {}});
            QueryText text = query(*statement.query, nullptr);
            for (const OutputColumn& column : text.columns) {
                if (column.name.empty() || !column.type.isKnown()) continue;
                out.steps.push_back(Step{"COMMENT ON COLUMN " + view + "." + quote(column.name) + " IS " +
                                             quoteString(postgresColumnComment(column.name, column.type, {})),
                                         false, {}});
            }
            out.atomic = true;
            break;
        }
        default: break;
    }
    return out;
}

void PostgresPrinter::addComments(const std::string& table, Translation& out) {
    for (const auto& [name, comment] : declared_) {
        out.steps.push_back(
            Step{"COMMENT ON COLUMN " + table + "." + quote(name) + " IS " + quoteString(comment), false, {}});
    }
    out.atomic = out.steps.size() > 1;
}

// Columns made by this printer carry the collation, and PostgreSQL hands it on through casts,
// functions and concatenation, but a column of a derived table or a view may hold text made of
// literals alone: the collation is written out on everything but an ORDER BY position.
std::string PostgresPrinter::collate(const std::string& sql) const {
    const bool position = !sql.empty() && sql.find_first_not_of("0123456789") == std::string::npos;
    if (position || endsWith(sql, kCollation)) return sql;
    return parenthesized(sql) + kCollation;
}

std::string PostgresPrinter::withoutTrailingBlanks(const Typed& value) const {
    if (!comparesAsText(value.type)) return value.sql;
    if (value.constant && isStringLiteral(value.sql)) {
        std::string literal = value.sql.substr(0, value.sql.size() - 1);
        while (literal.size() > 1 && literal.back() == ' ') literal.pop_back();
        return literal + "'";
    }
    if (isTrimmed(value.sql)) return value.sql;
    return "rtrim(" + value.sql + ")";
}

// A column looked up by a literal is first narrowed to the range from the literal to the literal
// followed by "!", which holds it followed by any blanks (a blank sorts before "!"), so that the
// column's index finds the rows; the exact test then drops the other strings of that range.
std::string PostgresPrinter::textComparison(std::string_view op, Typed&& left, const Typed& right) const {
    const auto plainColumn = [](const Typed& t) { return !t.column.empty() && isSimpleTerm(t.sql); };
    const auto literal = [](const Typed& t) { return t.constant && isStringLiteral(t.sql); };
    const Typed* column = plainColumn(left) && literal(right) ? &left : plainColumn(right) && literal(left) ? &right : nullptr;
    if (op == "=" && column) {
        const std::string key = withoutTrailingBlanks(column == &left ? right : left);
        const std::string next = key.substr(0, key.size() - 1) + "!'";
        return "(" + column->sql + " >= " + key + kCollation + " AND " + column->sql + " < " + next + kCollation +
               " AND rtrim(" + column->sql + ") = " + key + kCollation + ")";
    }
    return Printer::textComparison(op, std::move(left), right);
}

std::string PostgresPrinter::comparedQuery(const std::string& query) const {
    return "SELECT rtrim(\"tsql_in\") FROM (" + query + ") AS \"tsql_query\" (\"tsql_in\")";
}

// The server's LIKE ignores case and knows [set] patterns. A literal pattern without a set is
// PostgreSQL's ILIKE under "C" (its LIKE refuses the "tsql" collation); any other goes through
// tsql_like, which reads the server's patterns. The server's LIKE has no escape character unless one
// is given, PostgreSQL's takes the backslash: ESCAPE '' keeps "C:\%" meaning what it says.
std::string PostgresPrinter::like(const Typed& subject, const Typed& pattern, const std::string& escape, bool negated) {
    const std::string text = asText(subject);
    const LikeSubject rule = likeSubject(pattern);
    if (!escape.empty() || (rule != LikeSubject::ByFunction && pattern.sql.find('[') == std::string::npos)) {
        const std::string matched = rule == LikeSubject::Trimmed ? "rtrim(" + text + ")" : parenthesized(text);
        return matched + kBinary + (negated ? " NOT ILIKE " : " ILIKE ") + pattern.sql + " ESCAPE " +
               (escape.empty() ? std::string("''") : escape);
    }
    return std::string(negated ? "NOT " : "") + "tsql_like(" + text + ", " + asText(pattern) + ")";
}

namespace {

// An operand the server reads as NUMERIC: a whole number literal beyond INT (2147483648, or
// -2147483648 written with its sign) is an integer to PostgreSQL, and would overflow as one.
std::string exactOperand(const Typed& value) {
    if (value.type.kind != TypeKind::Decimal) return value.sql;
    std::string digits = value.sql;
    if (digits.size() > 3 && digits.rfind("(-", 0) == 0 && digits.back() == ')') digits = digits.substr(2, digits.size() - 3);
    if (digits.size() > 1 && digits.front() == '-') digits.erase(0, 1);
    const bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    return whole ? castTo(value.sql, "numeric") : value.sql;
}

}  // namespace

std::string PostgresPrinter::arithmetic(char op, const Typed& a, const Typed& b, const ArithmeticTyping& typing) {
    const std::string plain = "(" + exactOperand(a) + " " + op + " " + exactOperand(b) + ")";
    switch (typing.kind) {
        case Arithmetic::Runtime:
        case Arithmetic::Approximate: return plain;
        // PostgreSQL's integers overflow as the server's do, but for TINYINT, which is a smallint here.
        case Arithmetic::Integer: return typing.result.kind == TypeKind::TinyInt ? "tsql_tinyint" + plain : plain;
        case Arithmetic::Money:
        case Arithmetic::Decimal: break;
    }
    // Exact results are cast to the server's scale: rounded there, and an overflow of the 38
    // digits (or of MONEY's own range) fails as it does on the server.
    const int scale = exactScale(typing.result);
    const std::string type = typing.kind == Arithmetic::Money ? postgresType(typing.result) : "numeric(38," + std::to_string(scale) + ")";
    if (op != '/') return castTo(plain, type);
    // PostgreSQL divides to at least the dividend's scale: two digits beyond the result's make the
    // final rounding exact enough.
    return castTo("round(" + exactOperand(a) + ", " + std::to_string(scale + 2) + ") / " + exactOperand(b), type);
}

// CHAR(n) keeps its blanks in a concatenation on the server; PostgreSQL drops them.
std::string PostgresPrinter::concatenate(const Typed& a, const Typed& b) {
    return "(" + fixedText(a) + " || " + fixedText(b) + ")";
}

std::string PostgresPrinter::function(const Expr& call, const FunctionSignature& signature, std::vector<Typed>& args,
                                      const SqlType& result) {
    const FunctionRule* rule = kSpellings[functionNumber(signature)];
    if (!rule) unsupported("function " + call.text, call.position);
    return rule->print(Call{*this, call, args, result});
}

// CHAR(n) keeps its blanks on the server; PostgreSQL drops them when it reads it as text.
std::string PostgresPrinter::fixedText(const Typed& value) {
    const bool fixed = value.type.isFixedText() && value.type.length > 0;
    return fixed ? "rpad(" + value.sql + ", " + std::to_string(value.type.length) + ")" : value.sql;
}

std::string PostgresPrinter::asText(const Typed& value) {
    if (value.type.isText()) return fixedText(value);
    if (!value.type.isKnown()) return castTo(value.sql, "text");
    return convert(value, SqlType::text(TypeKind::VarChar, 8000), false);
}

std::string PostgresPrinter::convert(const Typed& given, const SqlType& to, bool assignment) {
    const SqlType& from = given.type;
    Typed value = given;
    if (from.isText() && blankTextReadsAsZero(to.kind)) {
        value.sql = "CASE WHEN btrim(" + given.sql + ") = '' THEN '0' ELSE " + given.sql + " END";
    }
    if (from.kind == TypeKind::Null) return "NULL";
    if (auto failing = failingLiteral(given, to)) return *failing;
    if (!to.isKnown()) return value.sql;
    if (to.isText() && !to.isFixedText()) value.sql = fixedText(value);
    if (castChangesNothing(from, to, assignment)) return value.sql;
    if (auto source = defaultStyledSource(from, to)) return styledText(value, to, *source, ConversionStyle{0, "0"});
    if (auto literal = decimalLiteral(value, to)) return *literal;
    if (to.kind == TypeKind::DateTime && from.isText()) return dateTime(value);
    const std::string type = postgresType(to);
    switch (to.kind) {
        case TypeKind::Bit: {  // any number but 0 is 1; text is a whole number, true or false
            std::string words;
            if (from.isText()) {
                const std::string word = "btrim(" + value.sql + ") COLLATE \"C\"";
                words = " WHEN " + word + " IN ('true', 'TRUE', 'True') THEN 1 WHEN " + word +
                        " IN ('false', 'FALSE', 'False') THEN 0";
            }
            return "CASE WHEN " + value.sql + " IS NULL THEN NULL" + words + " WHEN " +
                   castTo(value.sql, from.isText() ? "bigint" : "numeric") + " <> 0 THEN 1 ELSE 0 END";
        }
        case TypeKind::TinyInt:
        case TypeKind::SmallInt:
        case TypeKind::Int:
        case TypeKind::BigInt: {
            // The server cuts a fraction toward zero where PostgreSQL rounds.
            std::string number = value.sql;
            // (A whole literal needs none: PostgreSQL reads 9223372036854775807 as a bigint, which
            // trunc would pass through a double and round out of range.)
            const bool wholeLiteral = value.constant && value.sql.find_first_of(".eE") == std::string::npos;
            if (!from.isInteger() && !from.isText() && !wholeLiteral) number = "trunc(" + number + ")";  // text with a fraction fails
            if (to.kind == TypeKind::TinyInt) {  // tsql_tinyint takes a number: text is read as an INT first
                number = "tsql_tinyint(" + (from.isText() ? castTo(number, "integer") : number) + ")";
            }
            return castTo(number, type);
        }
        case TypeKind::VarChar:
        case TypeKind::NVarChar:
        case TypeKind::Text:
        case TypeKind::NText:
            // Dates read as text as the adapter writes them everywhere: ISO, with milliseconds.
            if (from.isDateTime()) {
                const char* format = from.kind == TypeKind::Date ? "'YYYY-MM-DD'" : "'YYYY-MM-DD HH24:MI:SS.MS'";
                return castTo("to_char(" + value.sql + ", " + format + ")", type);
            }
            // A stored text that is too long is refused by the column itself, as on the server; an
            // explicit CAST cuts it, as on the server.
            if (assignment && from.isText()) return value.sql;
            if (!assignment && from.isExact()) return fittedNumber(value, to);  // never cut, as on the server
            return castTo(value.sql, type);
        case TypeKind::SmallDateTime: {  // to the minute, 29.999 seconds and more rounding up
            const std::string exact = from.isDateTime() ? value.sql : dateTime(value);
            return castTo("date_trunc('minute', " + castTo(exact, "timestamp(3)") + " + interval '30.001 seconds')", type);
        }
        default: return castTo(value.sql, type);
    }
}

std::string PostgresPrinter::columnDeclaration(const std::string& name, const SqlType& type, const std::string& typeText) {
    std::string pgType = postgresType(type);
    if (pgType.empty()) pgType = "text";  // a column of a type known only at run time
    declared_.emplace_back(name, postgresColumnComment(name, type, typeText));
    std::string text = quote(name) + " " + pgType;
    if (type.isText()) text += kCollation;
    return text;
}

// sysobjects and syscolumns of the database (the connection's temporary schema for tempdb), with
// the names as the tables were created.
std::string PostgresPrinter::systemTable(const ObjectName& name, Source& source) {
    bool temporary = false;
    const SystemTable system = systemTableSource(name, source, temporary);
    if (system == SystemTable::None) return {};
    const std::string schema = temporary ? "pg_my_temp_schema()" : "to_regnamespace(current_schema())";
    const std::string where = " WHERE \"c\".\"relnamespace\" = " + schema + " AND \"c\".\"relkind\" IN ('r', 'v', 'p')";
    if (system == SystemTable::Objects) {
        return "(SELECT CAST(\"c\".\"oid\" AS bigint) AS \"id\", "
               "CAST(COALESCE(obj_description(\"c\".\"oid\", 'pg_class'), \"c\".\"relname\") AS text) COLLATE \"tsql\" AS \"name\", "
               "CASE \"c\".\"relkind\" WHEN 'v' THEN 'V' ELSE 'U' END AS \"xtype\", "
               "CASE \"c\".\"relkind\" WHEN 'v' THEN 'V' ELSE 'U' END AS \"type\" FROM \"pg_catalog\".\"pg_class\" AS \"c\"" +
               where + ")";
    }
    return "(SELECT CAST(\"c\".\"oid\" AS bigint) AS \"id\", "
           "CAST(COALESCE(NULLIF(split_part(col_description(\"c\".\"oid\", \"a\".\"attnum\"), E'\\t', 1), ''), "
           "\"a\".\"attname\") AS text) COLLATE \"tsql\" AS \"name\", \"a\".\"attnum\" AS \"colid\" "
           "FROM \"pg_catalog\".\"pg_class\" AS \"c\" JOIN \"pg_catalog\".\"pg_attribute\" AS \"a\" ON "
           "\"a\".\"attrelid\" = \"c\".\"oid\" AND \"a\".\"attnum\" > 0 AND NOT \"a\".\"attisdropped\"" +
           where + ")";
}

// ---------------------------------------------------------------------------------------------
// Statements PostgreSQL has another form for

// UPDATE t SET ... FROM t A JOIN ...: PostgreSQL names the target once, outside its FROM clause, so
// the target gets an alias of its own and is matched with the FROM clause's copy row for row by
// its ctid. A FROM clause without the target is PostgreSQL's own form.
void PostgresPrinter::printUpdate(const Statement& update, Translation& out) {
    if (update.top) unsupported("UPDATE TOP", update.top->position);
    Scope scope;
    std::string tableName = update.target.name();
    std::string head;
    std::string from;
    std::string join;
    if (const TableRef* ref = update.from.empty() ? nullptr : findTarget(update)) {
        tableName = ref->table.name();
        from = fromClause(update.from, scope);
        const std::string copy = quote(ref->alias.empty() ? tableName : ref->alias);
        head = "UPDATE " + quote(tableName) + " AS \"tsql_target\"";
        join = copy + ".\"ctid\" = \"tsql_target\".\"ctid\"";
    } else {
        scope.sources.push_back(targetSource(update.target));
        from = fromClause(update.from, scope);
        head = "UPDATE " + objectName(update.target);
    }
    appendSetFromWhere(head, update, tableName, scope, from, join);
    out.steps.push_back(Step{std::move(head), false, {}});
}

void PostgresPrinter::printDelete(const Statement& remove, Translation& out) {
    printDeleteByRowId(remove, out, "\"ctid\"");
}

void PostgresPrinter::printCreateTable(const Statement& create, Translation& out) {
    const ColumnDef* identity = nullptr;
    const std::vector<std::string> key = primaryKeyOf(create, identity);
    std::string text = createTable(create.target) + " (";
    for (std::size_t i = 0; i < create.columnDefs.size(); ++i) {
        const ColumnDef& c = create.columnDefs[i];
        text += (i ? ", " : "") + columnDeclaration(c.name, c.type, c.typeText);
        if (c.identity) {
            if (!c.type.isInteger() || c.type.kind == TypeKind::Bit) {
                unsupported("IDENTITY on a column of type " + c.type.text(), c.position);
            }
            text += " GENERATED BY DEFAULT AS IDENTITY (START WITH " + std::to_string(c.seed) + " INCREMENT BY " +
                    std::to_string(c.increment) + ")";
        }
        text += keyedColumnConstraints(c, key);
    }
    out.steps.push_back(Step{text + tableConstraints(key, create) + ")", false, {}});
}

// Index names belong to the table on the server and to the schema here: the index is named after
// its table too, so two tables may each have an index of the same name.
void PostgresPrinter::printCreateIndex(const Statement& create, Translation& out) {
    std::string text = create.uniqueIndex ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    text += quote(create.indexName) + " ON " + objectName(create.target) + " (";
    for (std::size_t i = 0; i < create.columns.size(); ++i) text += (i ? ", " : "") + quote(create.columns[i]);
    out.steps.push_back(Step{text + ")", false, {}});
}

void PostgresPrinter::printAlterColumn(const Statement& alter, Translation& out) {
    const ColumnDef& change = alter.columnDefs.front();
    const CatalogTable* found = nullptr;
    const CatalogColumn& changed = alteredColumn(alter, found);
    // The rows are converted as the server converts them; an overflow fails the whole change.
    const std::string tableName = objectName(alter.target);
    const std::string column = quote(changed.name);
    const std::string type = columnDeclaration(changed.name, change.type, change.typeText).substr(column.size() + 1);
    // Through tsql_alter_column, which keeps the views that read the table working.
    const std::string alteration = "ALTER COLUMN " + column + " TYPE " + type + " USING " +
                                   convert(Typed{column, changed.type, {}, {}}, change.type, true) + ", ALTER COLUMN " +
                                   column + (change.notNull ? " SET NOT NULL" : " DROP NOT NULL");
    out.steps.push_back(
        Step{"SELECT tsql_alter_column(" + quoteString(tableName) + ", " + quoteString(alteration) + ")", false, {}});
    out.atomic = true;
}

std::string PostgresPrinter::dateTime(const Typed& value) {
    if (value.type.isDateTime()) return value.sql;
    if (auto failing = failingLiteral(value, SqlType::of(TypeKind::DateTime))) return *failing;
    const auto literal = dateTimeLiteral(value);
    if (literal) return castTo(*literal, "timestamp(3)");
    // Text is read in the server's forms (month first) and DATETIME's years, not PostgreSQL's.
    if (value.type.isText()) return "tsql_datetime(" + value.sql + ", 0)";
    return castTo(value.sql, "timestamp(3)");
}

}  // namespace vamrules::tsql
