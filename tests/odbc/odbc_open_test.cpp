// Opening "odbc:" URLs and the errors that come back through ODBC: a password in the connection
// string never shows in an error, PostgreSQL behind psqlODBC answers with the direct backend's
// numbers and texts, and SQL Server's diagnostics keep their native number and SQLSTATE.
#include <gtest/gtest.h>

#include "backends/odbc/odbc_connection.hpp"
#include "backends/odbc/odbc_error.hpp"
#include "odbc/odbc_test_server.hpp"
#include "sqlite/engine_test.hpp"

namespace vamrules::testing {
namespace {

// The cases cover an empty connection string, an unknown driver and an unknown data source whose
// password is braced around a semicolon; in each one the error must name the reason, and neither
// its description nor its source may hold the password.
TEST(OdbcOpen, RefusesWithAReasonAndNeverShowsThePassword) {
    struct Case {
        std::string url;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"odbc:", "gives no connection string"},
        {"odbc:Driver=no-such-driver;UID=clerk;PWD=s3cret", "Cannot open the ODBC connection"},
        {"odbc:DSN=no-such-source;Password={s3cret;x}", "Cannot open the ODBC connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Error error = errorOf([&] { openConnection(c.url); });
        EXPECT_NE(error.description().find(c.reason), std::string::npos) << error.description();
        EXPECT_EQ((error.description() + error.source()).find("s3cret"), std::string::npos);
    }
}

// Each PWD or Password value in the connection string becomes *** wherever it appears in the
// message: the key is matched with spaces around "=" and in any case, and the braces of {a;b} are
// removed, so both copies of a;b are replaced, while "ignored-key" never shows in its message and
// a string with no password leaves the message as it is.
TEST(OdbcOpen, PasswordsAreBlankedOutOfDriverMessages) {
    struct Case {
        std::string connection;
        std::string message;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Server=db;UID=clerk;PWD=s3cret", "login with s3cret failed", "login with *** failed"},
        {"Server=db; password = ignored-key;pwd={a;b}", "got a;b twice: a;b", "got *** twice: ***"},
        {"Server=db;UID=clerk", "login failed", "login failed"},
    };
    for (const Case& c : cases) EXPECT_EQ(odbc::withoutSecrets(c.message, c.connection), c.expected) << c.connection;
}

// The bracketed driver prefixes move from the message to the source, which reads "ODBC", then the
// prefixes, then "SQLSTATE" and the state; a native number of 0 becomes errc::kEngine, and with no
// prefix the source is just "ODBC SQLSTATE 08S01".
TEST(OdbcErrors, SqlServerDiagnosticsKeepTheNativeNumberAndNameTheDriver) {
    struct Case {
        odbc::Diagnostic diagnostic;
        long number;
        std::string description;
        std::string source;
    };
    const std::vector<Case> cases = {
        {{"42S02", 208, "[FreeTDS][SQL Server]Invalid object name 'Nope'."}, 208, "Invalid object name 'Nope'.",
         "ODBC [FreeTDS][SQL Server] SQLSTATE 42S02"},
        {{"22012", 8134, "[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Divide by zero error encountered."}, 8134,
         "Divide by zero error encountered.", "ODBC [Microsoft][ODBC Driver 18 for SQL Server][SQL Server] SQLSTATE 22012"},
        {{"08S01", 0, "Communication link failure"}, errc::kEngine, "Communication link failure", "ODBC SQLSTATE 08S01"},
    };
    for (const Case& c : cases) {
        const Error error = odbc::sqlServerError(c.diagnostic);
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description(), c.description);
        EXPECT_EQ(error.source(), c.source);
    }
}

using OdbcPostgres = OdbcTest;

TEST_F(OdbcPostgres, IsTheOdbcEngineAndFailsAsTheDirectBackendDoes) {
    auto direct = openConnection(schema->postgresUrl());
    auto odbc = openConnection(schema->odbcUrl());
    EXPECT_EQ(odbc->engine(), "odbc");
    direct->execute("CREATE TABLE Stock (Goods_No VARCHAR(20) NOT NULL PRIMARY KEY, Qty INT NULL)\n"
                    "INSERT INTO Stock VALUES ('A', 1)");
    // The failures are division by zero, a missing table, a duplicate of key 'A', a bad cast, a
    // missing column and an integer overflow; each must give the same number and description
    // through ODBC as through libpq, and only the source differs.
    const std::vector<std::string> failing = {
        "SELECT 1 / 0 AS x",
        "SELECT * FROM NoSuchTable",
        "INSERT INTO Stock VALUES ('A', 2)",
        "SELECT CAST('x' AS INT) AS n",
        "SELECT NoSuchColumn FROM Stock",
        "UPDATE Stock SET Qty = 99999999999",
    };
    for (const std::string& sql : failing) {
        SCOPED_TRACE(sql);
        const Error expected = errorOf([&] { direct->execute(sql); });
        const Error got = errorOf([&] { odbc->execute(sql); });
        EXPECT_EQ(got.number(), expected.number());
        EXPECT_EQ(got.description(), expected.description());
        EXPECT_TRUE(got.source().starts_with("PostgreSQL ODBC SQLSTATE ")) << got.source();
    }
    // Qty is still 1, so the failed INSERT and UPDATE changed nothing and reads through ODBC still
    // work after the errors.
    EXPECT_EQ(queryRows(*odbc, "SELECT Goods_No, Qty FROM Stock"), (std::vector<std::vector<std::string>>{{"A", "1"}}));
}

}  // namespace
}  // namespace vamrules::testing
