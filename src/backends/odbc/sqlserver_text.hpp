// The texts the ODBC connection sends to Microsoft SQL Server. The server speaks the component's
// own T-SQL, so statements go through as they stand: the adapter parses the text only to refuse
// a syntax error before anything runs and to split it into statements, each of which is then sent
// exactly as written (the adapter's identity printer). Procedures are called through ODBC's escape
// "{call name(?, ...)}" with one bound marker per parameter, never with values pasted into text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vamrules::odbc {

// Each statement of the text as written, in order. Throws Error(kSyntax) as the other engines do.
std::vector<std::string> sqlServerStatements(std::string_view tsql);

// "{call name(?, ?)}" for `markers` parameters, "{call name}" for none. The name is a procedure
// name as hosts write it ("p_X", "dbo.p_X", "[dbo].[p_X]"); anything else (quotes, blanks,
// semicolons, comment marks) is refused with Error(kInvalidArgument) before it enters SQL text.
std::string sqlServerCallText(std::string_view procedure, std::size_t markers);

// The procedure's bare name ("p_X" for "[dbo].[p_X]"), checked as sqlServerCallText checks it.
std::string procedureName(std::string_view procedure);

}  // namespace vamrules::odbc
