// How much the T-SQL adapter adds to a statement on SQLite. For a few statements the component
// sends, each benchmark measures the translation (parse and print against the catalog) and
// reports it beside the time SQLite takes to run the printed statement on a small database of
// 2,000 goods rows and 6,000 detail rows: counters "run_us" (SQLite alone) and "ratio"
// (translation / run). BM_ScriptRunner measures the whole path a connection takes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

#include "backends/sqlite/script_runner.hpp"
#include "backends/sqlite/sqlite_catalog.hpp"
#include "tsql/parser.hpp"
#include "tsql/sqlite_printer.hpp"

namespace {

using vamrules::sqlite::ScriptRunner;

const char* const kStatements[] = {
    // 0: a code check by key, with the lock hint the component appends
    "SELECT Goods_No FROM Goods WITH (NOLOCK) WHERE Goods_No='G000123'  AND Brand IN ('B1','B2')",
    // 1: totals per goods, colour and size with a join and exact sums
    "SELECT A.Goods_No, B.ColorID, SUM(ISNULL(B.S1,0)) AS S1, SUM(ISNULL(B.S2,0)) AS S2, "
    "SUM(ISNULL(B.S1,0)+ISNULL(B.S2,0)) AS Quantity FROM PurchaseGoods A INNER JOIN PurchaseDetail B "
    "ON A.PurchaseGoodsID = B.PurchaseGoodsID WHERE A.Purchase_ID = 'P00012' GROUP BY A.Goods_No, B.ColorID",
    // 2: an update through a join
    "UPDATE PurchaseGoods SET Quantity = B.S1 FROM PurchaseGoods A INNER JOIN PurchaseDetail B "
    "ON A.PurchaseGoodsID = B.PurchaseGoodsID WHERE A.Purchase_ID = 'P00013' AND B.ColorID = 'C1'",
    // 3: one staged row
    "INSERT INTO PurchaseDetail (PurchaseGoodsID, ColorID, S1, S2) VALUES ('P99999001','C1',3,4.0)",
};

struct Database {
    sqlite3* db = nullptr;
    std::unique_ptr<ScriptRunner> runner;

    Database() {
        sqlite3_open(":memory:", &db);
        runner = std::make_unique<ScriptRunner>(db, nullptr);
        runner->run(
            "CREATE TABLE Goods (Goods_No VARCHAR(15) PRIMARY KEY, Goods_Name VARCHAR(40), Brand VARCHAR(20))\n"
            "CREATE TABLE PurchaseGoods (Purchase_ID VARCHAR(10), PurchaseGoodsID VARCHAR(13) PRIMARY KEY, "
            "Goods_No VARCHAR(15), Quantity INT)\n"
            "CREATE INDEX IX_PG_Purchase ON PurchaseGoods (Purchase_ID)\n"
            "CREATE TABLE PurchaseDetail (PurchaseGoodsID VARCHAR(13), ColorID VARCHAR(10), S1 NUMERIC(9,0), "
            "S2 NUMERIC(9,0))\n"
            "CREATE INDEX IX_PD_Goods ON PurchaseDetail (PurchaseGoodsID)");
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 2000; ++i) {
            char goods[16], purchase[16], row[20];
            std::snprintf(goods, sizeof goods, "G%06d", i);
            std::snprintf(purchase, sizeof purchase, "P%05d", i / 20);
            std::snprintf(row, sizeof row, "%s%03d", purchase, i % 20);
            runner->run(std::string("INSERT INTO Goods VALUES ('") + goods + "', 'name', 'B" + std::to_string(i % 5) + "')");
            runner->run(std::string("INSERT INTO PurchaseGoods VALUES ('") + purchase + "', '" + row + "', '" + goods + "', 1)");
            for (int c = 0; c < 3; ++c) {
                runner->run(std::string("INSERT INTO PurchaseDetail VALUES ('") + row + "', 'C" + std::to_string(c) + "', " +
                            std::to_string(i % 7) + ", " + std::to_string(c) + ")");
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~Database() {
        runner.reset();
        sqlite3_close(db);
    }
};

Database& database() {
    static Database instance;
    return instance;
}

std::string translate(vamrules::sqlite::SqliteCatalog& catalog, const char* tsql) {
    catalog.refresh();
    vamrules::tsql::Script script = vamrules::tsql::parse(tsql);
    vamrules::tsql::SqlitePrinter printer(catalog);
    vamrules::tsql::Translation translation = printer.print(*script.statements.front());
    return translation.steps.front().sql;
}

// Microseconds SQLite takes to prepare and run the printed statement, averaged; changes are undone.
double runMicroseconds(sqlite3* db, const std::string& sql) {
    constexpr int kRounds = 200;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return std::chrono::duration<double, std::micro>(elapsed).count() / kRounds;
}

void BM_Translate(benchmark::State& state) {
    Database& d = database();
    vamrules::sqlite::SqliteCatalog catalog(d.db);
    const char* tsql = kStatements[state.range(0)];
    std::string printed;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        printed = translate(catalog, tsql);
        benchmark::DoNotOptimize(printed);
    }
    double translateUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
    double runUs = runMicroseconds(d.db, printed);
    state.counters["run_us"] = runUs;
    state.counters["ratio"] = translateUs / runUs;
}
BENCHMARK(BM_Translate)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_ScriptRunner(benchmark::State& state) {
    Database& d = database();
    const char* tsql = kStatements[state.range(0)];
    sqlite3_exec(d.db, "BEGIN", nullptr, nullptr, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(d.runner->run(tsql));
    sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
}
BENCHMARK(BM_ScriptRunner)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
