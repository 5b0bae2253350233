// Two threads, each with its own connection to one database (a SQLite file; a schema on the
// PostgreSQL test server), compare, check tolerances, post and work out stock at the same time.
// Each must answer, show and leave exactly what the same work gives when run alone; the scratch
// tables and the per-thread state stay apart; the windows' shared files in the component folder
// stay whole; the SQLite file stays sound.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <latch>
#include <regex>
#include <thread>

#include "backends/sqlite/sqlite_functions.hpp"
#include "frame/shared_state.hpp"
#include "sqlite/engine_test.hpp"
#include "workload.hpp"

namespace vamrules::testing {
namespace {

constexpr int kRounds = 6;
const Workload kWorkers[] = {{'A', "W01", kRounds}, {'B', "W02", kRounds}};

// Engines whose database a second connection reaches by the same URL.
std::vector<Engine> sharedEngines() {
    std::vector<Engine> engines;
    for (const Engine& engine : testEngines())
        if (engine.persistent) engines.push_back(engine);
    return engines;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class TwoConnectionsTest : public ::testing::TestWithParam<Engine> {
protected:
    void TearDown() override {
        for (auto& database : databases_) {
            if (database.db) database.db->close();
            database.schema.reset();
            std::filesystem::remove_all(database.folder);
        }
    }

    struct Database {
        std::filesystem::path folder;
        std::unique_ptr<PostgresTestSchema> schema;
        std::shared_ptr<Connection> db;
        std::string url;
    };

    // A fresh sample database with both workers' bills, and the process's component folder in it.
    Database& freshDatabase() {
        Database& database = databases_.emplace_back();
        openSampleDatabase(GetParam(), "concurrency", 4, database.folder, database.schema, database.db);
        if (!database.db) return database;
        database.url = GetParam().server ? database.schema->url() : GetParam().url(database.folder);
        for (const Workload& work : kWorkers) SeedWorkload(*database.db, work);
        Settings settings = frame::CurrentSettings();
        settings.componentFolder = (database.folder / "home").string();
        frame::SetSettings(settings);
        return database;
    }

    std::shared_ptr<Connection> connect(const Database& database) { return openConnection(database.url, {}); }

    // Runs the workers on threads of their own: one after the other, or all at once from a common start.
    std::vector<WorkerReport> run(const Database& database, bool together) {
        std::vector<WorkerReport> reports(std::size(kWorkers));
        std::vector<std::shared_ptr<Connection>> connections;
        for (std::size_t i = 0; i < std::size(kWorkers); ++i) connections.push_back(connect(database));
        std::latch start(together ? static_cast<std::ptrdiff_t>(std::size(kWorkers)) : 1);
        std::atomic<std::size_t> finished{0};
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < std::size(kWorkers); ++i) {
            threads.emplace_back([&, i] {
                if (together) start.arrive_and_wait();
                reports[i] = RunWorkload(connections[i], kWorkers[i]);
                ++finished;
            });
            if (!together) threads.back().join();
        }
        if (together) {
            // Meanwhile the host sets the process's settings again (to the same values): every
            // reader keeps a whole snapshot.
            while (finished < std::size(kWorkers)) {
                frame::SetSettings(frame::CurrentSettings());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            for (std::thread& thread : threads) thread.join();
        }
        for (auto& connection : connections) connection->close();
        return reports;
    }

    std::vector<Database> databases_;
};

// The files the windows keep in the component folder: no temporary left, every window-position
// line well formed, every layout file readable.
void ExpectComponentFilesWhole(const std::filesystem::path& home) {
    const std::regex positionLine(R"(\[[^\]]+\]|[^=]+=-?\d+\|-?\d+\|\d+\|\d+\|\d)");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        SCOPED_TRACE(entry.path().filename().string());
        if (extension == ".INI") {
            std::ifstream in(entry.path(), std::ios::binary);
            for (std::string line; std::getline(in, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                EXPECT_TRUE(std::regex_match(line, positionLine)) << line;
            }
        } else if (extension == ".DAT") {
            EXPECT_NO_THROW(Recordset::load(entry.path()));
        } else {
            ADD_FAILURE() << "a file the windows did not mean to leave";
        }
    }
    EXPECT_GT(files, 0) << "the windows kept their positions and layouts";
}

TEST_P(TwoConnectionsTest, SideBySideEachThreadGetsWhatItGetsAlone) {
    Database& alone = freshDatabase();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<WorkerReport> expected = run(alone, /*together=*/false);

    Database& shared = freshDatabase();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<WorkerReport> side = run(shared, /*together=*/true);

    for (std::size_t i = 0; i < std::size(kWorkers); ++i) {
        SCOPED_TRACE(std::string("worker ") + kWorkers[i].letter);
        EXPECT_TRUE(expected[i].faults.empty()) << joinedLines(expected[i].faults);
        EXPECT_TRUE(side[i].faults.empty()) << joinedLines(side[i].faults);
        EXPECT_EQ(joinedLines(side[i].lines), joinedLines(expected[i].lines));
        // A SQLite file lets one writer in at a time: the second host transaction waits its turn.
        if (!GetParam().server) {
            EXPECT_EQ(side[i].postingRetries, 0);
        }
        RecordProperty(std::string("posting_retries_") + kWorkers[i].letter, side[i].postingRetries);
    }
    // Every posted delivery has its stock, each code once, every detail under a head.
    const std::string posted = std::to_string(2 * kRounds);
    EXPECT_EQ(queryRows(*shared.db, "SELECT COUNT(*) FROM Delivery WHERE DeliveryID LIKE 'XP%' AND Posted = 1"),
              (std::vector<std::vector<std::string>>{{posted}}));
    EXPECT_EQ(queryRows(*shared.db, "SELECT COUNT(*) FROM StockDetail B WHERE NOT EXISTS "
                                    "(SELECT 1 FROM Stock A WHERE A.StockCode = B.StockCode)"),
              (std::vector<std::vector<std::string>>{{"0"}}));
    ExpectComponentFilesWhole(shared.folder / "home");

    if (!GetParam().server) {
        shared.db->close();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2((shared.folder / "engine.db").c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite::registerFunctions(raw);  // the tsql collation the indexes are ordered by
        std::string verdict;
        const int rc = sqlite3_exec(raw, "PRAGMA integrity_check", [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        }, &verdict, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
        EXPECT_EQ(verdict, "ok");
    }
}

// The engines keep "##" tables per connection: two connections may hold one name at once, each
// with its own rows, and dropping one leaves the other.
TEST_P(TwoConnectionsTest, OneScratchNameOnTwoConnectionsIsTwoTables) {
    Database& database = freshDatabase();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::shared_ptr<Connection> first = connect(database), second = connect(database);
    first->execute("SELECT TOP 1 Goods_No INTO ##ZShared FROM Goods");
    second->execute("SELECT TOP 2 Goods_No INTO ##ZShared FROM Goods");
    EXPECT_EQ(queryRows(*first, "SELECT COUNT(*) FROM ##ZShared"), (std::vector<std::vector<std::string>>{{"1"}}));
    EXPECT_EQ(queryRows(*second, "SELECT COUNT(*) FROM ##ZShared"), (std::vector<std::vector<std::string>>{{"2"}}));
    second->execute("p_DropTable '##ZShared'");
    EXPECT_EQ(queryRows(*first, "SELECT COUNT(*) FROM ##ZShared"), (std::vector<std::vector<std::string>>{{"1"}}));
    EXPECT_TRUE(queryRows(*database.db, "SELECT name FROM tempdb.dbo.sysobjects WHERE name LIKE '##%'").empty());
    first->close();
    second->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoConnectionsTest, ::testing::ValuesIn(sharedEngines()), engineName);

}  // namespace

// The engine fixture library instantiates the shared engine suite; this program adds no test to it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EngineTest);

}  // namespace vamrules::testing
