// See odbc_connection.hpp.
#include "backends/odbc/odbc_connection.hpp"

#include "backends/odbc/odbc_error.hpp"
#include "backends/odbc/postgres_wire.hpp"
#include "backends/odbc/sqlserver_connection.hpp"
#include "backends/postgres/postgres_connection.hpp"
#include "backends/postgres/pg_wire.hpp"

namespace vamrules::odbc {
namespace {

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The values of the password keys of "KEY=value;KEY={value};..." text.
std::vector<std::string> secretsOf(const std::string& connectionString) {
    std::vector<std::string> secrets;
    std::size_t at = 0;
    while (at < connectionString.size()) {
        const std::size_t equals = connectionString.find('=', at);
        if (equals == std::string::npos) break;
        std::string key = connectionString.substr(at, equals - at);
        while (!key.empty() && key.front() == ' ') key.erase(0, 1);
        std::size_t end = equals + 1;
        std::string value;
        if (end < connectionString.size() && connectionString[end] == '{') {
            const std::size_t close = connectionString.find('}', end);
            value = connectionString.substr(end + 1, close == std::string::npos ? std::string::npos : close - end - 1);
            end = close == std::string::npos ? connectionString.size() : close + 1;
        }
        const std::size_t semicolon = connectionString.find(';', end);
        if (value.empty()) value = connectionString.substr(end, semicolon == std::string::npos ? std::string::npos : semicolon - end);
        const std::string name = lowerAscii(key);
        if ((name == "pwd" || name == "password") && !value.empty()) secrets.push_back(value);
        at = semicolon == std::string::npos ? connectionString.size() : semicolon + 1;
    }
    return secrets;
}

}  // namespace

std::string withoutSecrets(std::string message, const std::string& connectionString) {
    for (const std::string& secret : secretsOf(connectionString)) {
        for (std::size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 3)) {
            message.replace(at, secret.size(), "***");
        }
    }
    return message;
}

std::shared_ptr<Connection> openOdbc(const std::string& connectionString) {
    std::unique_ptr<Link> link;
    std::string dbms;
    try {
        link = std::make_unique<Link>(connectionString);
        dbms = link->dbmsName();
    } catch (const OdbcFailure& failure) {
        Diagnostic diagnostic = failure.diagnostic;
        diagnostic.message = withoutSecrets(diagnostic.message, connectionString);
        throw connectError(diagnostic);
    }
    if (dbms == "PostgreSQL") return postgres::PostgresConnection::over(std::make_unique<PostgresWire>(std::move(link)), "odbc");
    if (dbms.starts_with("Microsoft SQL Server")) return SqlServerConnection::over(std::move(link));
    throw Error(errc::kInvalidArgument,
                "The ODBC data source is a " + dbms + " database; vamrules runs on Microsoft SQL Server and PostgreSQL through ODBC.",
                "vamrules.odbc");
}

}  // namespace vamrules::odbc
