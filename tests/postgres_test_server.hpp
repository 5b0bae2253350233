// The PostgreSQL server of the engine tests: scripts/test.sh starts a throwaway cluster and puts
// its URL in VAMRULES_TEST_POSTGRES_URL. Each test gets a schema of its own on it (first in the
// search path of the URL it is handed), dropped with everything in it when the test ends; the
// connection installs its support objects there on first use.
//
// The same server is reached through ODBC (psqlODBC) when VAMRULES_TEST_ODBC_CONNECTION holds a
// connection string for it: while a test of the engine suite's "Odbc" engine runs, url() gives the
// schema's "odbc:" URL (the search path passed to libpq with psqlODBC's pqopt), so fixtures that
// make a schema for a server engine reach it through ODBC without knowing which link it is.
//
// Without the variable the PostgreSQL instances skip with a message; under CI (CI=true) they fail,
// since there a missing server is a fault of the test setup, not a reason to test less.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace vamrules::testing {

inline std::optional<std::string> odbcTestConnection() {
    const char* text = std::getenv("VAMRULES_TEST_ODBC_CONNECTION");
    if (!text || !*text) return std::nullopt;
    return std::string(text);
}

// Whether the running test is one of the engine suite's instances on the "Odbc" engine.
inline bool runningOnOdbc() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test && test->value_param() && std::string(test->value_param()) == "Odbc";
}

inline std::optional<std::string> postgresTestUrl() {
    const char* url = std::getenv("VAMRULES_TEST_POSTGRES_URL");
    if (!url || !*url) return std::nullopt;
    return std::string(url);
}

// GTEST_SKIP or FAIL (under CI) when there is no server, or, on the "Odbc" engine, no ODBC connection
// string; use as the first line of SetUp.
#define VAMRULES_REQUIRE_POSTGRES()                                                                            \
    do {                                                                                                       \
        const char* ci = std::getenv("CI");                                                                    \
        const bool underCi = ci && std::string(ci) == "true";                                                  \
        if (!::vamrules::testing::postgresTestUrl()) {                                                         \
            if (underCi) FAIL() << "VAMRULES_TEST_POSTGRES_URL is not set under CI";                           \
            GTEST_SKIP() << "no PostgreSQL server: VAMRULES_TEST_POSTGRES_URL is not set (scripts/test.sh sets it)"; \
        }                                                                                                      \
        if (::vamrules::testing::runningOnOdbc() && !::vamrules::testing::odbcTestConnection()) {              \
            if (underCi) FAIL() << "VAMRULES_TEST_ODBC_CONNECTION is not set under CI";                        \
            GTEST_SKIP() << "no ODBC data source: VAMRULES_TEST_ODBC_CONNECTION is not set (scripts/test.sh sets it)"; \
        }                                                                                                      \
    } while (false)

class PostgresTestSchema {
public:
    PostgresTestSchema() : base_(postgresTestUrl().value_or("")) {
        static std::atomic<int> counter{0};
        name_ = "vr_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        run("DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_);
    }
    ~PostgresTestSchema() {
        try {
            run("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
        } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the cluster is thrown away anyway
        }
    }
    PostgresTestSchema(const PostgresTestSchema&) = delete;
    PostgresTestSchema& operator=(const PostgresTestSchema&) = delete;

    // The URL of the running test's engine with this schema first in the search path.
    std::string url() const { return runningOnOdbc() ? odbcUrl() : postgresUrl(); }
    std::string postgresUrl() const {
        return base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
    }
    std::string odbcUrl() const {
        return "odbc:" + odbcTestConnection().value_or("") + ";pqopt={options=-csearch_path=" + name_ + "}";
    }

private:
    void run(const std::string& sql) const {
        PGconn* conn = PQconnectdb(base_.c_str());
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);  // "drop cascades to ..."
        PGresult* result = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, sql.c_str()) : nullptr;
        const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string message = PQerrorMessage(conn);
        PQclear(result);
        PQfinish(conn);
        if (!ok) throw std::runtime_error("test schema " + name_ + ": " + message);
    }

    std::string base_;
    std::string name_;
};

}  // namespace vamrules::testing
