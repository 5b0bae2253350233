// See odbc_error.hpp. psqlODBC words a server error "ERROR: <message>\nDETAIL: ...;\nError while
// executing the query"; the severity, the trailer and the DETAIL/HINT/CONTEXT lines are left out,
// as libpq's primary message leaves them.
#include "backends/odbc/odbc_error.hpp"

#include "backends/postgres/pg_session.hpp"

namespace vamrules::odbc {
namespace {

// The leading "[...]" tags of a driver's message, and the rest.
std::pair<std::string, std::string> splitTags(const std::string& message) {
    std::size_t end = 0;
    while (end < message.size() && message[end] == '[') {
        const std::size_t close = message.find(']', end);
        if (close == std::string::npos) break;
        end = close + 1;
    }
    return {message.substr(0, end), message.substr(end)};
}

std::string postgresMessage(std::string message) {
    for (const std::string_view severity : {"ERROR:", "FATAL:", "PANIC:"}) {
        if (message.starts_with(severity)) {
            message.erase(0, severity.size());
            while (!message.empty() && message.front() == ' ') message.erase(0, 1);
            break;
        }
    }
    const std::size_t trailer = message.rfind(";\nError while executing the query");
    if (trailer != std::string::npos) message.erase(trailer);
    for (const std::string_view field : {"\nDETAIL:", "\nHINT:", "\nCONTEXT:", "\nLINE "}) {
        const std::size_t at = message.find(field);
        if (at != std::string::npos) message.erase(at);
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

}  // namespace

Error sqlServerError(const Diagnostic& diagnostic) {
    const auto [tags, text] = splitTags(diagnostic.message);
    const long number = diagnostic.native != 0 ? diagnostic.native : errc::kEngine;
    return Error(number, text, "ODBC " + (tags.empty() ? std::string() : tags + " ") + "SQLSTATE " + diagnostic.sqlstate);
}

Error postgresError(const Diagnostic& diagnostic) {
    const std::string message = postgresMessage(diagnostic.message);
    const long number = postgres::postgresErrorNumber(diagnostic.sqlstate, message);
    return Error(number, postgres::postgresErrorDescription(number, message),
                 std::string(kPostgresSource) + " SQLSTATE " + diagnostic.sqlstate);
}

Error connectError(const Diagnostic& diagnostic) {
    return Error(errc::kEngine, "Cannot open the ODBC connection: " + diagnostic.message + " (SQLSTATE " + diagnostic.sqlstate + ")",
                 "vamrules.odbc");
}

}  // namespace vamrules::odbc
