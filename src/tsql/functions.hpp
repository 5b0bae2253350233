// The arguments of the T-SQL functions sites' own scripts use beyond the component's that are no
// plain values: DATEADD's and DATEDIFF's date part and CONVERT's style, checked as the server
// checks them, engine-free. Their result types are the typing's (typing.cpp); each engine's printer
// spells the calls in its function table and the styled texts in functions_<engine>.cpp.
#pragma once

#include <optional>
#include <string>

#include "tsql/ast.hpp"
#include "tsql/typing.hpp"

namespace vamrules::tsql {

// The date part of DATEADD or DATEDIFF (the call's first argument, a bare name such as day or yy)
// as the engines' functions take it: its full name between quotes ('day'). Error 155 for a part
// the server does not know.
std::string datePartLiteral(const Expr& call);

// CONVERT's style as the printers spell it: the number of a constant style, or an INT expression
// the engine reads for each row (a column, @@ROWCOUNT), which its functions check as they run.
struct ConversionStyle {
    std::optional<int> number;  // set for a constant style
    std::string sql;            // the style as printed: the number, or the row's expression
};

// What a CONVERT style given as an expression is, typed by the walker. The server takes any
// whole-number expression: a constant one is evaluated here (120, (100 + 20), -1,
// CAST(120 AS SMALLINT)) and the NULL style makes the conversion NULL. A style of another type
// is error 8116.
struct StyleValue {
    bool isNull = false;        // the conversion is NULL
    std::optional<int> number;  // a constant style; neither set: a style read per row
};
StyleValue conversionStyle(const Expr& style, const SqlType& type);

// The style checked against the source (281 for one the server does not know for it).
void checkStyle(StyledSource source, int style);

}  // namespace vamrules::tsql
