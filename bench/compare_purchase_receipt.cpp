// CompareByPurchaseAndWareReceive at scale, on SQLite in memory: a receipt being edited with 2,000
// detail rows (400 goods × 5 colours, 10 size slots) against a posted purchase of the same rows
// with 20 saved receipts of it and one posted return. The bills agree, so no window opens.
// Measured: the whole member, each step of its run on its own (bill rows, target total, returns,
// source total, comparison), and one hand-written set-based query that computes the same
// differences from the filled bill-rows table (unpivoting the size slots with a slot table).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "compare/compare_engine.hpp"
#include "compare/purchase_returns.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/shared_state.hpp"
#include "refdb/reference_database.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/compare.hpp"
#include "vamrules/connection.hpp"

namespace {

using namespace vamrules;

constexpr int kGoods = 400;
constexpr int kColours = 5;
constexpr int kSizes = 10;
constexpr int kSavedReceipts = 20;

std::string GoodsNo(int g) { return "B" + std::to_string(100000 + g); }
std::string Colour(int c) { return "0" + std::to_string(c + 1); }

// One goods row and kColours detail rows per goods number, 1 piece in each slot (k pieces of the
// purchase, so the receipts and the host together balance it).
void SaveBill(Connection& db, const std::string& kind, const std::string& idColumn, const std::string& id,
              const std::string& headColumns, const std::string& headValues, int pieces) {
    std::string sql = "INSERT INTO " + kind + " (" + idColumn + headColumns + ") VALUES ('" + id + "'" + headValues + ")\n";
    std::string sizes;
    for (int k = 1; k <= kSizes; ++k) sizes += "," + std::to_string(pieces);
    for (int g = 0; g < kGoods; ++g) {
        const std::string row = id + std::to_string(10000 + g);
        sql += "INSERT INTO " + kind + "Goods (" + idColumn + "," + kind + "GoodsID,Goods_No,Grade,Quantity) VALUES ('" + id +
               "','" + row + "','" + GoodsNo(g) + "',''," + std::to_string(pieces * kSizes * kColours) + ")\n";
        for (int c = 0; c < kColours; ++c) {
            sql += "INSERT INTO " + kind + "Detail (" + kind + "GoodsID,ColorID,Long,S1,S2,S3,S4,S5,S6,S7,S8,S9,S10) VALUES ('" +
                   row + "','" + Colour(c) + "','0'" + sizes + ")\n";
        }
        if (g % 50 == 49) {
            db.execute(sql);
            sql.clear();
        }
    }
    if (!sql.empty()) db.execute(sql);
}

struct Fixture {
    std::shared_ptr<Connection> db = openConnection("sqlite::memory:");
    Recordset rsGoods, rsDetail;

    Fixture() {
        refdb::createReferenceDatabase(*db, {.sizeCount = kSizes, .sample = false});
        std::string master = "INSERT INTO DictSize (SizeClass, SizeClass_Na, S1,S2,S3,S4,S5,S6,S7,S8,S9,S10) VALUES "
                             "('Z', 'Z', '1','2','3','4','5','6','7','8','9','10')\n";
        for (int c = 0; c < kColours; ++c) master += "INSERT INTO DictColor (ColorID, Color) VALUES ('" + Colour(c) + "', 'c')\n";
        for (int g = 0; g < kGoods; ++g) {
            master += "INSERT INTO Goods (Goods_No, Goods_Name, SizeClass) VALUES ('" + GoodsNo(g) + "', 'g', 'Z')\n";
            for (int c = 0; c < kColours; ++c) {
                master += "INSERT INTO GoodsColor (Goods_No, ColorID) VALUES ('" + GoodsNo(g) + "', '" + Colour(c) + "')\n";
            }
        }
        db->execute(master);
        // Per slot: 20 saved receipts of 1 and the host's 1 receive 21, a posted return of 2 leaves 19,
        // which the purchase holds.
        SaveBill(*db, "Purchase", "Purchase_ID", "BP1", ",Posted", ",1", 19);
        for (int r = 0; r < kSavedReceipts; ++r) {
            SaveBill(*db, "PuReceipt", "PuReceiptID", "BR" + std::to_string(100 + r), ",Purchase_ID", ",'BP1'", 1);
        }
        SaveBill(*db, "PuReturn", "PuReturnID", "BT1", ",Purchase_ID,Posted", ",'BP1',1", 2);
        frame::SetSharedConnection(db);
        frame::SetPresenter(std::make_shared<ui::HeadlessPresenter>());
        MakeHostBill();
    }

