// The printer for SQLite 3.40. Declared T-SQL types are kept verbatim in the schema; exact numerics
// are stored as INTEGER or REAL and computed by the adapter's SQL functions (tsql_add, tsql_div,
// tsql_sum, ...) with the server's precision and scale; text compares through the registered
// collation "tsql" (no case, no trailing blanks). A view's column types ride in a comment of its
// CREATE text (see kViewTypesMarker), since SQLite keeps none for computed columns. The functions and the collation are registered on
// the connection by the SQLite backend (src/backends/sqlite/sqlite_functions.*).
#pragma once

#include "tsql/printer.hpp"

namespace vamrules::tsql {

struct SqliteFunctions;

// CREATE VIEW v AS /* tsql-types: INT|VARCHAR(10)| */ SELECT ...: one T-SQL type per column, in
// order, empty where unknown.
inline constexpr std::string_view kViewTypesMarker = "/* tsql-types: ";

class SqlitePrinter final : public Printer {
public:
    using Printer::Printer;
    std::string_view engine() const override { return "SQLite"; }

protected:
    std::string collate(const std::string& sql) const override;
    void collateInto(std::string& out, const std::string& sql) const override;
    // The collation "tsql" ignores trailing blanks: both sides are compared as they stand.
    std::string textComparison(std::string_view op, Typed&& left, const Typed& right) const override;
    // SQLite 3.40's UNION stores rows that its collation finds equal but whose bytes differ ('a',
    // 'a ') as one key and reports "database disk image is malformed"; DISTINCT looks before it stores.
    bool unionAsDistinct() const override { return true; }
    // EXCEPT and INTERSECT store and look up rows the same way, and no DISTINCT helps there: their
    // text values are matched without trailing blanks, so that equal rows differ at most by case.
    std::string setOperand(const Typed& value) const override;
    // Through tsql_cast, which counts the length as the server does.
    std::string padded(const Typed& value) override;
    std::string arithmetic(char op, const Typed& a, const Typed& b, const ArithmeticTyping& typing) override;
    std::string concatenate(const Typed& a, const Typed& b) override;
    std::string like(const Typed& subject, const Typed& pattern, const std::string& escape, bool negated) override;
    std::string function(const Expr& call, const FunctionSignature& signature, std::vector<Typed>& args,
                         const SqlType& result) override;
    std::string convert(const Typed& value, const SqlType& to, bool assignment) override;
    // functions_sqlite.cpp: through the function tsql_text, which runs the rules of conversions.hpp and dates.hpp.
    std::string styledText(const Typed& value, const SqlType& to, StyledSource source, const ConversionStyle& style) override;
    std::string dateTimeByStyle(const Typed& value, const SqlType& read, const ConversionStyle& style) override;
    // Read from the runner's count by the function tsql_rowcount(), so the text can be kept for later runs.
    std::string rowCount() const override { return "tsql_rowcount()"; }
    std::string columnDeclaration(const std::string& name, const SqlType& type, const std::string& typeText) override;
    std::string systemTable(const ObjectName& name, Source& source) override;
    void printUpdate(const Statement& update, Translation& out) override;
    void printDelete(const Statement& remove, Translation& out) override;
    void printAlterColumn(const Statement& alter, Translation& out) override;
    void printCreateTable(const Statement& create, Translation& out) override;
    std::string dateTime(const Typed& value) override;
    std::string viewTypes(const std::vector<OutputColumn>& columns) override;

private:
    friend struct SqliteFunctions;  // the function table prints through the members above
    std::string asText(const Typed& value);
};

}  // namespace vamrules::tsql
