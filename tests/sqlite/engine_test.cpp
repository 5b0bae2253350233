// The engines of the engine suite and the fixture's shared helpers; see engine_test.hpp.
#include "engine_test.hpp"

#include <unistd.h>

#include <atomic>

#include "refdb/reference_database.hpp"

namespace vamrules::testing {
std::filesystem::path freshTestFolder(std::string_view prefix) {
    static std::atomic<int> counter{0};
    const auto folder = std::filesystem::temp_directory_path() / ("vamrules-" + std::string(prefix) + "-" +
                                                                  std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void openSampleDatabase(const Engine& engine, std::string_view folderPrefix, int sizeCount,
                        std::filesystem::path& folder, std::unique_ptr<PostgresTestSchema>& schema,
                        std::shared_ptr<Connection>& db) {
    folder = freshTestFolder(folderPrefix);
    std::string url;
    if (engine.server) {
        VAMRULES_REQUIRE_POSTGRES();
        schema = std::make_unique<PostgresTestSchema>();
        url = schema->url();
    } else {
        url = engine.url(folder);
    }
    db = openConnection(url, ConnectionOptions{.create = true});
    refdb::createReferenceDatabase(*db, {.sizeCount = sizeCount, .sample = true});
}

void EngineTest::SetUp() {
    folder = freshTestFolder("engine");
    if (GetParam().server) {
        VAMRULES_REQUIRE_POSTGRES();
        schema = std::make_unique<PostgresTestSchema>();
        url = schema->url();
    } else {
        url = GetParam().url(folder);
    }
    db = openConnection(url, ConnectionOptions{.create = true});
    db->execute(
        "CREATE TABLE Goods (Goods_No VARCHAR(20) NOT NULL PRIMARY KEY, Name VARCHAR(40) NULL, "
        "Price NUMERIC(9,2) NULL)\n"
        "INSERT INTO Goods (Goods_No, Name, Price) VALUES ('G1', 'Shirt', 12.50)\n"
        "INSERT INTO Goods (Goods_No, Name, Price) VALUES ('G2', N'外套', 99.00)");
}

void EngineTest::TearDown() {
    if (db) db->close();
    schema.reset();
    std::filesystem::remove_all(folder);
}

std::shared_ptr<Connection> EngineTest::reopen() const { return openConnection(url, ConnectionOptions{.create = true}); }

std::vector<std::vector<std::string>> rowsOf(Recordset& recordset) {
    std::vector<std::vector<std::string>> rows;
    for (; !recordset.eof(); recordset.moveNext()) {
        auto& row = rows.emplace_back();
        for (std::size_t i = 0; i < recordset.fieldCount(); ++i) row.push_back(recordset.field(i).value().toText());
    }
    return rows;
}

std::vector<std::vector<std::string>> queryRows(Connection& connection, std::string_view tsql) {
    Recordset result = connection.query(tsql);
    return rowsOf(result);
}

Error errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "no Error was thrown";
    return Error(0, "");
}

// Odbc is the PostgreSQL test server again, reached through psqlODBC (postgres_test_server.hpp).
// Server engines are always listed (test discovery runs before a server starts) and skip without one.
std::vector<Engine> testEngines() {
    return {
        Engine{"SqliteFile", [](const std::filesystem::path& f) { return "sqlite:" + (f / "engine.db").string(); }, true},
        Engine{"SqliteMemory", [](const std::filesystem::path&) { return std::string("sqlite::memory:"); }, false},
        Engine{"Postgres", nullptr, true, true},
        Engine{"Odbc", nullptr, true, true},
    };
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) { return info.param.name; }

}  // namespace vamrules::testing
