// The SQLite printer; see sqlite_printer.hpp. The function table at the top says how each T-SQL
// function is spelled (its type is the typing's, typing.cpp); the statement rewrites below it cover
// what SQLite has no form for. Names of the adapter's SQL functions all begin with "tsql_".
#include "tsql/sqlite_printer.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "tsql/diagnostics.hpp"
#include "tsql/function_table.hpp"
#include "tsql/functions.hpp"
#include "vamrules/decimal.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {

constexpr std::string_view kCollation = " COLLATE \"tsql\"";
// GETDATE(): the local time at DATETIME's tick of 1/300 s.
constexpr const char* kNow = "tsql_datetime(strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'))";

std::string joinArgs(const std::vector<Typed>& args, std::size_t from = 0) {
    std::string text;
    for (std::size_t i = from; i < args.size(); ++i) text += (i > from ? ", " : "") + args[i].sql;
    return text;
}

// The value converted to the type, and checked against its range, by the adapter's tsql_cast.
std::string castTo(const std::string& sql, const SqlType& type) { return concat("tsql_cast(", sql, ", ", quoteString(type.text()), ")"); }

using Call = FunctionCall<SqlitePrinter>;
using FunctionRule = FunctionSpelling<Call>;

}  // namespace

// The rules reach the printer's own members through this friend.
struct SqliteFunctions {
    static std::string collated(const Call& c, const Typed& t) { return comparesAsText(t.type) ? c.printer.collate(t.sql) : t.sql; }
    static std::string text(const Call& c, const Typed& t) { return c.printer.asText(t); }
    static std::string dateTime(const Call& c, const Typed& t) { return c.printer.dateTime(t); }
    static std::string isNullFallback(const Call& c, const Typed& value, const Typed& fallback) {
        return c.printer.isNullFallback(value, fallback);
    }
};

