// Printing the syntax tree for an engine. One walker (this class) resolves names against the
// catalog, types every expression by the engine-free rules of typing.hpp and prints what every
// engine prints alike; an engine's printer only spells what the types decided, overriding what
// differs: its type map, its text collation, exact arithmetic, its function table and the
// statements it has no form for (UPDATE ... FROM, DELETE t FROM ... JOIN, ALTER COLUMN). Whatever
// an engine cannot express goes through unsupported(), which names the construct and its position.
//
// A printed statement is a Translation: the engine statements to run in order, which of them
// return rows and the T-SQL description of their columns, and whether they must succeed or fail
// together. IF ... ELSE, blocks and procedure calls are the runner's: it asks for a condition's
// text with printCondition() and runs the chosen branch itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tsql/ast.hpp"
#include "tsql/functions.hpp"
#include "tsql/types.hpp"
#include "tsql/typing.hpp"

namespace vamrules::tsql {

struct CatalogColumn {
    std::string name;
    SqlType type;        // Unknown when the engine keeps no T-SQL type for it
    std::string declared;     // the declared type text, kept when the table is rebuilt
    std::string defaultSql;   // the engine's DEFAULT expression, empty when none
    bool notNull = false;
    bool primaryKey = false;
};

struct CatalogTable {
    std::string name;
    bool temporary = false;  // ## and # tables
    bool view = false;
    std::vector<CatalogColumn> columns;
    std::vector<std::string> indexSql;  // CREATE INDEX statements of the table's own indexes
};

// The tables and views the printer may name, as they are when the statement is printed.
class Catalog {
public:
    virtual ~Catalog() = default;
    // Names compare without regard to case; temporary tables hide permanent ones of the same name.
    // A table found stays in place until the catalog forgets what it read (never while a statement
    // is printed): the printer reads its columns where they are.
    virtual const CatalogTable* find(std::string_view name) = 0;
};

struct OutputColumn {
    std::string name;       // empty for an expression without an alias
    SqlType type;
    std::string baseTable;  // the table a plain column comes from; empty for expressions
};

struct Step {
    std::string sql;
    bool returnsRows = false;
    std::vector<OutputColumn> columns;  // when it returns rows; empty when they are not known
};

struct Translation {
    std::vector<Step> steps;
    bool atomic = false;  // the steps change the schema and data together: all or none
};

// The pieces of a printed text joined with one allocation.
template <class... Pieces>
std::string concat(const Pieces&... pieces) {
    std::string out;
    out.reserve((std::string_view(pieces).size() + ...));
    (out.append(std::string_view(pieces)), ...);
    return out;
}

// "name" with its double quotes doubled, appended to `out`; `folded`: in lower case.
void appendQuotedName(std::string& out, std::string_view name, bool folded);

class Printer {
public:
    explicit Printer(Catalog& catalog) : catalog_(catalog) {}
    virtual ~Printer() = default;

    // Statements other than If, Block and Call.
    Translation print(const Statement& statement);
    // A query that returns 1 when the condition holds and 0 otherwise.
    std::string printCondition(const Expr& condition);

    virtual std::string_view engine() const = 0;

protected:
    // A column of a source as a name or a * finds it.
    struct SourceColumn {
        std::string_view name;
        const SqlType& type;
        std::string_view baseTable;
    };
    // A table, view or derived table a query reads. Its names belong to the syntax tree and a
    // catalog table's columns to the catalog, both of which outlive the statement's printing.
    struct Source {
        std::string_view name;    // how the query refers to it: alias, or the table's own name
        std::string_view table;   // the table or view it reads, empty for a derived table
        std::string printed;      // how the printer refers to it in the engine's text
        bool known = false;       // columns known (a table in the catalog, or a derived table)
        const CatalogTable* stored = nullptr;  // a catalog table, whose columns these are
        std::vector<OutputColumn> columns;     // the columns of any other known source

        std::size_t columnCount() const { return stored ? stored->columns.size() : columns.size(); }
        SourceColumn columnAt(std::size_t i) const {
            if (stored) return {stored->columns[i].name, stored->columns[i].type, stored->name};
            return {columns[i].name, columns[i].type, columns[i].baseTable};
        }
        // The column of that name (without regard to case); nullopt when it has none.
        std::optional<SourceColumn> find(std::string_view column) const;
        // The source reads a catalog table's columns.
        void readColumnsOf(const CatalogTable& found) {
            known = true;
            stored = &found;
        }
    };
    struct Scope {
        std::vector<Source> sources;
        const Scope* outer = nullptr;
    };
    struct QueryText {
        std::string sql;
        std::vector<OutputColumn> columns;
        bool columnsKnown = true;  // false when a * reads a table the catalog does not know
    };

