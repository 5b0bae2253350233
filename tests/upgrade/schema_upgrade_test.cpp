// Upgrading reference databases made by an earlier release. tests/upgrade/v1/ holds the scripts of
// schema version 1 as that release shipped them (frozen copies: db/ moves on, they do not). A
// version-1 database made from them, with the sample company, is upgraded by this program on SQLite
// and PostgreSQL: every row is still there, members work on it, a second upgrade changes nothing,
// and the upgraded schema is the one `db init` makes, compared in the engine's own catalog.
// Databases that are newer, not reference databases or empty are refused untouched.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sqlite/text_collation.hpp"
#include "refdb/reference_database.hpp"
#include "refdb/schema_versions.hpp"
#include "refdb/script_batches.hpp"
#include "refdb/size_placeholders.hpp"
#include "sqlite/engine_test.hpp"
#include "vamrules/get_data.hpp"
#include "vamrules/post.hpp"

namespace vamrules::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;
constexpr int kSizes = 10;

// The text of each frozen version-1 script of a folder, in path order.
std::vector<std::string> frozenScripts(const std::string& folder) {
    const char* sourceDir = std::getenv("VAMRULES_SOURCE_DIR");
    const std::filesystem::path root = std::filesystem::path(sourceDir ? sourceDir : ".") / "tests/upgrade/v1" / folder;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(root)) paths.push_back(entry.path());
    EXPECT_FALSE(paths.empty()) << root;
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> scripts;
    for (const auto& path : paths) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        scripts.push_back(text.str());
    }
    return scripts;
}

// Runs the frozen version-1 scripts of `folders` on the connection, as that release's loader did.
void runFrozenScripts(Connection& db, std::initializer_list<std::string> folders) {
    db.beginTransaction();
    for (const std::string& folder : folders) {
        for (const std::string& script : frozenScripts(folder)) {
            for (const auto& batch : refdb::splitBatches(script)) db.execute(refdb::expandSizePlaceholders(batch.text, kSizes));
        }
    }
    db.commitTransaction();
}

// The tables and views the frozen scripts create ("CREATE TABLE Name (", "CREATE VIEW Name AS").
std::vector<std::string> frozenObjects() {
    std::vector<std::string> names;
    for (const std::string folder : {"schema", "views"}) {
        for (const std::string& script : frozenScripts(folder)) {
            std::istringstream lines(script);
            for (std::string line; std::getline(lines, line);) {
                for (const std::string keyword : {"CREATE TABLE ", "CREATE VIEW "}) {
                    if (!line.starts_with(keyword)) continue;
                    std::string name = line.substr(keyword.size());
                    name = name.substr(0, name.find_first_of(" (\r"));
                    if (name.starts_with('[')) name = name.substr(1, name.size() - 2);
                    names.push_back(name);
                }
            }
        }
    }
    return names;
}

// Every row of every table and view, each as its values joined, sorted: the table's content
// whatever order the engine returns it in.
std::map<std::string, std::vector<std::string>> contentOf(Connection& db, const std::vector<std::string>& objects) {
    std::map<std::string, std::vector<std::string>> content;
    for (const std::string& name : objects) {
        Recordset result = db.query("SELECT * FROM [" + name + "]");
        auto& rows = content[name];
        for (const auto& row : rowsOf(result)) {
            std::string line;
            for (const auto& value : row) line += value + "\x1f";
            rows.push_back(line);
        }
        std::sort(rows.begin(), rows.end());
    }
    return content;
}

std::vector<std::string> namesOf(const std::vector<refdb::ReferenceObject>& objects) {
    std::vector<std::string> names;
    for (const auto& object : objects) names.push_back(object.name);
    return names;
}

// The engine's own description of the schema: SQLite's sqlite_master (the text of every CREATE),
// PostgreSQL's information_schema and pg_catalog (columns with types, nullability and defaults,
// key and unique constraints, view definitions, functions).
std::vector<std::string> sqliteCatalog(const std::filesystem::path& file) {
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master "
                       "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name",
                       -1, &query, nullptr);
    std::vector<std::string> lines;
    while (sqlite3_step(query) == SQLITE_ROW) lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    sqlite3_close(handle);
    return lines;
}

