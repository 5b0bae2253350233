// Posting and snapshots on a SQLite file database: PostBill posting 10,000 unposted deliveries of
// one warehouse module in one call, and SaveStock writing current stock for 5,000 place-and-goods
// pairs (four statements and a code look-up per pair). Each runs on its own (every statement its
// own commit) and inside one host transaction, the way a host that wants all or nothing calls it.
// The bills and the stock table are made once per benchmark; each iteration puts the bills back to
// unposted and the stock back to empty outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "refdb/reference_database.hpp"
#include "vamrules/calc_data.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/post.hpp"

namespace {

constexpr int kBills = 10000;
constexpr int kPlaces = 5;
constexpr int kGoodsPerPlace = 1000;  // 5,000 place-and-goods pairs

std::shared_ptr<vamrules::Connection> freshDatabase(const std::string& name) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(file);
    auto db = vamrules::openConnection("sqlite:" + file.string(), {.create = true});
    vamrules::refdb::createReferenceDatabase(*db, {.sizeCount = 10});
    return db;
}

void addDeliveries(vamrules::Connection& db) {
    db.beginTransaction();
    for (int i = 0; i < kBills; ++i) {
        const std::string id = "CH" + std::to_string(10000000 + i), row = id + "00001";
        db.execute("INSERT INTO Delivery (DeliveryID, Warehouse_No, Posted) VALUES ('" + id + "', 'W0" + std::to_string(i % 3) + "', 0)");
        db.execute("INSERT INTO DeliveryGoods (DeliveryID, DeliveryGoodsID, Goods_No, Grade) VALUES ('" + id + "', '" + row +
                   "', 'G" + std::to_string(i % 200) + "', '')");
        db.execute("INSERT INTO DeliveryDetail (DeliveryGoodsID, ColorID, Long, S1, S2, S3) VALUES ('" + row + "', '0" +
                   std::to_string(i % 4) + "', '0', 1, 2, 3)");
    }
    db.commitTransaction();
}

void PostBill10000Deliveries(benchmark::State& state) {
    const bool inTransaction = state.range(0) != 0;
    auto db = freshDatabase("vamrules_bench_post.db");
    addDeliveries(*db);
    vamrules::Post post;
    post.Connect(db);
    for (auto _ : state) {
        state.PauseTiming();
        db->execute("UPDATE Delivery SET Posted = 0\nDELETE FROM StockDetail\nDELETE FROM Stock");
        state.ResumeTiming();
        if (inTransaction) db->beginTransaction();
        if (!post.PostBill(vamrules::zelPostEnum::zelPostWareOut)) state.SkipWithError("PostBill answered False");
        if (inTransaction) db->commitTransaction();
    }
    state.counters["bills"] = kBills;
}
BENCHMARK(PostBill10000Deliveries)->ArgName("in_transaction")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void SaveStock5000Pairs(benchmark::State& state) {
    const bool inTransaction = state.range(0) != 0;
    auto db = freshDatabase("vamrules_bench_stock.db");
    db->beginTransaction();
    db->execute("CREATE TABLE Counted (Warehouse_No VARCHAR(10), Goods_No VARCHAR(20), ColorID VARCHAR(10), Long VARCHAR(10),"
                " S1 INT, S2 INT, S3 INT, S4 INT, S5 INT, S6 INT, S7 INT, S8 INT, S9 INT, S10 INT)");
    for (int place = 0; place < kPlaces; ++place) {
        for (int goods = 0; goods < kGoodsPerPlace; ++goods) {
            db->execute("INSERT INTO Counted (Warehouse_No, Goods_No, ColorID, Long, S1, S2) VALUES ('W0" + std::to_string(place) +
                        "', 'G" + std::to_string(10000 + goods) + "', '01', '0', 4, 5)");
        }
    }
    db->commitTransaction();
    vamrules::CalcData calc;
    calc.Connect(db);
    calc.Zone("000");
    for (auto _ : state) {
        if (inTransaction) db->beginTransaction();
        if (!calc.SaveStock("Counted", "2024-06-30", vamrules::stockType::CurrStock)) state.SkipWithError("SaveStock failed");
        if (inTransaction) db->commitTransaction();
    }
    state.counters["pairs"] = kPlaces * kGoodsPerPlace;
}
BENCHMARK(SaveStock5000Pairs)->ArgName("in_transaction")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