    void MakeHostBill() {
        const auto field = [](std::string name, DataType type) {
            FieldDefinition f;
            f.name = std::move(name);
            f.type = type;
            f.definedSize = 20;
            return f;
        };
        std::vector<FieldDefinition> goodsFields{field("PuReceiptGoodsID", DataType::VarChar), field("Goods_No", DataType::VarChar),
                                                 field("Grade", DataType::VarChar)};
        std::vector<FieldDefinition> detailFields{field("PuReceiptGoodsID", DataType::VarChar), field("ColorID", DataType::VarChar),
                                                  field("Long", DataType::VarChar)};
        for (int k = 1; k <= kSizes; ++k) detailFields.push_back(field("S" + std::to_string(k), DataType::Integer));
        std::vector<std::vector<Variant>> goods, detail;
        for (int g = 0; g < kGoods; ++g) {
            const std::string row = "BR0" + std::to_string(10000 + g);
            goods.push_back({row, GoodsNo(g), ""});
            for (int c = 0; c < kColours; ++c) {
                std::vector<Variant> line{row, Colour(c), "0"};
                for (int k = 0; k < kSizes; ++k) line.push_back(std::int32_t{1});
                detail.push_back(std::move(line));
            }
        }
        rsGoods = Recordset::fromRows(goodsFields, std::move(goods), CursorType::Static, LockType::BatchOptimistic);
        rsDetail = Recordset::fromRows(detailFields, std::move(detail), CursorType::Static, LockType::BatchOptimistic);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The pieces of one run, each made fresh so every step sees the same input.
std::string BillRows(Fixture& f) {
    std::string rows = frame::NewScratchTableName(true);
    compare::CreateDataTable(rows, "PuReceiptGoods,PuReceiptDetail");
    compare::InsertIntoTable(rows, f.rsGoods, f.rsDetail, "PuReceiptGoodsID");
    return rows;
}
std::string TargetTotal(const std::string& rows) {
    std::string total = frame::NewScratchTableName(true);
    compare::GetTargetTotalData({.headTable = "PuReceipt", .goodsTable = "PuReceiptGoods", .detailTable = "PuReceiptDetail",
                                 .headKey = "PuReceiptID", .goodsKey = "PuReceiptGoodsID", .editedBillId = "BR0",
                                 .linkField = "Purchase_ID", .linkValue = "BP1", .billRowsTable = rows},
                                total);
    return total;
}
std::string SourceTotal() {
    std::string total = frame::NewScratchTableName(true);
    compare::GetSourceTotalData({.goodsTable = "PurchaseGoods", .detailTable = "PurchaseDetail", .filterField = "Purchase_ID",
                                 .goodsKey = "PurchaseGoodsID", .filterValue = "BP1"},
                                total);
    return total;
}

void DropAll(std::initializer_list<std::string> tables) {
    for (const std::string& table : tables) frame::DropTable(table);
}

void BM_WholeMember(benchmark::State& state) {
    Fixture& f = Shared();
    Compare compare;
    for (auto _ : state) {
        if (!compare.CompareByPurchaseAndWareReceive(f.rsGoods, f.rsDetail, "BP1", "BR0")) state.SkipWithError("differences");
        state.PauseTiming();
        Recordset left = f.db->query("SELECT name FROM tempdb.dbo.sysobjects WHERE name LIKE '##%'");
        std::vector<std::string> names;
        for (; !left.eof(); left.moveNext()) names.push_back(left.field(0).value().toText());
        for (const std::string& name : names) frame::DropTable(name);
        state.ResumeTiming();
    }
}

void BM_Step1_BillRows(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        const std::string rows = BillRows(f);
        state.PauseTiming();
        DropAll({rows});
        state.ResumeTiming();
    }
}

void BM_Step2_TargetTotal(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string rows = BillRows(f);
    for (auto _ : state) {
        const std::string total = TargetTotal(rows);
        state.PauseTiming();
        DropAll({total});
        state.ResumeTiming();
    }
    DropAll({rows});
}

void BM_Step3_PurchaseReturns(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string rows = BillRows(f);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string total = TargetTotal(rows);
        state.ResumeTiming();
        compare::GetWareReturnData("BP1", total);
        state.PauseTiming();
        DropAll({total});
        state.ResumeTiming();
    }
    DropAll({rows});
}

void BM_Step4_SourceTotal(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        const std::string total = SourceTotal();
        state.PauseTiming();
        DropAll({total});
        state.ResumeTiming();
    }
}