std::vector<std::string> postgresCatalog(const std::string& url) {
    constexpr const char* kQuery =
        "SELECT 'column ' || table_name || '.' || column_name || ' ' || ordinal_position || ' ' || data_type || ' ' || "
        "  coalesce(character_maximum_length::text, '') || ' ' || coalesce(numeric_precision::text, '') || ',' || "
        "  coalesce(numeric_scale::text, '') || ' ' || is_nullable || ' ' || coalesce(column_default, '') "
        "FROM information_schema.columns WHERE table_schema = current_schema() "
        "UNION ALL SELECT 'constraint ' || t.relname || ' ' || c.contype::text || ' ' || pg_get_constraintdef(c.oid) "
        "FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid "
        "WHERE t.relnamespace = current_schema()::regnamespace "
        "UNION ALL SELECT 'view ' || viewname || ' ' || definition FROM pg_views WHERE schemaname = current_schema() "
        "UNION ALL SELECT 'function ' || p.oid::regprocedure::text || ' ' || md5(p.prosrc) FROM pg_proc p "
        "WHERE p.pronamespace = current_schema()::regnamespace AND p.proname <> 'tsql_support_fingerprint' "
        "ORDER BY 1";
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* result = PQexec(conn, kQuery);
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    std::vector<std::string> lines;
    for (int i = 0; i < PQntuples(result); ++i) lines.emplace_back(PQgetvalue(result, i, 0));
    PQclear(result);
    PQfinish(conn);
    return lines;
}

class SchemaUpgradeTest : public ::testing::TestWithParam<Engine> {
protected:
    void TearDown() override {
        for (auto& connection : connections) connection->close();
        connections.clear();
        schemas.clear();
        for (const auto& folder : folders) std::filesystem::remove_all(folder);
    }

    // A new empty database on the engine; `catalogUrl` receives what the catalog reader needs.
    std::shared_ptr<Connection> newDatabase(std::string* where = nullptr) {
        std::string url;
        if (GetParam().server) {
            schemas.push_back(std::make_unique<PostgresTestSchema>());
            url = schemas.back()->postgresUrl();
            if (where) *where = url;
        } else {
            folders.push_back(freshTestFolder("upgrade"));
            url = GetParam().url(folders.back());
            if (where) *where = (folders.back() / "engine.db").string();
        }
        connections.push_back(openConnection(url, ConnectionOptions{.create = true}));
        return connections.back();
    }

    std::vector<std::string> catalog(const std::string& where) const {
        return GetParam().server ? postgresCatalog(where) : sqliteCatalog(where);
    }

    void SetUp() override {
        if (GetParam().server) VAMRULES_REQUIRE_POSTGRES();
    }

    std::vector<std::unique_ptr<PostgresTestSchema>> schemas;
    std::vector<std::filesystem::path> folders;
    std::vector<std::shared_ptr<Connection>> connections;
};

