// The ODBC tests' server: the PostgreSQL test server reached through psqlODBC
// (VAMRULES_TEST_ODBC_CONNECTION, set by scripts/test.sh), each test in a schema of its own. The
// SQL Server connection's ODBC work (result metadata, procedure calls with bound parameters,
// transactions, time-outs) is driver-neutral, so it is exercised here over psqlODBC with SQL
// that both servers read the same way.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/odbc/odbc_link.hpp"
#include "backends/odbc/sqlserver_connection.hpp"
#include "backends/postgres/pg_session.hpp"
#include "postgres_test_server.hpp"

namespace vamrules::testing {

// GTEST_SKIP or FAIL (under CI) without the ODBC connection string; use as the first line of SetUp.
#define VAMRULES_REQUIRE_ODBC()                                                                                   \
    do {                                                                                                          \
        VAMRULES_REQUIRE_POSTGRES();                                                                              \
        if (!::vamrules::testing::odbcTestConnection()) {                                                         \
            const char* ci = std::getenv("CI");                                                                   \
            if (ci && std::string(ci) == "true") FAIL() << "VAMRULES_TEST_ODBC_CONNECTION is not set under CI";   \
            GTEST_SKIP() << "no ODBC data source: VAMRULES_TEST_ODBC_CONNECTION is not set (scripts/test.sh sets it)"; \
        }                                                                                                         \
    } while (false)

class OdbcTest : public ::testing::Test {
protected:
    void SetUp() override {
        VAMRULES_REQUIRE_ODBC();
        schema = std::make_unique<PostgresTestSchema>();
    }

    // The connection string of this test's schema (without "odbc:").
    std::string connectionString() const { return schema->odbcUrl().substr(5); }
    // A SQL Server connection object over psqlODBC: statements go to the server as written.
    std::shared_ptr<odbc::SqlServerConnection> unchanged() const {
        return odbc::SqlServerConnection::over(std::make_unique<odbc::Link>(connectionString()));
    }
    // Runs PostgreSQL's own SQL in the schema through libpq (fixtures the T-SQL parser does not read).
    void setUpWith(const std::string& sql) const {
        postgres::Session session(schema->postgresUrl());
        session.exec(sql);
    }

    std::unique_ptr<PostgresTestSchema> schema;
};

}  // namespace vamrules::testing