namespace {

std::string isNull(const Call& c) {
    const std::string fallback = SqliteFunctions::isNullFallback(c, c.args[0], c.args[1]);
    std::string text;
    text.reserve(c.args[0].sql.size() + fallback.size() + 10 + kWrapperRoom);  // SUM(ISNULL(x, 0)) is common
    text.append("IFNULL(", 7).append(c.args[0].sql).append(", ", 2).append(fallback) += ')';
    return text;
}

std::string coalesce(const Call& c) { return "COALESCE(" + joinArgs(c.args) + ")"; }

std::string nullIf(const Call& c) { return "NULLIF(" + c.args[0].sql + ", " + SqliteFunctions::collated(c, c.args[1]) + ")"; }

std::string space(const Call& c) { return "tsql_space(" + c.args[0].sql + ")"; }

std::string str(const Call& c) { return "tsql_str(" + joinArgs(c.args) + ")"; }

std::string left(const Call& c) { return "substr(" + SqliteFunctions::text(c, c.args[0]) + ", 1, " + c.args[1].sql + ")"; }

std::string right(const Call& c) { return "tsql_right(" + SqliteFunctions::text(c, c.args[0]) + ", " + c.args[1].sql + ")"; }

std::string substring(const Call& c) {
    return "substr(" + SqliteFunctions::text(c, c.args[0]) + ", " + c.args[1].sql + ", " + c.args[2].sql + ")";
}

std::string replace(const Call& c) {
    // The server's REPLACE finds the pattern without regard to case; a pattern without letters
    // needs no such care and goes to SQLite's own replace().
    const Typed& pattern = c.args[1];
    std::string name = caselessPattern(pattern) ? "replace(" : "tsql_replace(";
    return name + SqliteFunctions::text(c, c.args[0]) + ", " + pattern.sql + ", " + c.args[2].sql + ")";
}

std::string len(const Call& c) { return "length(rtrim(" + SqliteFunctions::text(c, c.args[0]) + ", ' '))"; }

std::string dataLength(const Call& c) {
    return dataLengthOf(c.args[0], [&](bool national) { return "tsql_datalength(" + c.args[0].sql + (national ? ", 1)" : ", 0)"); });
}

std::string ltrim(const Call& c) { return "ltrim(" + SqliteFunctions::text(c, c.args[0]) + ", ' ')"; }
std::string rtrim(const Call& c) { return "rtrim(" + SqliteFunctions::text(c, c.args[0]) + ", ' ')"; }
std::string upperCase(const Call& c) { return "upper(" + SqliteFunctions::text(c, c.args[0]) + ")"; }
std::string lowerCase(const Call& c) { return "lower(" + SqliteFunctions::text(c, c.args[0]) + ")"; }

std::string charIndex(const Call& c) { return "tsql_charindex(" + joinArgs(c.args) + ")"; }

std::string getDate(const Call&) { return kNow; }

std::string datePart(const Call& c, const char* format) {
    return std::string("CAST(strftime('") + format + "', " + SqliteFunctions::dateTime(c, c.args[0]) + ") AS INTEGER)";
}
std::string year(const Call& c) { return datePart(c, "%Y"); }
std::string month(const Call& c) { return datePart(c, "%m"); }
std::string day(const Call& c) { return datePart(c, "%d"); }

std::string sum(const Call& c) {
    if (c.result.isInteger() || c.result.kind == TypeKind::Money) {
        // Summed exactly, then checked against the result's range as the server does.
        return castTo(c.aggregate("tsql_sum(", ")"), c.result);
    }
    // Decimals and values of unknown type are summed exactly.
    return c.aggregate(c.result.isApproximate() ? "SUM(" : "tsql_sum(", ")");
}

std::string avg(const Call& c) {
    if (c.result.isApproximate()) return c.aggregate("AVG(", ")");
    if (c.result.isInteger()) return c.aggregate("tsql_avg(", ", -1)");  // cut toward zero
    return c.aggregate("tsql_avg(", ", " + std::to_string(exactScale(c.result)) + ")");
}

std::string minMax(const Call& c, const char* name) {
    return std::string(name) + "(" + (c.expr.distinct ? "DISTINCT " : "") + SqliteFunctions::collated(c, c.args[0]) + ")";
}
std::string max(const Call& c) { return minMax(c, "MAX"); }
std::string min(const Call& c) { return minMax(c, "MIN"); }

std::string count(const Call& c) {
    return "COUNT(" + (c.expr.star ? "*" : (c.expr.distinct ? "DISTINCT " : "") + SqliteFunctions::collated(c, c.args[0])) + ")";
}

std::string abs(const Call& c) {
    // SQLite's abs() computes in 64 bits: ABS of a narrower type's lowest value is checked against
    // the type's range, where the server overflows.
    const bool narrow = c.result.isInteger() && c.result.kind != TypeKind::BigInt;
    const std::string text = "abs(" + c.args[0].sql + ")";
    return narrow ? castTo(text, c.result) : text;
}

std::string round(const Call& c) {
    const std::string text = "tsql_round(" + joinArgs(c.args) + ")";
    // A NUMERIC result is checked against its type: ROUND(9.6, 0) of a NUMERIC(2,1) overflows as on the server.
    return c.result.kind == TypeKind::Decimal ? castTo(text, c.result) : text;
}

std::string dateAdd(const Call& c) {
    const std::string sql = "tsql_dateadd(" + datePartLiteral(c.expr) + ", " + c.args[1].sql + ", " +
                            SqliteFunctions::dateTime(c, c.args[2]) + ")";
    // DATE and SMALLDATETIME keep their own precision.
    return c.result.kind == TypeKind::DateTime ? sql : castTo(sql, c.result);
}

std::string dateDiff(const Call& c) {
    return "tsql_datediff(" + datePartLiteral(c.expr) + ", " + SqliteFunctions::dateTime(c, c.args[1]) + ", " +
           SqliteFunctions::dateTime(c, c.args[2]) + ")";
}

std::string character(const Call& c) { return "tsql_char(" + c.args[0].sql + ")"; }

std::string sign(const Call& c) {
    const std::string sql = "sign(" + c.args[0].sql + ")";
    return c.result.isApproximate() ? "CAST(" + sql + " AS REAL)" : sql;
}

std::string isNumeric(const Call& c) { return "tsql_isnumeric(" + c.args[0].sql + ")"; }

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

namespace {

// The value's text compared by the collation "tsql", appended to `out`.
void appendCollated(std::string& out, const std::string& sql) {
    const bool bare = isSimpleTerm(sql) || isStringLiteral(sql);
    out.reserve(out.size() + sql.size() + kCollation.size() + 2);
    if (!bare) out += '(';
    out += sql;
    if (!bare) out += ')';
    out += kCollation;
}

}  // namespace

void SqlitePrinter::collateInto(std::string& out, const std::string& sql) const { appendCollated(out, sql); }

std::string SqlitePrinter::collate(const std::string& sql) const {
    std::string out;
    appendCollated(out, sql);
    return out;
}

std::string SqlitePrinter::textComparison(std::string_view op, Typed&& left, const Typed& right) const {
    // Written after the left operand's text: a column's text mostly has room for it.
    std::string text = std::move(left.sql);
    text.reserve(text.size() + op.size() + right.sql.size() + kCollation.size() + 6);
    text.append(" ", 1).append(op).append(" ", 1);
    appendCollated(text, right.sql);
    return text;
}

std::string SqlitePrinter::setOperand(const Typed& value) const { return collate("rtrim(" + value.sql + ")"); }

std::string SqlitePrinter::padded(const Typed& value) {
    const bool national = value.type.kind == TypeKind::NChar;
    return convert(Typed{value.sql, SqlType::text(national ? TypeKind::NVarChar : TypeKind::VarChar, -1), {}, {}}, value.type, false);
}

std::string SqlitePrinter::arithmetic(char op, const Typed& a, const Typed& b, const ArithmeticTyping& typing) {
    const auto plain = [&] { return concat("(", a.sql, " ", std::string_view(&op, 1), " ", b.sql, ")"); };
    switch (typing.kind) {
        case Arithmetic::Runtime:  // the adapter's functions look at the values
            switch (op) {
                case '+': return concat("tsql_plus(", a.sql, ", ", b.sql, ")");
                case '-': return concat("tsql_sub(", a.sql, ", ", b.sql, ", -1)");
                case '*': return concat("tsql_mul(", a.sql, ", ", b.sql, ", -1)");
                case '/': return concat("tsql_div(", a.sql, ", ", b.sql, ", -1)");
                default: return plain();
            }
        case Arithmetic::Approximate: return op == '/' ? concat("tsql_fdiv(", a.sql, ", ", b.sql, ")") : plain();
        case Arithmetic::Integer:
            if (op == '/') return concat("tsql_idiv(", a.sql, ", ", b.sql, ")");
            if (op == '%') return concat("tsql_imod(", a.sql, ", ", b.sql, ")");
            // SQLite computes in 64 bits (and past them in floating point): the range check is the adapter's.
            return castTo(plain(), typing.result);
        case Arithmetic::Money:
        case Arithmetic::Decimal: break;
    }
    // The exact functions take the result's scale last: written straight into one text, since
    // every exact sum of size columns comes this way.
    const std::string_view name = op == '+' ? "tsql_add(" : op == '-' ? "tsql_sub(" : op == '*' ? "tsql_mul(" : op == '/' ? "tsql_div(" : "tsql_mod(";
    const bool money = typing.kind == Arithmetic::Money;
    char scale[12];
    const auto scaleEnd = std::to_chars(scale, scale + sizeof scale, exactScale(typing.result)).ptr;
    std::string exact;
    exact.reserve(name.size() + a.sql.size() + b.sql.size() + static_cast<std::size_t>(scaleEnd - scale) + 6 + (money ? 20 : 0) +
                  kWrapperRoom);  // mostly summed: SUM(ISNULL(a, 0) + ISNULL(b, 0))
    if (money) exact += "tsql_cast(";
    exact.append(name).append(a.sql).append(", ", 2).append(b.sql).append(", ", 2).append(scale, scaleEnd) += ')';
    if (money) exact += ", 'MONEY')";
    return exact;
}

std::string SqlitePrinter::concatenate(const Typed& a, const Typed& b) { return "(" + a.sql + " || " + b.sql + ")"; }

std::string SqlitePrinter::like(const Typed& subject, const Typed& pattern, const std::string& escape, bool negated) {
    // SQLite's LIKE already ignores case and knows % and _; a pattern that may hold the server's
    // [...] sets, or whose end may meet the subject's trailing blanks, goes to tsql_like.
    const LikeSubject rule = likeSubject(pattern);
    if (rule != LikeSubject::ByFunction && pattern.sql.find('[') == std::string::npos) {
        Typed text = subject;
        if (rule == LikeSubject::Trimmed) text.sql = "rtrim(" + subject.sql + ", ' ')";
        return Printer::like(text, pattern, escape, negated);
    }
    std::string call = "tsql_like(" + subject.sql + ", " + pattern.sql + (escape.empty() ? "" : ", " + escape) + ")";
    return negated ? "NOT " + call : call;
}

std::string SqlitePrinter::function(const Expr& call, const FunctionSignature& signature, std::vector<Typed>& args,
                                    const SqlType& result) {
    const FunctionRule* rule = kSpellings[functionNumber(signature)];
    if (!rule) unsupported("function " + call.text, call.position);
    return rule->print(Call{*this, call, args, result});
}

std::string SqlitePrinter::asText(const Typed& value) {
    if (value.type.isText() || !value.type.isKnown()) return value.sql;
    return convert(value, SqlType::text(TypeKind::VarChar, 8000), false);
}

std::string SqlitePrinter::convert(const Typed& value, const SqlType& to, bool assignment) {
    const SqlType& from = value.type;
    if (from.kind == TypeKind::Null) return "NULL";
    if (castChangesNothing(from, to, assignment)) return value.sql;
    if (auto source = defaultStyledSource(from, to)) return styledText(value, to, *source, ConversionStyle{0, "0"});
    // Literals are converted here, so the engine never calls a function for them.
    if (auto literal = decimalLiteral(value, to)) return *literal;
    if (value.constant) {
        if (to.isNumeric() && from.isNumeric() && from.kind != TypeKind::Float && Decimal::parse(value.sql)) {
            if (to.isInteger() && from.isInteger() && to.kind != TypeKind::Bit && to.kind != TypeKind::TinyInt &&
                to.kind != TypeKind::SmallInt) {
                return value.sql;
            }
            if (to.isApproximate()) return value.sql;
        }
        if (to.isText() && from.isText()) {
            bool fits = to.length < 0 || to.kind == TypeKind::Text || to.kind == TypeKind::NText || from.length <= to.length;
            if (fits && !to.isFixedText()) return value.sql;
        }
        if (to.kind == TypeKind::DateTime && from.isText()) return dateTime(value);
    }
    std::string call = concat(assignment ? "tsql_assign(" : "tsql_cast(", value.sql, ", ", quoteString(to.text()));
    if (to.isText() && (from.kind == TypeKind::Decimal || from.kind == TypeKind::Money || from.kind == TypeKind::SmallMoney)) {
        call += ", " + std::to_string(exactScale(from));
    }
    return call + ")";
}

std::string SqlitePrinter::dateTime(const Typed& value) {
    if (value.type.isDateTime()) return value.sql;
    return dateTimeLiteral(value).value_or("tsql_datetime(" + value.sql + ")");
}

std::string SqlitePrinter::viewTypes(const std::vector<OutputColumn>& columns) {
    std::string text(kViewTypesMarker);
    for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? "|" : "") + columns[i].type.text();
    return text + " */ ";
}