TEST_P(SchemaUpgradeTest, SampleCompanyOfVersionOneKeepsEveryRowAndWorksAfterTheUpgrade) {
    std::string where;
    const auto db = newDatabase(&where);
    runFrozenScripts(*db, {"schema", "views", "data", "sample"});
    ASSERT_EQ(refdb::schemaVersionOf(*db), 1);
    const std::vector<std::string> firstVersion = frozenObjects();
    ASSERT_GT(firstVersion.size(), 100u);
    const auto before = contentOf(*db, firstVersion);

    const refdb::UpgradeReport report = refdb::upgradeReferenceDatabase(*db);
    ASSERT_FALSE(report.failure) << report.failure->description();
    EXPECT_EQ(report.from, 1);
    EXPECT_EQ(report.to, refdb::currentSchemaVersion());
    EXPECT_TRUE(report.versionRecorded);
    EXPECT_EQ(contentOf(*db, firstVersion), before);
    EXPECT_EQ(refdb::schemaVersionOf(*db), refdb::currentSchemaVersion());

    // Members read and write the upgraded database.
    GetData balances;
    balances.Connect(db);
    EXPECT_DOUBLE_EQ(balances.GetSubscriptionBalance("K001", "2024-03-10"), 4600);
    Post post;
    post.Connect(db);
    post.Operator("002");
    ASSERT_TRUE(post.PostBill(zelPostEnum::zelPostWareReceive, "SH00000002"));
    EXPECT_EQ(queryRows(*db, "SELECT CAST(Posted AS INT), PostUser FROM PuReceipt WHERE PuReceiptID = 'SH00000002'"),
              (Rows{{"1", "002"}}));

    // Upgrading again changes nothing.
    const auto upgraded = catalog(where);
    const auto rows = contentOf(*db, namesOf(refdb::referenceObjects()));
    const refdb::UpgradeReport again = refdb::upgradeReferenceDatabase(*db);
    EXPECT_FALSE(again.failure);
    EXPECT_TRUE(again.applied.empty());
    EXPECT_FALSE(again.versionRecorded);
    EXPECT_EQ(again.from, refdb::currentSchemaVersion());
    EXPECT_EQ(catalog(where), upgraded);
    EXPECT_EQ(contentOf(*db, namesOf(refdb::referenceObjects())), rows);
}

TEST_P(SchemaUpgradeTest, UpgradedSchemaIsTheOneInitMakes) {
    std::string upgradedWhere, createdWhere;
    const auto upgraded = newDatabase(&upgradedWhere);
    runFrozenScripts(*upgraded, {"schema", "views", "data"});
    ASSERT_FALSE(refdb::upgradeReferenceDatabase(*upgraded).failure);
    const auto created = newDatabase(&createdWhere);
    refdb::createReferenceDatabase(*created, {.sizeCount = kSizes});
    const auto expected = catalog(createdWhere);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(catalog(upgradedWhere), expected);
    EXPECT_EQ(refdb::schemaVersionOf(*created), refdb::currentSchemaVersion());
}

// Each database is refused with kInvalidArgument and left exactly as it was.
TEST_P(SchemaUpgradeTest, RefusesNewerForeignDamagedAndEmptyDatabasesUntouched) {
    struct Case {
        std::string name;
        std::function<void(Connection&)> make;
        std::string expected;  // a piece of the refusal
    };
    const int newer = refdb::currentSchemaVersion() + 1;
    const std::vector<Case> cases = {
        {"newer", [&](Connection& db) {
             refdb::createReferenceDatabase(db, {.sizeCount = 3});
             refdb::recordSchemaVersion(db, newer);
         }, "schema version " + std::to_string(newer) + ", newer than this program's"},
        {"foreign", [](Connection& db) { db.execute("CREATE TABLE Invoices (InvoiceNo VARCHAR(10) NOT NULL PRIMARY KEY)"); },
         "holds no reference database"},
        {"damaged", [](Connection& db) {
             runFrozenScripts(db, {"schema", "views", "data"});
             db.execute("DROP VIEW vCustomer");
         }, "is not a reference database"},
        {"empty", [](Connection&) {}, "holds no reference database"},
        {"version table without a version", [](Connection& db) {
             refdb::createReferenceDatabase(db, {.sizeCount = 3});
             db.execute("DELETE FROM SchemaVersion");
         }, "holds no version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string where;
        const auto db = newDatabase(&where);
        c.make(*db);
        const auto before = catalog(where);
        const Error error = errorOf([&] { refdb::upgradeReferenceDatabase(*db); });
        EXPECT_EQ(error.number(), errc::kInvalidArgument);
        EXPECT_NE(error.description().find(c.expected), std::string::npos) << error.description();
        EXPECT_NE(error.description().find("othing was changed"), std::string::npos) << error.description();
        EXPECT_EQ(catalog(where), before);
    }
}

// The SQLite collation "tsql" of releases before schema version 3: case folded, trailing blanks
// ignored, everything else by its code (':' after '0').
int compareTextInCodeOrder(void*, int leftLength, const void* left, int rightLength, const void* right) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    while (leftLength > 0 && a[leftLength - 1] == ' ') --leftLength;
    while (rightLength > 0 && b[rightLength - 1] == ' ') --rightLength;
    for (int i = 0; i < std::min(leftLength, rightLength); ++i) {
        const int x = std::toupper(a[i]), y = std::toupper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return leftLength == rightLength ? 0 : (leftLength < rightLength ? -1 : 1);
}

// Runs `sql` on the file with the given collation as "tsql"; the first column of the last row.
std::string onFile(const std::filesystem::path& file, int (*collation)(void*, int, const void*, int, const void*),
                   const std::string& sql) {
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_create_collation_v2(handle, "tsql", SQLITE_UTF8, nullptr, collation, nullptr);
    std::string last;
    auto keep = [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
    };
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), keep, &last, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
    return last;
}

