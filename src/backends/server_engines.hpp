// The server engines, PostgreSQL (libpq) and ODBC (the unixODBC driver manager), each bring a client
// library that costs a process its start-up time whether or not it ever connects. A program chooses
// when it is linked how it reaches them:
// - linked in (linked_engines.cpp, the library vamrules_linked_engines): hosts that link the
//   component's static libraries, the C interface and the Python module over it;
// - as modules opened only when a URL names the engine (vamrules-postgres.so, vamrules-odbc.so): the
//   command-line host, which defines openServerEngine itself. A module holds its engine's code and
//   links its client library; the rest of the component comes from the program, which exports its
//   symbols, so the connection a module makes uses the program's adapter and state, not a copy.
// Either way the factory (factory.cpp) reads the URL; openServerEngine only opens what it was told.
//
// A module has one C entry point, found by name. Both sides are built together from this source tree
// (the request and the answer are C++ objects), and each checks the other's version.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "vamrules/connection.hpp"

namespace vamrules {

enum class ServerEngine { kPostgres, kOdbc };

// Opens a server engine: `target` is the whole URL for PostgreSQL (libpq reads it) and the connection
// string after "odbc:" for ODBC. Defined once per program.
std::shared_ptr<Connection> openServerEngine(ServerEngine engine, const std::string& target);

namespace engine_module {

// Raised whenever the request or the answer below changes shape.
inline constexpr int kVersion = 1;

struct Module {
    ServerEngine engine;
    const char* title;  // for error texts: "the PostgreSQL engine module ..."
    const char* file;
    const char* entry;
};
inline constexpr Module kModules[] = {
    {ServerEngine::kPostgres, "PostgreSQL", "vamrules-postgres.so", "vamrules_postgres_open"},
    {ServerEngine::kOdbc, "ODBC", "vamrules-odbc.so", "vamrules_odbc_open"},
};

struct Request {
    int version = kVersion;
    const std::string* target = nullptr;
};

struct Answer {
    int version = kVersion;
    std::shared_ptr<Connection> connection;
    std::exception_ptr error;  // what opening threw (an Error naming the engine), thrown again by the program
};

// The entry point; it throws nothing, a failure comes back in the answer.
using OpenFunction = void(const Request& request, Answer& answer) noexcept;

// The body of every module's entry point: the connection `open` makes, or what it threw.
template <typename Open>
void respond(const Request& request, Answer& answer, Open open) noexcept {
    answer = {};
    if (request.version != kVersion) return;  // the program sees the answer's version
    try {
        answer.connection = open(*request.target);
    } catch (...) {
        answer.error = std::current_exception();
    }
}

}  // namespace engine_module
}  // namespace vamrules