std::string SqlitePrinter::columnDeclaration(const std::string& name, const SqlType& type, const std::string& typeText) {
    std::string text = quote(name);
    if (!typeText.empty()) text += " " + typeText;
    if (type.isText()) text += kCollation;
    return text;
}

std::string SqlitePrinter::systemTable(const ObjectName& name, Source& source) {
    bool temporary = false;
    const SystemTable system = systemTableSource(name, source, temporary);
    if (system == SystemTable::None) return {};
    const std::string schema = temporary ? "'temp'" : "'main'";
    const std::string master = temporary ? "\"temp\".\"sqlite_master\"" : "\"main\".\"sqlite_master\"";
    if (system == SystemTable::Objects) {
        return "(SELECT \"rowid\" AS \"id\", \"name\" AS \"name\", "
               "CASE \"type\" WHEN 'table' THEN 'U' ELSE 'V' END AS \"xtype\", "
               "CASE \"type\" WHEN 'table' THEN 'U' ELSE 'V' END AS \"type\" FROM " +
               master + " WHERE \"type\" IN ('table', 'view'))";
    }
    return "(SELECT \"m\".\"rowid\" AS \"id\", \"c\".\"name\" AS \"name\", \"c\".\"cid\" + 1 AS \"colid\" FROM " + master +
           " AS \"m\" JOIN pragma_table_info(\"m\".\"name\", " + schema + ") AS \"c\" WHERE \"m\".\"type\" IN ('table', 'view'))";
}

