// The database-side objects of a PostgreSQL database: the adapter's collation and helper functions
// and the reference database's procedures (db/postgres/*.sql), installed by the connection when
// they are missing or older than this build's; and procedure calls by name, as ADO's Command
// makes them: parameters given by name ("@SizeCount" is the function's sizecount) or by position
// ("@1", "@2", ... for calls written as text), INOUT and OUT parameters copied back afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backends/postgres/pg_values.hpp"
#include "vamrules/connection.hpp"

namespace vamrules::postgres {

class Wire;

// Installs db/postgres/*.sql in the current schema unless tsql_support_fingerprint() already names
// this build's scripts (any change to them installs them again). Runs in a transaction of its
// own (the caller has none open).
void installSupport(Wire& wire);

// A new session made ready for the adapter: UTF-8, ISO dates, shortest exact floats, the default
// command time-out, and the support objects (installSupport).
void prepareSession(Wire& wire, int commandTimeoutSeconds);

// "SET statement_timeout = ..." for a command time-out in seconds (0: no limit).
std::string timeoutSetting(int seconds);

// Errors as the server gives them: 2812 for an unknown procedure, 8144 for too many arguments,
// 201 for a required one not supplied.
std::vector<ResultSet> callProcedure(Wire& wire, std::string_view name, Parameters& parameters);

}  // namespace vamrules::postgres
