// The server engines linked into the program: what every host but the command-line one gets (see
// server_engines.hpp). Built as a library of its own, vamrules_linked_engines, so that the program
// that loads the engines as modules links neither libpq nor the ODBC driver manager.
#include "backends/odbc/odbc_connection.hpp"
#include "backends/postgres/postgres_connection.hpp"
#include "backends/server_engines.hpp"

namespace vamrules {

std::shared_ptr<Connection> openServerEngine(ServerEngine engine, const std::string& target) {
    if (engine == ServerEngine::kPostgres) return postgres::PostgresConnection::open(target);
    return odbc::openOdbc(target);
}

}  // namespace vamrules
