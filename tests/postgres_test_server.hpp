// The PostgreSQL server of the engine tests: scripts/test.sh starts a throwaway cluster and puts
// its URL in VAMRULES_TEST_POSTGRES_URL. Each test gets a schema of its own on it (first in the
// search path of the URL it is handed), dropped with everything in it when the test ends; the
// connection installs its support objects there on first use.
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

inline std::optional<std::string> postgresTestUrl() {
    const char* url = std::getenv("VAMRULES_TEST_POSTGRES_URL");
    if (!url || !*url) return std::nullopt;
    return std::string(url);
}

// GTEST_SKIP or FAIL (under CI) when there is no server; use as the first line of SetUp.
#define VAMRULES_REQUIRE_POSTGRES()                                                                            \
    do {                                                                                                       \
        if (!::vamrules::testing::postgresTestUrl()) {                                                         \
            const char* ci = std::getenv("CI");                                                                \
            if (ci && std::string(ci) == "true") FAIL() << "VAMRULES_TEST_POSTGRES_URL is not set under CI";   \
            GTEST_SKIP() << "no PostgreSQL server: VAMRULES_TEST_POSTGRES_URL is not set (scripts/test.sh sets it)"; \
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

    // The server's URL with this schema first in the search path.
    std::string url() const {
        return base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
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
