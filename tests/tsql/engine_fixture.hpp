// A SQLite database in memory with a ScriptRunner on it, for the adapter's engine tests. Its
// procedure handler records every call and answers p_DropTable by dropping the table, as the
// database's own procedure does; rows come back as text ("NULL" for Null) so a test compares
// them with one table of expected strings.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "backends/sqlite/script_runner.hpp"

namespace vamrules::tsql::testing {

using Rows = std::vector<std::vector<std::string>>;

class EngineFixture {
public:
    EngineFixture();
    ~EngineFixture();
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    std::vector<sqlite::ResultSet> run(const std::string& tsql) { return runner_->run(tsql); }
    // The rows of the last result set of the text, as text.
    Rows rows(const std::string& tsql);
    // What the adapter prints for SQLite, statement by statement, against the database as it is
    // now: engine statements joined by "; ", an IF as "IF <condition query>", a call as "CALL name".
    std::string translate(const std::string& tsql);
    // Runs plain SQLite SQL (to look at what the adapter made) and gives its rows as text.
    Rows native(const std::string& sql);

    sqlite3* db() const { return db_; }
    struct Call {
        std::string name;
        std::vector<std::pair<std::string, std::string>> arguments;
    };
    const std::vector<Call>& calls() const { return calls_; }

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite::ScriptRunner> runner_;
    std::vector<Call> calls_;
};

Rows textRows(const sqlite::ResultSet& set);

}  // namespace vamrules::tsql::testing
