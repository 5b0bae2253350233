// Saving a bill of 5,000 detail rows (1,000 goods rows of five colours, ten size slots) into
// PurchaseDetail on SQLite in memory, three ways: SaveDetailData (the bill's rows deleted, then
// one INSERT text per row through the T-SQL adapter), BuildDetailDataTable followed by
// SaveDetailDataByTable (one INSERT text per row into a staging table, then one INSERT ... SELECT),
// and the limit: one prepared sqlite3 statement with bound values per row. Each way runs inside
// one transaction, as a host that wants all or nothing calls it. The ratio benchmark runs all three
// on the same rows and reports the thread's CPU time per bill and each way's ratio to the limit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/scratch_tables.hpp"
#include "frame/shared_state.hpp"
#include "refdb/reference_database.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/save_data.hpp"

namespace {

using vamrules::DataType;
using vamrules::Recordset;
using vamrules::Variant;

constexpr int kGoodsRows = 1000;
constexpr int kColours = 5;
constexpr int kSizes = 10;
constexpr const char* kBillId = "P000000999";

Recordset detailRows() {
    std::vector<vamrules::FieldDefinition> fields;
    auto add = [&fields](std::string name, DataType type, int size) {
        vamrules::FieldDefinition field;
        field.name = std::move(name);
        field.type = type;
        field.definedSize = size;
        field.baseTable = "PurchaseDetail";
        fields.push_back(std::move(field));
    };
    add("PurchaseGoodsID", DataType::VarChar, 15);
    add("ColorID", DataType::VarChar, 10);
    add("Long", DataType::VarChar, 10);
    for (int s = 1; s <= kSizes; ++s) add("S" + std::to_string(s), DataType::Integer, 4);
    std::vector<std::vector<Variant>> rows;
    for (int g = 0; g < kGoodsRows; ++g) {
        for (int c = 0; c < kColours; ++c) {
            std::vector<Variant> row{Variant("P000000123" + std::to_string(10000 + g)), Variant("C" + std::to_string(c)), Variant("L")};
            for (int s = 1; s <= kSizes; ++s) row.emplace_back(static_cast<std::int32_t>((g + c + s) % 7));
            rows.push_back(std::move(row));
        }
    }
    return Recordset::fromRows(std::move(fields), std::move(rows), vamrules::CursorType::Static, vamrules::LockType::Optimistic);
}

// The component on the reference database (ten size slots, no sample) in memory.
class ComponentSaving {
public:
    ComponentSaving() : db_(vamrules::openConnection("sqlite::memory:")), rows_(detailRows()) {
        vamrules::refdb::createReferenceDatabase(*db_, {.sizeCount = kSizes, .sample = false});
        vamrules::frame::SetSharedConnection(db_);
    }
    ~ComponentSaving() { vamrules::frame::SetSharedConnection(nullptr); }

    void direct() {
        db_->beginTransaction();
        saver_.SaveDetailData(rows_, kBillId, "PurchaseGoodsID", "PurchaseDetail");
        db_->commitTransaction();
    }
    void staged() {
        db_->beginTransaction();
        const std::string staging = saver_.BuildDetailDataTable(rows_, kBillId, "PurchaseGoodsID", "PurchaseDetail");
        saver_.SaveDetailDataByTable("PurchaseDetail", "Purchase_ID", "PurchaseGoodsID", kBillId, staging);
        vamrules::frame::DropTable(staging);
        db_->commitTransaction();
    }

private:
    std::shared_ptr<vamrules::Connection> db_;
    Recordset rows_;
    vamrules::SaveData saver_;
};

// The same rows through one prepared statement with bound values (the bill's rows deleted first).
class PreparedSaving {
public:
    PreparedSaving() {
        sqlite3_open(":memory:", &db_);
        std::string columns = "PurchaseGoodsID VARCHAR(15) NOT NULL, ColorID VARCHAR(10) NOT NULL, Long VARCHAR(10) NOT NULL";
        std::string names = "PurchaseGoodsID, ColorID, Long", marks = "?, ?, ?";
        for (int s = 1; s <= kSizes; ++s) {
            columns += ", S" + std::to_string(s) + " INT NULL";
            names += ", S" + std::to_string(s);
            marks += ", ?";
        }
        check(sqlite3_exec(db_, ("CREATE TABLE PurchaseDetail (" + columns + ", PRIMARY KEY (PurchaseGoodsID, ColorID, Long))").c_str(),
                           nullptr, nullptr, nullptr));
        check(sqlite3_prepare_v2(db_, ("INSERT INTO PurchaseDetail (" + names + ") VALUES (" + marks + ")").c_str(), -1, &insert_, nullptr));
        for (int g = 0; g < kGoodsRows; ++g)
            for (int c = 0; c < kColours; ++c) ids_.push_back({std::string(kBillId) + std::to_string(10000 + g), "C" + std::to_string(c)});
    }
    ~PreparedSaving() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    void save() {
        check(sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr));
        check(sqlite3_exec(db_, "DELETE FROM PurchaseDetail WHERE PurchaseGoodsID LIKE 'P000000999%'", nullptr, nullptr, nullptr));
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            sqlite3_bind_text(insert_, 1, ids_[i].first.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert_, 2, ids_[i].second.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert_, 3, "L", -1, SQLITE_STATIC);
            for (int s = 1; s <= kSizes; ++s) sqlite3_bind_int(insert_, 3 + s, static_cast<int>((i / kColours + i % kColours + s) % 7));
            if (sqlite3_step(insert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
            sqlite3_reset(insert_);
        }
        check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::vector<std::pair<std::string, std::string>> ids_;
};

void BM_SaveDetailDirect(benchmark::State& state) {
    ComponentSaving saving;
    for (auto _ : state) saving.direct();
}
void BM_SaveDetailStaged(benchmark::State& state) {
    ComponentSaving saving;
    for (auto _ : state) saving.staged();
}
void BM_SaveDetailPrepared(benchmark::State& state) {
    PreparedSaving saving;
    for (auto _ : state) saving.save();
}
BENCHMARK(BM_SaveDetailDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDetailStaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDetailPrepared)->Unit(benchmark::kMillisecond);

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_SaveDetailRatios(benchmark::State& state) {
    ComponentSaving component;
    PreparedSaving prepared;
    double direct = 0, staged = 0, limit = 0;
    for (auto _ : state) {
        const double t0 = threadCpuMilliseconds();
        component.direct();
        const double t1 = threadCpuMilliseconds();
        component.staged();
        const double t2 = threadCpuMilliseconds();
        prepared.save();
        const double t3 = threadCpuMilliseconds();
        direct += t1 - t0;
        staged += t2 - t1;
        limit += t3 - t2;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["direct_ms"] = direct / runs;
    state.counters["staged_ms"] = staged / runs;
    state.counters["prepared_ms"] = limit / runs;
    state.counters["direct_ratio"] = direct / limit;
    state.counters["staged_ratio"] = staged / limit;
}
BENCHMARK(BM_SaveDetailRatios)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
