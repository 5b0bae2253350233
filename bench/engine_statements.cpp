// The component's commonest statement shapes on every engine, through Connection::execute as the
// business code sends them: a bill's rows written one INSERT text at a time into a "##" scratch
// table (one execute each, and the same texts as one executeBatch), the scratch table totalled
// with SELECT ... INTO and read back, and a thousand rows read into a record set. SQLite runs in memory and in a file; PostgreSQL runs when
// VAMRULES_BENCH_POSTGRES_URL (or the test script's VAMRULES_TEST_POSTGRES_URL) names a server.
// Times are wall-clock: PostgreSQL's share of the work happens in its own process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vamrules/connection.hpp"

namespace {

constexpr int kBatch = 1000;

struct Engine {
    std::string name;
    std::string url;
};

std::vector<Engine> engines() {
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("vamrules-bench-" + std::to_string(::getpid()) + ".db")).string();
    std::vector<Engine> list = {{"sqlite_memory", "sqlite::memory:"}, {"sqlite_file", "sqlite:" + file}};
    for (const char* variable : {"VAMRULES_BENCH_POSTGRES_URL", "VAMRULES_TEST_POSTGRES_URL"}) {
        if (const char* url = std::getenv(variable); url && *url) {
            list.push_back({"postgresql", url});
            break;
        }
    }
    return list;
}

std::string insertText(int i) {
    return "INSERT INTO ##Bench (Goods_No, ColorID, Quantity, Price) VALUES ('G" + std::to_string(100000 + i % 200) +
           "', 'C" + std::to_string(i % 12) + "', " + std::to_string(i % 50) + ", " + std::to_string(i % 300) + "." +
           std::to_string(10 + i % 90) + ")";
}

std::shared_ptr<vamrules::Connection> openWithScratchTable(const std::string& url) {
    auto db = vamrules::openConnection(url, vamrules::ConnectionOptions{.create = true});
    db->execute("CREATE TABLE ##Bench (Goods_No VARCHAR(20) NOT NULL, ColorID VARCHAR(10) NULL, Quantity INT NULL, "
                "Price NUMERIC(11,2) NULL)");
    return db;
}

void fill(vamrules::Connection& db) {
    for (int i = 0; i < kBatch; ++i) db.execute(insertText(i));
}

void insertRows(benchmark::State& state, const std::string& url) {
    auto db = openWithScratchTable(url);
    for (auto _ : state) {
        fill(*db);
        state.PauseTiming();
        db->execute("DELETE FROM ##Bench");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The same rows as insertRows, handed to the connection as one batch (PostgreSQL pipelines them).
void insertRowsBatch(benchmark::State& state, const std::string& url) {
    auto db = openWithScratchTable(url);
    std::vector<std::string> texts;
    for (int i = 0; i < kBatch; ++i) texts.push_back(insertText(i));
    for (auto _ : state) {
        db->executeBatch(texts);
        state.PauseTiming();
        db->execute("DELETE FROM ##Bench");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void totalIntoScratchTable(benchmark::State& state, const std::string& url) {
    auto db = openWithScratchTable(url);
    fill(*db);
    for (auto _ : state) {
        db->execute("SELECT Goods_No, ColorID, SUM(Quantity) AS Quantity, SUM(Quantity * Price) AS Amount INTO ##Total "
                    "FROM ##Bench GROUP BY Goods_No, ColorID");
        benchmark::DoNotOptimize(db->query("SELECT COUNT(*), SUM(Amount) FROM ##Total WHERE Quantity > 0"));
        db->execute("p_DropTable '##Total'");
    }
}

void readRows(benchmark::State& state, const std::string& url) {
    auto db = openWithScratchTable(url);
    fill(*db);
    for (auto _ : state) {
        vamrules::Recordset rows = db->openRecordset("SELECT Goods_No, ColorID, Quantity, Price FROM ##Bench ORDER BY Goods_No",
                                                     vamrules::CursorType::Static, vamrules::LockType::ReadOnly);
        benchmark::DoNotOptimize(rows.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

const bool registered = [] {
    for (const Engine& engine : engines()) {
        const std::string url = engine.url;
        benchmark::RegisterBenchmark(("InsertRows/" + engine.name).c_str(), insertRows, url)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("InsertRowsBatch/" + engine.name).c_str(), insertRowsBatch, url)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("TotalIntoScratchTable/" + engine.name).c_str(), totalIntoScratchTable, url)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ReadRows/" + engine.name).c_str(), readRows, url)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Engine& engine : engines()) {
        if (engine.url.starts_with("sqlite:") && engine.url != "sqlite::memory:") {
            std::error_code ignored;
            std::filesystem::remove(engine.url.substr(7), ignored);
            std::filesystem::remove(engine.url.substr(7) + "-wal", ignored);
            std::filesystem::remove(engine.url.substr(7) + "-shm", ignored);
        }
    }
    return 0;
}
