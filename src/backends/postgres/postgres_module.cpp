// The entry point of vamrules-postgres.so, the PostgreSQL engine as a module the command-line host
// opens only for a postgresql:// URL (backends/server_engines.hpp).
#include "backends/postgres/postgres_connection.hpp"
#include "backends/server_engines.hpp"

extern "C" __attribute__((visibility("default"))) void vamrules_postgres_open(
    const vamrules::engine_module::Request& request, vamrules::engine_module::Answer& answer) noexcept {
    vamrules::engine_module::respond(request, answer, [](const std::string& url) -> std::shared_ptr<vamrules::Connection> {
        return vamrules::postgres::PostgresConnection::open(url);
    });
}