// ---------------------------------------------------------------------------------------------
// Statements SQLite has another form for

void SqlitePrinter::printUpdate(const Statement& update, Translation& out) {
    if (update.top) unsupported("UPDATE TOP", update.top->position);
    Scope scope;
    std::string tableName = update.target.name();
    std::string from;
    std::string join;
    if (update.from.empty()) {
        scope.sources.push_back(targetSource(update.target));
    } else if (const TableRef* ref = findTarget(update)) {
        // UPDATE N SET ... FROM N A LEFT JOIN B ...: SQLite joins the target with the FROM clause,
        // so the FROM clause keeps its own copy of N under an alias, matched row for row by rowid.
        tableName = ref->table.name();
        std::string alias = ref->alias;
        if (alias.empty() || equalsIgnoreCase(alias, tableName)) {
            alias = "tsql_target";
            aliasOverrides_[ref] = alias;
        }
        // SQLite reads the FROM clause of an UPDATE as a subquery, where a table's rowid is out of
        // reach; the copy of the target brings its rowid along as a column.
        sourceOverrides_[ref] = concat("(SELECT \"rowid\" AS \"tsql_rowid\", * FROM ", quote(tableName), ")");
        from = fromClause(update.from, scope);
        quoteInto(join, alias);
        join += ".\"tsql_rowid\" = ";
        quoteInto(join, tableName);
        join += ".\"rowid\"";
    } else {
        scope.sources.push_back(targetSource(update.target));
        from = fromClause(update.from, scope);
    }
    std::string text = "UPDATE ";
    quoteInto(text, tableName);
    appendSetFromWhere(text, update, tableName, scope, from, join);
    out.steps.push_back(Step{std::move(text), false, {}});
}