    // ---- what an engine decides ----
    // The name as the engine's text spells it, appended to `out`.
    virtual void quoteInto(std::string& out, std::string_view name) const { appendQuotedName(out, name, false); }
    std::string quote(std::string_view name) const;
    // The text of a value compared as the server compares text (without regard to case and trailing blanks).
    virtual std::string collate(const std::string& sql) const = 0;
    // collate(sql) appended to `out`.
    virtual void collateInto(std::string& out, const std::string& sql) const { out += collate(sql); }
    // A text value as it enters a comparison, a grouping or a DISTINCT: an engine whose collation
    // already ignores trailing blanks gives it as it is; another gives it without them.
    virtual std::string withoutTrailingBlanks(const Typed& value) const { return value.sql; }
    // left op right for two text values (op one of = <> < > <= >=), as the server compares them.
    // The left operand is the comparison's own: an engine may write the rest after its text.
    virtual std::string textComparison(std::string_view op, Typed&& left, const Typed& right) const;
    // The query of `x IN (query)` for a text x: its one column as it enters a comparison.
    virtual std::string comparedQuery(const std::string& query) const { return query; }
    // a op b for numbers, op one of + - * / %, computed as the typing decided.
    virtual std::string arithmetic(char op, const Typed& a, const Typed& b, const ArithmeticTyping& typing) = 0;
    virtual std::string concatenate(const Typed& a, const Typed& b) = 0;
    // A call of a function the typing knows (`signature`: arity checked, result typed), its arguments printed.
    virtual std::string function(const Expr& call, const FunctionSignature& signature, std::vector<Typed>& args,
                                 const SqlType& result) = 0;
    // CAST/CONVERT (assignment false) and the check of a value stored into a column (true).
    virtual std::string convert(const Typed& value, const SqlType& to, bool assignment) = 0;
    // A date, MONEY or FLOAT made text by CONVERT's style (checked when constant; 0 for a
    // conversion without one). A style read per row is checked by the engine's function (281) and
    // makes the text NULL where it is NULL.
    virtual std::string styledText(const Typed& value, const SqlType& to, StyledSource source, const ConversionStyle& style) = 0;
    // Text read in the day order of CONVERT's style (checked when constant; by the engine's
    // function, per row, otherwise) as a DATETIME or, where `read` is DATE, as a DATE: the day
    // as written, which DATETIME's rounding of the time could carry into the next.
    virtual std::string dateTimeByStyle(const Typed& value, const SqlType& read, const ConversionStyle& style) = 0;
    // @@ROWCOUNT: the rows the script's previous statement returned or changed, as the script
    // runner keeps them for the engine.
    virtual std::string rowCount() const = 0;
    // The declaration of a column of a new table: name, type kept as written, collation.
    virtual std::string columnDeclaration(const std::string& name, const SqlType& type, const std::string& typeText) = 0;
    // sysobjects and syscolumns as the engine's catalog gives them; empty for another name. The
    // source's columns are set by systemTableSource().
    virtual std::string systemTable(const ObjectName& name, Source& source) = 0;
    virtual void printUpdate(const Statement& update, Translation& out) = 0;
    virtual void printDelete(const Statement& remove, Translation& out) = 0;
    virtual void printAlterColumn(const Statement& alter, Translation& out) = 0;
    virtual void printCreateTable(const Statement& create, Translation& out) = 0;
    // A value compared with a date and time column or stored into one.
    virtual std::string dateTime(const Typed& value) = 0;
    // Text put after CREATE VIEW ... AS: an engine that keeps no type for a view's computed
    // columns records their T-SQL types there for its catalog to read back.
    virtual std::string viewTypes(const std::vector<OutputColumn>&) { return {}; }
    // a UNION b UNION c printed as SELECT DISTINCT * FROM (a UNION ALL b UNION ALL c).
    virtual bool unionAsDistinct() const { return false; }
    // A text value of the rows of a compound with EXCEPT or INTERSECT, which the engine matches and
    // keeps once: as compared, unless the engine needs more.
    virtual std::string setOperand(const Typed& value) const { return compared(value); }
    // Text blank-padded to the length of its CHAR(n) or NCHAR(n) type, whatever blanks it holds.
    virtual std::string padded(const Typed& value) { return fixedText(value); }
    // What follows an ORDER BY key so that NULL sorts as the lowest value, as on the server.
    virtual std::string nullsOrder(bool /*descending*/) const { return {}; }
    // subject [NOT] LIKE pattern [ESCAPE escape]; escape is empty when none was given.
    virtual std::string like(const Typed& subject, const Typed& pattern, const std::string& escape, bool negated);

    // CONVERT(type, value, style): a date, MONEY or FLOAT made text, or text read as a date, by the
    // style; any other conversion as convert() makes it.
    std::string convertWithStyle(const Typed& value, const SqlType& to, const ConversionStyle& style);

