// ODBC diagnostics as the component's Error values.
//  - SQL Server: the number is the server's native error number (208, 8134, ...), the description
//    its message without the "[vendor][driver][SQL Server]" tags, and the source names the driver
//    (those tags) and the SQLSTATE, as "ODBC [FreeTDS][SQL Server] SQLSTATE 42S02".
//  - PostgreSQL behind psqlODBC: numbered and worded exactly as the direct PostgreSQL backend
//    numbers them (the SQLSTATE and the server's primary message; psqlODBC adds no number of its
//    own), with the source "PostgreSQL ODBC SQLSTATE 22012".
#pragma once

#include <string>
#include <string_view>

#include "backends/odbc/odbc_link.hpp"
#include "vamrules/error.hpp"

namespace vamrules::odbc {

inline constexpr std::string_view kPostgresSource = "PostgreSQL ODBC";

Error sqlServerError(const Diagnostic& diagnostic);
Error postgresError(const Diagnostic& diagnostic);

// A failure to connect: the driver's reason, never the connection string.
Error connectError(const Diagnostic& diagnostic);

}  // namespace vamrules::odbc
