// The SQLite catalog forgets what it read whenever either schema changed, whoever changed it, and
// only then: a table's columns are never read from before a change.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "backends/sqlite/sqlite_catalog.hpp"

namespace vamrules::sqlite {

namespace {

class TwoConnections : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() / ("catalog_refresh_" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(path_);
        ASSERT_EQ(sqlite3_open(path_.c_str(), &own_), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(path_.c_str(), &other_), SQLITE_OK);
    }
    void TearDown() override {
        sqlite3_close(own_);
        sqlite3_close(other_);
        std::filesystem::remove(path_);
    }
    static void run(sqlite3* db, const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    }

    std::filesystem::path path_;
    sqlite3* own_ = nullptr;
    sqlite3* other_ = nullptr;
};

TEST_F(TwoConnections, CatalogIsReadAgainAfterEveryChangeOfEitherSchemaAndOnlyThen) {
    run(own_, "CREATE TABLE T (X INT)");
    SqliteCatalog catalog(own_, SqliteCatalog::Watch::kConnection);
    catalog.refresh();
    ASSERT_NE(catalog.find("T"), nullptr);
    struct Case {
        const char* what;
        bool byOther;
        const char* sql;
        bool changed;
        const char* table;  // looked up after the change
        int columns;        // its columns then; -1 for no such table
    } cases[] = {
        {"rows only", false, "INSERT INTO T VALUES (1)", false, "T", 1},
        {"this connection's DDL", false, "ALTER TABLE T ADD Y INT", true, "T", 2},
        {"a temporary table", false, "CREATE TEMP TABLE \"##Z\" (A INT, B INT, C INT)", true, "##Z", 3},
        {"DDL inside a transaction", false, "BEGIN; CREATE TABLE U (A INT)", true, "U", 1},
        {"that DDL rolled back", false, "ROLLBACK", true, "U", -1},
        {"another connection's DDL", true, "ALTER TABLE T ADD Z INT", true, "T", 3},
        {"another connection's rows", true, "INSERT INTO T VALUES (2, 2, 2)", false, "T", 3},
        {"a temporary table dropped", false, "DROP TABLE \"##Z\"", true, "##Z", -1},
        // Inside a write transaction the catalog looks again only after a statement that may change
        // a schema was prepared on its connection; no other connection can write meanwhile.
        {"a write transaction begun", false, "BEGIN IMMEDIATE", false, "T", 3},
        {"rows inside it", false, "INSERT INTO T VALUES (3, 3, 3)", false, "T", 3},
        {"DDL inside it", false, "ALTER TABLE T ADD W INT", true, "T", 4},
        {"a temporary table inside it", false, "CREATE TEMP TABLE \"##Y\" (A INT)", true, "##Y", 1},
        {"DDL under a savepoint", false, "SAVEPOINT s; CREATE TABLE V (A INT, B INT)", true, "V", 2},
        {"the savepoint taken back", false, "ROLLBACK TO s; RELEASE s", true, "V", -1},
        {"the transaction committed", false, "COMMIT", false, "T", 4},
        {"another connection's DDL after it", true, "ALTER TABLE T ADD Q INT", true, "T", 5},
    };
    for (const Case& c : cases) {
        const long long before = catalog.generation();
        run(c.byOther ? other_ : own_, c.sql);
        catalog.refresh();
        EXPECT_EQ(catalog.generation() != before, c.changed) << c.what;
        const tsql::CatalogTable* table = catalog.find(c.table);
        EXPECT_EQ(table ? static_cast<int>(table->columns.size()) : -1, c.columns) << c.what;
        const long long after = catalog.generation();
        catalog.refresh();
        EXPECT_EQ(catalog.generation(), after) << c.what << ": nothing changed since";
    }
}

// A catalog made beside the connection's own (to translate one text, say) leaves its watch alone.
TEST_F(TwoConnections, AnotherCatalogOnTheConnectionLeavesItsOwnWatching) {
    run(own_, "CREATE TABLE T (X INT)");
    SqliteCatalog catalog(own_, SqliteCatalog::Watch::kConnection);
    run(own_, "BEGIN IMMEDIATE");
    catalog.refresh();
    { SqliteCatalog(own_).refresh(); }
    const long long before = catalog.generation();
    run(own_, "ALTER TABLE T ADD Y INT");
    catalog.refresh();
    EXPECT_NE(catalog.generation(), before);
    EXPECT_EQ(catalog.find("T")->columns.size(), 2u);
    run(own_, "COMMIT");
}

}  // namespace

}  // namespace vamrules::sqlite
