// What the T-SQL adapter costs on the component's commonest write: one INSERT text statement per
// row into a "##" scratch table through Connection::execute (parse, print for SQLite, prepare,
// run), against the same rows through one prepared sqlite3 statement with bound values. The
// ratio benchmark inserts the same batch both ways and reports the per-row times and their ratio,
// in the thread's CPU time so that other work on a shared machine does not tilt it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vamrules/connection.hpp"

namespace {

constexpr int kBatch = 1000;

struct Row {
    std::string goodsNo;
    std::string colorId;
    int quantity;
    std::string price;  // exact decimal text, as the business code writes it
};

std::vector<Row> makeRows() {
    std::vector<Row> rows;
    for (int i = 0; i < kBatch; ++i) {
        rows.push_back({"G" + std::to_string(100000 + i), "C" + std::to_string(i % 12), i % 50,
                        std::to_string(i % 300) + "." + std::to_string(10 + i % 90)});
    }
    return rows;
}

constexpr const char* kColumns = "(Goods_No VARCHAR(20) NOT NULL, ColorID VARCHAR(10) NULL, Quantity INT NULL, Price NUMERIC(11,2) NULL)";

std::string insertText(const Row& row) {
    return "INSERT INTO ##Bench (Goods_No, ColorID, Quantity, Price) VALUES ('" + row.goodsNo + "', '" + row.colorId +
           "', " + std::to_string(row.quantity) + ", " + row.price + ")";
}

class AdapterInserts {
public:
    AdapterInserts() : db_(vamrules::openConnection("sqlite::memory:")) {
        db_->execute(std::string("CREATE TABLE ##Bench ") + kColumns);
    }
    void insert(const std::vector<Row>& rows) {
        for (const Row& row : rows) db_->execute(insertText(row));
        db_->execute("DELETE FROM ##Bench");
    }

private:
    std::shared_ptr<vamrules::Connection> db_;
};

class PreparedInserts {
public:
    PreparedInserts() {
        sqlite3_open(":memory:", &db_);
        check(sqlite3_exec(db_, (std::string("CREATE TEMP TABLE \"##Bench\" ") + kColumns).c_str(), nullptr, nullptr, nullptr));
        check(sqlite3_prepare_v2(db_, "INSERT INTO \"##Bench\" (Goods_No, ColorID, Quantity, Price) VALUES (?, ?, ?, ?)", -1,
                                 &insert_, nullptr));
    }
    ~PreparedInserts() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    void insert(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            sqlite3_bind_text(insert_, 1, row.goodsNo.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert_, 2, row.colorId.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert_, 3, row.quantity);
            sqlite3_bind_double(insert_, 4, std::stod(row.price));
            if (sqlite3_step(insert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
            sqlite3_reset(insert_);
        }
        check(sqlite3_exec(db_, "DELETE FROM \"##Bench\"", nullptr, nullptr, nullptr));
    }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

template <class Inserts>
void BM_Inserts(benchmark::State& state) {
    const std::vector<Row> rows = makeRows();
    Inserts inserts;
    for (auto _ : state) inserts.insert(rows);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK_TEMPLATE(BM_Inserts, AdapterInserts)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Inserts, PreparedInserts)->Unit(benchmark::kMillisecond);

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void BM_AdapterToPreparedRatio(benchmark::State& state) {
    const std::vector<Row> rows = makeRows();
    AdapterInserts adapter;
    PreparedInserts prepared;
    double adapterTime = 0, preparedTime = 0;
    for (auto _ : state) {
        const double start = threadCpuMicroseconds();
        adapter.insert(rows);
        const double middle = threadCpuMicroseconds();
        prepared.insert(rows);
        adapterTime += middle - start;
        preparedTime += threadCpuMicroseconds() - middle;
    }
    const double rowsDone = static_cast<double>(state.iterations()) * kBatch;
    state.counters["adapter_us_per_row"] = adapterTime / rowsDone;
    state.counters["prepared_us_per_row"] = preparedTime / rowsDone;
    state.counters["ratio"] = adapterTime / preparedTime;
}
BENCHMARK(BM_AdapterToPreparedRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