void SqlitePrinter::printDelete(const Statement& remove, Translation& out) {
    printDeleteByRowId(remove, out, "\"rowid\"");
}

void SqlitePrinter::printCreateTable(const Statement& create, Translation& out) {
    const ColumnDef* identity = nullptr;
    const std::vector<std::string> key = primaryKeyOf(create, identity);
    // An identity that is the key, or the table's only special column, is SQLite's own rowid
    // numbering; one beside another key is numbered by a trigger.
    bool identityIsRowid = identity && (key.empty() || (key.size() == 1 && equalsIgnoreCase(key[0], identity->name)));
    if (identity && identity->increment != 1 && identityIsRowid) unsupported("IDENTITY increment other than 1", identity->position);
    std::string text = createTable(create.target) + " (";
    for (std::size_t i = 0; i < create.columnDefs.size(); ++i) {
        const ColumnDef& c = create.columnDefs[i];
        text += i ? ", " : "";
        if (identityIsRowid && &c == identity) {
            text += quote(c.name) + " INTEGER PRIMARY KEY AUTOINCREMENT";
            continue;
        }
        text += columnDeclaration(c.name, c.type, c.typeText);
        if (&c == identity) continue;  // numbered by the trigger after the row is in, so NULL until then
        text += keyedColumnConstraints(c, key);
    }
    text += tableConstraints(identityIsRowid ? std::vector<std::string>{} : key, create);
    out.steps.push_back(Step{text + ")", false, {}});
    bool temporary = isTemporaryName(create.target.name());
    if (identityIsRowid && identity->seed != 1) {
        out.steps.push_back(Step{std::string("INSERT INTO ") + (temporary ? "\"temp\"." : "\"main\".") +
                                     "\"sqlite_sequence\" (\"name\", \"seq\") VALUES (" +
                                     quoteString(create.target.name()) + ", " + std::to_string(identity->seed - 1) + ")",
                                 false, {}});
    }
    if (identity && !identityIsRowid) {
        const std::string tableName = objectName(create.target);
        const std::string column = quote(identity->name);
        out.steps.push_back(Step{std::string(temporary ? "CREATE TEMP TRIGGER " : "CREATE TRIGGER ") +
                                     quote("tsql_identity_" + create.target.name()) + " AFTER INSERT ON " + tableName +
                                     " FOR EACH ROW WHEN NEW." + column + " IS NULL BEGIN UPDATE " + tableName + " SET " +
                                     column + " = " + std::to_string(identity->seed) + " + (NEW.\"rowid\" - 1) * " +
                                     std::to_string(identity->increment) + " WHERE \"rowid\" = NEW.\"rowid\"; END",
                                 false, {}});
    }
    out.atomic = out.steps.size() > 1;
}

