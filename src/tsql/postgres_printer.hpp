// The printer for PostgreSQL 15. Names are folded to lower case and always quoted, so `ShopTin` and
// `ShopTIn` name one table and reserved words such as [Right] stay names. T-SQL types map to
// PostgreSQL's (BIT and TINYINT to smallint, MONEY to numeric(19,4), DATETIME to timestamp(3));
// the T-SQL declaration and the name as written are kept in each column's comment
// ("Name<TAB>VARCHAR(20)") and the table's name in the table's comment, where the catalog reads
// them back. Text columns use the collation "tsql", which compares without regard to case;
// trailing blanks, which it keeps, are dropped from text where it is compared or grouped (a key
// looked up by a literal keeps its index through a range around the literal);
// NUMERIC results are cast to the server's result scale so that overflows fail as they do there.
// The collation and the helper functions (tsql_str, tsql_replace, tsql_charindex, tsql_like, ...)
// are installed in the database by the PostgreSQL backend.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tsql/dates.hpp"
#include "tsql/printer.hpp"

namespace vamrules::tsql {

struct PostgresFunctions;

// PostgreSQL's type for a T-SQL type ("numeric(9,2)", "character varying(20)", ...); empty for Unknown.
std::string postgresType(const SqlType& type);
// The column comment that keeps a column's T-SQL name and declaration.
std::string postgresColumnComment(const std::string& name, const SqlType& type, const std::string& typeText);
// CAST(sql AS type), for a PostgreSQL type name.
std::string castTo(const std::string& sql, const std::string& type);
// A name as the printer folds it: ASCII letters in lower case, everything else as it is.
std::string foldName(std::string_view name);

class PostgresPrinter final : public Printer {
public:
    using Printer::Printer;
    std::string_view engine() const override { return "PostgreSQL"; }

    // As Printer::print, followed by the comments that keep the T-SQL names and types of the
    // tables and columns the statement made.
    Translation print(const Statement& statement);
    // The value @@ROWCOUNT prints as: the runner's count of the previous statement's rows.
    void setRowCount(long long rows) { rowCount_ = rows; }

protected:
    void quoteInto(std::string& out, std::string_view name) const override { appendQuotedName(out, name, true); }
    std::string collate(const std::string& sql) const override;
    std::string withoutTrailingBlanks(const Typed& value) const override;
    std::string textComparison(std::string_view op, Typed&& left, const Typed& right) const override;
    std::string comparedQuery(const std::string& query) const override;
    std::string fixedText(const Typed& value) override;
    // PostgreSQL sorts NULL as the highest value.
    std::string nullsOrder(bool descending) const override { return descending ? " NULLS LAST" : " NULLS FIRST"; }
    std::string arithmetic(char op, const Typed& a, const Typed& b, const ArithmeticTyping& typing) override;
    std::string concatenate(const Typed& a, const Typed& b) override;
    std::string function(const Expr& call, const FunctionSignature& signature, std::vector<Typed>& args,
                         const SqlType& result) override;
    std::string convert(const Typed& value, const SqlType& to, bool assignment) override;
    // functions_postgres.cpp: through the support functions of db/postgres/50_dates_and_styles.sql.
    std::string styledText(const Typed& value, const SqlType& to, StyledSource source, const ConversionStyle& style) override;
    std::string dateTimeByStyle(const Typed& value, const SqlType& read, const ConversionStyle& style) override;
    std::string rowCount() const override { return std::to_string(rowCount_); }
    std::string columnDeclaration(const std::string& name, const SqlType& type, const std::string& typeText) override;
    std::string systemTable(const ObjectName& name, Source& source) override;
    void printUpdate(const Statement& update, Translation& out) override;
    void printDelete(const Statement& remove, Translation& out) override;
    void printAlterColumn(const Statement& alter, Translation& out) override;
    void printCreateTable(const Statement& create, Translation& out) override;
    std::string dateTime(const Typed& value) override;
    std::string like(const Typed& subject, const Typed& pattern, const std::string& escape, bool negated) override;

private:
    friend struct PostgresFunctions;  // the function table prints through the members above
    std::string asText(const Typed& value);
    // functions_postgres.cpp: the text of a number checked against the length of its text type.
    std::string fittedNumber(const Typed& value, const SqlType& to);
    // functions_postgres.cpp: a text literal that cannot convert to `to` (read in `order` for a
    // date) as a call that raises the server's error when it runs; nullopt for one that converts.
    std::optional<std::string> failingLiteral(const Typed& value, const SqlType& to, DayOrder order = DayOrder::Mdy) const;
    void printCreateIndex(const Statement& create, Translation& out);
    void addComments(const std::string& table, Translation& out);

    // Columns declared while printing the current statement: name and comment, in order.
    std::vector<std::pair<std::string, std::string>> declared_;
    long long rowCount_ = 0;
};

}  // namespace vamrules::tsql