void BM_Step5_Comparison(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string rows = BillRows(f);
    const std::string target = TargetTotal(rows);
    compare::GetWareReturnData("BP1", target);
    const std::string source = SourceTotal();
    for (auto _ : state) {
        Recordset result = compare::GetTotalsCompareData(source, target, "采购数", "收货数", 1, 0);
        if (result.recordCount() != 0) state.SkipWithError("differences");
    }
    DropAll({rows, target, source});
}

// The same differences in one statement from the filled bill-rows table.
std::string SetBasedQuery(const std::string& rows) {
    std::string sizes, slots;
    for (int k = 1; k <= kSizes; ++k) {
        sizes += ",S" + std::to_string(k);
        slots += std::string(k > 1 ? " UNION ALL " : "") + "SELECT " + std::to_string(k) + " AS k,'S" + std::to_string(k) +
                 "' AS FieldName";
    }
    std::string pick = "CASE N.k";
    for (int k = 1; k <= kSizes; ++k) pick += " WHEN " + std::to_string(k) + " THEN ISNULL(T.S" + std::to_string(k) + ",0)";
    pick += " END";
    return "SELECT T.Goods_No,T.ColorID,T.Long,V.Size,SUM(T.Sign*(" + pick + ")) AS 差异数 FROM ("
           "SELECT B.Goods_No,C.ColorID,C.Long,1 AS Sign" + sizes +
           " FROM PurchaseGoods B INNER JOIN PurchaseDetail C ON B.PurchaseGoodsID = C.PurchaseGoodsID WHERE B.Purchase_ID = 'BP1'"
           " UNION ALL SELECT B.Goods_No,C.ColorID,C.Long,-1" + sizes +
           " FROM PuReceipt A INNER JOIN PuReceiptGoods B ON A.PuReceiptID = B.PuReceiptID INNER JOIN PuReceiptDetail C"
           " ON B.PuReceiptGoodsID = C.PuReceiptGoodsID WHERE A.Purchase_ID = 'BP1' AND A.PuReceiptID <> 'BR0'"
           " AND B.Goods_No IN (SELECT Goods_No FROM " + rows + ")"
           " UNION ALL SELECT B.Goods_No,C.ColorID,C.Long,1" + sizes +
           " FROM PuReturn A INNER JOIN PuReturnGoods B ON A.PuReturnID = B.PuReturnID INNER JOIN PuReturnDetail C"
           " ON B.PuReturnGoodsID = C.PuReturnGoodsID WHERE A.Posted = 1 AND A.Purchase_ID = 'BP1'"
           " UNION ALL SELECT Goods_No,ColorID,Long,-1" + sizes + " FROM " + rows +
           ") T CROSS JOIN (" + slots + ") N INNER JOIN vGoodsSize V ON V.Goods_No = T.Goods_No AND V.FieldName = N.FieldName"
           " GROUP BY T.Goods_No,T.ColorID,T.Long,V.Size HAVING SUM(T.Sign*(" + pick + ")) <> 0";
}

void BM_SetBasedQuery(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string rows = BillRows(f);
    const std::string sql = SetBasedQuery(rows);
    for (auto _ : state) {
        Recordset result = f.db->query(sql);
        if (result.recordCount() != 0) state.SkipWithError("differences");
    }
    DropAll({rows});
}

}  // namespace

BENCHMARK(BM_WholeMember)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step1_BillRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step2_TargetTotal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step3_PurchaseReturns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step4_SourceTotal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step5_Comparison)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetBasedQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