    // The second argument of ISNULL as the server gives it back: converted to the first's type and
    // length (a CHAR(n) first pads it, a VARCHAR(n) first cuts it).
    std::string isNullFallback(const Typed& value, const Typed& fallback);
    // A CHAR(n) value where it becomes varying text (a CASE branch, ISNULL, COALESCE): an engine
    // that drops its blanks there gives them back.
    virtual std::string fixedText(const Typed& value) { return value.sql; }

    // The text of a value where the server compares it: collated and, where the engine needs it,
    // without trailing blanks, for text; as it is for any other type.
    std::string compared(const Typed& value) const;

    [[noreturn]] void unsupported(std::string_view construct, const Position& position) const;
    // The alias a table reference prints with: its own, or one the engine's printer gave it.
    std::string_view aliasFor(const TableRef& ref) const;
    std::string createTable(const ObjectName& name) const;  // "CREATE TABLE x" or "CREATE TEMP TABLE x"
    // Which of the server's system tables a name is (tempdb's when `temporary`); for one of them
    // the source is set to its columns as the server types them.
    enum class SystemTable { None, Objects, Columns };
    SystemTable systemTableSource(const ObjectName& name, Source& source, bool& temporary) const;
    // NOT NULL, DEFAULT and UNIQUE of a column definition.
    std::string columnConstraints(const ColumnDef& column);
    // CREATE TABLE's primary key: the table's PRIMARY KEY (...) and the columns declared PRIMARY KEY,
    // in order; `identity` is set to its IDENTITY column, null when none (a second one is refused).
    std::vector<std::string> primaryKeyOf(const Statement& create, const ColumnDef*& identity) const;
    // A column's constraints in CREATE TABLE: NOT NULL for a key column too, then columnConstraints().
    std::string keyedColumnConstraints(const ColumnDef& column, const std::vector<std::string>& key);
    // ", PRIMARY KEY (...)" for a key given (none for an empty one) and ", UNIQUE (...)" for each
    // unique key of the statement.
    std::string tableConstraints(const std::vector<std::string>& key, const Statement& create) const;
    // The column ALTER TABLE ... ALTER COLUMN changes, found in `found`'s columns; the server's
    // errors 4902 and 4924 for a table or a column that does not exist.
    const CatalogColumn& alteredColumn(const Statement& alter, const CatalogTable*& found) const;
    // UPDATE t ... FROM / DELETE t FROM: the FROM item that is the target, by alias or by the
    // table's own name (named once); null when the target is not in FROM.
    const TableRef* findTarget(const Statement& statement) const;
    // The target of UPDATE or DELETE as a source of names, with its columns from the catalog.
    Source targetSource(const ObjectName& target) const;
    // " SET ..." + from + " WHERE ..." of an UPDATE of tableName, appended to `text`: each value assigned as its
    // column's type; `join` (matching the target's copy in FROM) goes before the statement's own WHERE.
    void appendSetFromWhere(std::string& text, const Statement& update, const std::string& tableName, const Scope& scope,
                            const std::string& from, const std::string& join);
    // DELETE [TOP] ... [FROM ...]: rows picked by the engine's row identity (`rowId`, a quoted
    // column name such as SQLite's rowid), so joins and TOP work where DELETE has neither.
    void printDeleteByRowId(const Statement& remove, Translation& out, const std::string& rowId);

    // ---- the walker, for engines to call ----
    Typed expression(const Expr& expr, const Scope& scope);
    QueryText query(const Query& q, const Scope* outer, const std::vector<SqlType>* targets = nullptr);
    std::string tableSources(const std::vector<TableRefPtr>& from, Scope& scope);
    // " FROM " and the table sources; empty for none.
    std::string fromClause(const std::vector<TableRefPtr>& from, Scope& scope);
    std::string objectName(const ObjectName& name) const;  // the engine's name of a table
    const CatalogTable* table(const ObjectName& name) const;
    // The value stored into a column of the given type: converted when the server would convert.
    std::string assign(const Typed& value, const SqlType& target);
    // The columns of an INSERT: its list (each name as written, with its type), or every column of the
    // table in order.
    struct InsertColumn {
        std::string_view name;  // the statement's or the catalog's
        SqlType type;
    };
    std::vector<InsertColumn> insertColumns(const Statement& insert) const;
    static bool isTemporaryName(std::string_view name) { return !name.empty() && name[0] == '#'; }

