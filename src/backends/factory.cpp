// Opening a connection by URL: the one place that knows which engines this build has.
//   sqlite:PATH, sqlite::memory:   the embedded engine
//   postgresql://..., postgres://  the server engine (libpq's URI, passed on as it is)
//   odbc:CONNECTION-STRING         ODBC (SQLDriverConnect with the text after "odbc:"): SQL Server, or
//                                  PostgreSQL through psqlODBC
// Error texts name the scheme and never repeat the rest of a URL, which may carry a password.
// The server engines are opened by openServerEngine, linked in or loaded as a module as the program
// chose (server_engines.hpp).
#include <string>

#include "backends/server_engines.hpp"
#include "backends/sqlite/sqlite_connection.hpp"
#include "data/statement_trace.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules {
namespace {

Error urlError(std::string description) { return Error(errc::kInvalidArgument, std::move(description), "vamrules"); }

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::shared_ptr<Connection> openEngine(std::string_view url, const ConnectionOptions& options) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        throw urlError("A database URL starts with its engine, as in sqlite:PATH, sqlite::memory:, "
                       "postgresql://... or odbc:...");
    }
    const std::string scheme = lowerAscii(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);

    if (scheme == "sqlite") {
        if (rest.empty()) throw urlError("The URL sqlite: names no database file (sqlite:PATH or sqlite::memory:).");
        return sqlite::SqliteConnection::open(std::string(rest), options);
    }
    if (scheme == "postgresql" || scheme == "postgres") {
        return openServerEngine(ServerEngine::kPostgres, std::string(url));
    }
    if (scheme == "odbc") {
        if (rest.empty()) throw urlError("The URL odbc: gives no connection string (odbc:Driver=...;Server=...;Database=...).");
        return openServerEngine(ServerEngine::kOdbc, std::string(rest));
    }
    throw urlError("Unknown database URL scheme '" + scheme + "' (use sqlite:, postgresql:// or odbc:).");
}

}  // namespace

// Every connection a host opens is traced when the statement trace is on (data/statement_trace.hpp).
std::shared_ptr<Connection> openConnection(std::string_view url, const ConnectionOptions& options) {
    return trace::traced(openEngine(url, options));
}

}  // namespace vamrules