// A version-2 file written by an earlier release holds its text indexes in that release's order,
// where '1:' sorted after '10'. This program rebuilds them when it first opens the file (a site may
// run it before `db upgrade`), and the upgrade to version 3 rebuilds them too: every code is found
// by its key, before and after the upgrade.
TEST_P(SchemaUpgradeTest, TextIndexesOfAnEarlierOrderFindEveryRowByKey) {
    if (GetParam().server) GTEST_SKIP() << "PostgreSQL's text order did not change";
    std::string where;
    auto db = newDatabase(&where);
    refdb::createReferenceDatabase(*db, {.sizeCount = kSizes});
    std::set<std::string> codes;
    for (const std::string head : {"1", "10", "A", "b-", "W0"}) {
        for (const std::string tail : {"", ":1", "0", "-9", "_2", ".5", "~", "9", "Z", "00"}) codes.insert(head + tail);
    }
    db->execute("CREATE TABLE SiteCodes (Code VARCHAR(10) NOT NULL PRIMARY KEY, Name VARCHAR(10))");
    for (const std::string& code : codes) db->execute("INSERT INTO SiteCodes (Code) VALUES ('" + code + "')");
    db->execute("INSERT INTO Warehouse (Warehouse_No) VALUES ('W0:1'), ('W00'), ('W0-'), ('W0_'), ('W09')");
    db->close();
    // As the earlier release left the file: its order, version 2, no order recorded.
    onFile(where, compareTextInCodeOrder,
           "REINDEX tsql; UPDATE SchemaVersion SET Version = 2; PRAGMA user_version = 0");
    ASSERT_NE(onFile(where, sqlite::compareText, "PRAGMA integrity_check"), "ok");

    auto countOf = [](Connection& connection, const std::string& sql) {
        return connection.query(sql).field(0).value().toInt64();
    };
    auto everyCodeFound = [&](Connection& connection) {
        for (const std::string& code : codes) {
            EXPECT_EQ(countOf(connection, "SELECT COUNT(*) FROM SiteCodes WHERE Code = '" + code + "'"), 1) << code;
        }
        EXPECT_EQ(countOf(connection, "SELECT COUNT(*) FROM Warehouse WHERE Warehouse_No IN ('W0:1', 'w00 ', 'W0-', 'W0_', 'W09')"), 5);
    };
    connections.push_back(openConnection(GetParam().url(folders.back())));
    db = connections.back();
    ASSERT_EQ(refdb::schemaVersionOf(*db), 2);
    everyCodeFound(*db);
    const refdb::UpgradeReport report = refdb::upgradeReferenceDatabase(*db);
    ASSERT_FALSE(report.failure) << report.failure->description();
    EXPECT_EQ(report.applied, std::vector<int>{3});
    everyCodeFound(*db);
    db->close();
    EXPECT_EQ(onFile(where, sqlite::compareText, "PRAGMA integrity_check"), "ok");
}

std::vector<Engine> upgradeEngines() {
    std::vector<Engine> engines;
    for (const Engine& engine : testEngines()) {
        if (engine.name == "SqliteFile" || engine.name == "Postgres") engines.push_back(engine);
    }
    return engines;
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgradeTest, ::testing::ValuesIn(upgradeEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