    Catalog& catalog_;
    std::map<const TableRef*, std::string> aliasOverrides_;   // set by printUpdate/printDelete
    std::map<const TableRef*, std::string> sourceOverrides_;  // a table read through this text instead
    bool touchedTemporary_ = false;  // the statement reads a temporary table
    // GROUP BY keys of the selects being printed whose grouped text differs from their own: a
    // grouped column named again anywhere in the select list, HAVING or ORDER BY, or a grouped
    // expression given again as a select item, is printed as its key.
    std::vector<std::pair<std::string, std::string>> groupedColumns_;

private:
    // How a select of a compound gives its text values: as they are; as compared (UNION, whose rows
    // are kept once); or as setOperand gives them (a compound with EXCEPT or INTERSECT).
    enum class SetRows { All, Distinct, Matched };
    Typed column(const Expr& expr, const Scope& scope);
    Typed binaryExpression(const Expr& expr, const Scope& scope);
    // The operands' texts are taken.
    Typed comparison(std::string_view op, Typed& left, Typed& right);
    Typed caseExpression(const Expr& expr, const Scope& scope);
    // CONVERT(type, value, style), its style an expression (functions.hpp).
    Typed styledConversion(const Expr& cast, const Scope& scope);
    Typed functionCall(const Expr& expr, const Scope& scope);
    // compound: the columns of the compound the select is part of, whose CHAR(n) lengths its text
    // items are padded to (nullptr: the items' own types).
    QueryText select(const Select& s, const Scope* outer, const std::vector<SqlType>* targets,
                     const std::vector<OrderItem>* orderBy, bool limitInside, SetRows rows = SetRows::All,
                     const std::vector<OutputColumn>* compound = nullptr);
    // A text item of DISTINCT or a compound as the engine matches it, given back as the server
    // gives a CHAR(n) column: blank-padded to the column's length, where the match dropped the
    // item's blanks (`trimmed`) or its own type is shorter.
    std::string returnedPadded(const std::string& matched, const SqlType& own, const SqlType& column, bool trimmed);
    void appendTableSources(std::string& out, const std::vector<TableRefPtr>& from, Scope& scope);
    void tableRef(const TableRef& ref, Scope& scope, std::string& out);
    // False when a source's columns are unknown: the * is then printed as it stands.
    // `names` are the sources' own column names.
    bool expandStar(const Expr& star, const Scope& scope, std::vector<Typed>& items, std::vector<std::string_view>& names);
    // values: the printed select items of a single select (empty for a UNION), whose text a key
    // naming an output column sorts by, as compared (as it stands for a DISTINCT select).
    std::string orderBy(const std::vector<OrderItem>& items, const Scope& scope, const std::vector<OutputColumn>& outputs,
                        bool compound, const std::vector<Typed>& values = {}, bool distinct = false);
    void printSelectStatement(const Statement& statement, Translation& out);
    void printSelectInto(const Query& q, Translation& out);
    void printInsert(const Statement& insert, Translation& out);
    void printCreateView(const Statement& view, Translation& out);
    void printSimpleDdl(const Statement& statement, Translation& out);
};

// 'text' with its quotes doubled.
std::string quoteString(std::string_view value);
// Printed text that is one string literal ('text', its quotes doubled).
bool isStringLiteral(const std::string& sql);
// The text a printed string literal stands for: without its quotes, the doubled ones single.
std::string literalText(const std::string& sql);
// Printed text that is a name, a dotted name or a number: it needs no parentheses.
bool isSimpleTerm(const std::string& sql);
// A literal pattern without letters, which finds the same text with or without regard to case.
bool caselessPattern(const Typed& pattern);
// A text literal the server reads as a DATETIME, written as every engine here reads one and at
// DATETIME's tick ('2024-04-30 10:00:00.002' is '2024-04-30 10:00:00.003'); nullopt for any other value.
std::optional<std::string> dateTimeLiteral(const Typed& value);
// A number literal converted to NUMERIC(p,s) while printing ('1.5' as NUMERIC(9,2) is 1.50);
// nullopt for another value, another type, or a number that does not fit.
std::optional<std::string> decimalLiteral(const Typed& value, const SqlType& to);

// What LIKE does with the subject's trailing blanks, which the server ignores (the pattern's it
// does not): a literal pattern ending in a plain character matches the subject without them, one
// ending in % matches it as it is; any other pattern needs the adapter's own LIKE function.
enum class LikeSubject { AsItIs, Trimmed, ByFunction };
LikeSubject likeSubject(const Typed& pattern);

// DATALENGTH(value): bytes as the server keeps them, fixed for the fixed-size types (CHAR(n) among
// them); for the others the engine's `counted` function of the value's text and whether it is
// national (counted in UTF-16) or not (counted in the code page).
std::string dataLengthOf(const Typed& value, const std::function<std::string(bool national)>& counted);

// The printer for SQL Server: the statement's own text, unchanged.
std::string printForSqlServer(const Script& script, const Statement& statement);

}  // namespace vamrules::tsql
