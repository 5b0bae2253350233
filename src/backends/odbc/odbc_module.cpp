// The entry point of vamrules-odbc.so, the ODBC engine as a module the command-line host opens only
// for an odbc: URL (backends/server_engines.hpp). It holds the PostgreSQL engine too, which runs a
// PostgreSQL database reached through psqlODBC.
#include "backends/odbc/odbc_connection.hpp"
#include "backends/server_engines.hpp"

extern "C" __attribute__((visibility("default"))) void vamrules_odbc_open(
    const vamrules::engine_module::Request& request, vamrules::engine_module::Answer& answer) noexcept {
    vamrules::engine_module::respond(request, answer, &vamrules::odbc::openOdbc);
}