void SqlitePrinter::printAlterColumn(const Statement& alter, Translation& out) {
    const ColumnDef& change = alter.columnDefs.front();
    const CatalogTable* found = nullptr;
    const CatalogColumn& changed = alteredColumn(alter, found);
    // SQLite cannot change a column's type: the table is rebuilt under the new declaration, its
    // rows copied over in their order and converted as the server converts them (an overflow
    // fails the whole change), then the old table is dropped and the new one takes its name.
    const std::string schema = found->temporary ? "\"temp\"." : "\"main\".";
    const std::string rebuilt = quote("tsql_rebuild");
    std::string create = std::string(found->temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") + rebuilt + " (";
    std::string names, values, key;
    for (std::size_t i = 0; i < found->columns.size(); ++i) {
        const CatalogColumn& c = found->columns[i];
        const std::string separator = i ? ", " : "";
        names += separator + quote(c.name);
        if (&c == &changed) {
            create += separator + columnDeclaration(c.name, change.type, change.typeText);
            if (change.notNull) create += " NOT NULL";
            values += separator + convert(Typed{quote(c.name), c.type, {}, {}}, change.type, true);
        } else {
            create += separator + columnDeclaration(c.name, c.type, c.declared);
            if (c.notNull) create += " NOT NULL";
            values += separator + quote(c.name);
        }
        if (!c.defaultSql.empty()) create += " DEFAULT " + c.defaultSql;
        if (c.primaryKey) key += (key.empty() ? "" : ", ") + quote(c.name);
    }
    if (!key.empty()) create += ", PRIMARY KEY (" + key + ")";
    out.atomic = true;
    out.steps.push_back(Step{create + ")", false, {}});
    out.steps.push_back(Step{"INSERT INTO " + schema + rebuilt + " (" + names + ") SELECT " + values + " FROM " + schema +
                                 quote(found->name) + " ORDER BY \"rowid\"",
                             false, {}});
    out.steps.push_back(Step{"DROP TABLE " + schema + quote(found->name), false, {}});
    // Views naming the table are left alone by the rename (they see the new table under the old name).
    out.steps.push_back(Step{"PRAGMA legacy_alter_table = ON", false, {}});
    out.steps.push_back(Step{"ALTER TABLE " + schema + rebuilt + " RENAME TO " + quote(found->name), false, {}});
    out.steps.push_back(Step{"PRAGMA legacy_alter_table = OFF", false, {}});
    for (const std::string& index : found->indexSql) out.steps.push_back(Step{index, false, {}});
}

}  // namespace vamrules::tsql
