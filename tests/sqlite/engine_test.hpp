// The engine suite: every engine runs the same tests through the Connection interface. An engine
// is a name and a way to make the URL of a fresh database in an empty folder; each test gets its
// own folder and an open connection `db` with a small Goods table. Engines are listed in
// engine_test.cpp; one that needs a server adds itself there when the server is running.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "postgres_test_server.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules::testing {

struct Engine {
    std::string name;
    std::function<std::string(const std::filesystem::path& folder)> url;
    bool persistent;  // a database opened again by the same URL still holds what was committed
    bool server = false;  // PostgreSQL, Odbc: a schema of its own on the test server, not a URL from the folder
};
inline void PrintTo(const Engine& engine, std::ostream* out) { *out << engine.name; }

// Every engine the suite runs on here. A fixture derived from EngineTest instantiates itself with
// INSTANTIATE_TEST_SUITE_P(Engines, MyTest, ::testing::ValuesIn(testEngines()), engineName).
std::vector<Engine> testEngines();
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<Connection> reopen() const;  // a second connection to the same database

    std::filesystem::path folder;
    std::unique_ptr<PostgresTestSchema> schema;  // server engines only
    std::string url;
    std::shared_ptr<Connection> db;
};

// A fresh empty folder "vamrules-<prefix>-<process>-<n>" under the temporary directory.
std::filesystem::path freshTestFolder(std::string_view prefix);

// Makes `folder` a fresh folder and opens `db`: a new database on `engine` (in its own schema on the
// test server for a server engine) holding the reference database with the sample company and
// `sizeCount` sizes. Without a test server the test is skipped (failed under CI) and `db` stays
// empty; a fixture's SetUp returns when IsSkipped() or HasFatalFailure().
void openSampleDatabase(const Engine& engine, std::string_view folderPrefix, int sizeCount,
                        std::filesystem::path& folder, std::unique_ptr<PostgresTestSchema>& schema,
                        std::shared_ptr<Connection>& db);

// The rows of a record set from its current position, each value as text ("" for NULL).
std::vector<std::vector<std::string>> rowsOf(Recordset& recordset);

// The rows of a query, as rowsOf.
std::vector<std::vector<std::string>> queryRows(Connection& connection, std::string_view tsql);

// Runs `action` and returns the Error it throws; fails the test when it throws none.
Error errorOf(const std::function<void()>& action);

}  // namespace vamrules::testing
