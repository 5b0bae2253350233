// A SQLite database in memory with a ScriptRunner on it, for the adapter's engine tests. Its
// procedure handler records every call and answers p_DropTable by dropping the table, as the
// database's own procedure does; rows come back as text ("NULL" for Null) so a test compares
// them with one table of expected strings.
//
// EngineFixture(FixtureEngine::Postgres) runs the same on a schema of its own on the PostgreSQL
// test server (see postgres_test_server.hpp), with the database's real procedures but for
// GetSizeCount, which answers 3 as a result set here too; calls() stays empty there. A test that
// makes one first says VAMRULES_REQUIRE_POSTGRES().
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/sqlite/script_runner.hpp"
#include "postgres_test_server.hpp"

namespace vamrules::tsql::testing {

using Rows = std::vector<std::vector<std::string>>;

enum class FixtureEngine { Sqlite, Postgres };

class EngineFixture {
public:
    EngineFixture();
    explicit EngineFixture(FixtureEngine engine);
    ~EngineFixture();
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    std::vector<sqlite::ResultSet> run(const std::string& tsql);
    // The rows of the last result set of the text, as text.
    Rows rows(const std::string& tsql);
    // What the adapter prints for the engine, statement by statement, against the database as it is
    // now: engine statements joined by "; ", an IF as "IF <condition query>", a call as "CALL name".
    std::string translate(const std::string& tsql);
    // Runs plain SQL of the engine (to look at what the adapter made) and gives its rows as text.
    Rows native(const std::string& sql);
    FixtureEngine engine() const { return postgres_ ? FixtureEngine::Postgres : FixtureEngine::Sqlite; }

    sqlite3* db() const { return db_; }
    struct Call {
        std::string name;
        std::vector<std::pair<std::string, std::string>> arguments;
    };
    const std::vector<Call>& calls() const { return calls_; }

private:
    struct Postgres;
    std::unique_ptr<Postgres> postgres_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite::ScriptRunner> runner_;
    std::vector<Call> calls_;
};

Rows textRows(const sqlite::ResultSet& set);

// Adapter tests that run on every engine: TEST_P on a fixture derived from OnEngines, each making
// EngineFixture e(GetParam()), instantiated as
// INSTANTIATE_TEST_SUITE_P(Engines, Suite, allEngines(), engineParamName).
class OnEngines : public ::testing::TestWithParam<FixtureEngine> {
protected:
    void SetUp() override {
        if (GetParam() == FixtureEngine::Postgres) {
            VAMRULES_REQUIRE_POSTGRES();
        }
    }
};
inline auto allEngines() { return ::testing::Values(FixtureEngine::Sqlite, FixtureEngine::Postgres); }
inline std::string engineParamName(const ::testing::TestParamInfo<FixtureEngine>& info) {
    return info.param == FixtureEngine::Postgres ? "Postgres" : "Sqlite";
}

}  // namespace vamrules::tsql::testing
