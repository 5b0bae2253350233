// The bill-pair comparisons compare their totals slot by slot and unpivot once; they must show what
// the size-row comparison showed, on every engine. That comparison (each total turned into size rows
// by SizeColumnsToRows, returns added as size rows, then GetCompareData over the two size-row
// tables) is kept here as the oracle. Random bills of several bill pairs (codes with trailing blanks
// and in other case, Null and empty grades, Null and zero sizes, quantities in every slot, goods and
// colours the master data lacks, posted and unposted returns, every compare type) are compared both
// ways: the window (caption, columns, widths, rows in their order, highlighting), the message boxes,
// the answer and the scratch tables left behind. Quantities too large for a size row fail both ways
// with the same message; the size-row conversion also left its half-made table behind then.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "compare/bill_pairs.hpp"
#include "compare/carton_marks.hpp"
#include "compare/compare_engine.hpp"
#include "compare/comparison_outcome.hpp"
#include "compare/frm_compare.hpp"
#include "compare/size_lists.hpp"
#include "compare_fixture.hpp"
#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"

namespace vamrules::testing {
namespace {

using compare::BillPair;
using compare::PairAddition;

// The size-row totals and the comparison over them, as the comparisons ran before.
void SizeRowSourceTotal(const compare::SourceTotal& source, std::string& totalTable) {
    frame::Reraise("GetSourceTotalData", [&](frame::Step& step) {
        step = 1;
        const bool grades = source.keepGrades && source.goodsTable != "ApplyGoods";
        std::string sql = grades ? "SELECT Goods_No,ISNULL(Grade,'') AS Grade,ColorID,Long"
                                 : "SELECT Goods_No,CAST('' AS VarChar(10)) AS Grade,ColorID,Long";
        sql += ",SPACE(10) AS Size,CAST(NULL AS Numeric(9,0)) AS Quantity " + compare::SummingSizeList() + " INTO " +
               totalTable + " FROM [" + std::string(source.goodsTable) + "] A INNER JOIN [" +
               std::string(source.detailTable) + "] B  ON A.[" + std::string(source.goodsKey) + "] = B.[" +
               std::string(source.goodsKey) + "]";
        if (source.filterOn) {
            sql += " AND A.[" + std::string(source.filterField) + "] = " + frame::Quoted(source.filterValue);
        }
        sql += grades ? " GROUP BY Goods_No,ISNULL(Grade,''),ColorID,Long" : " GROUP BY Goods_No,ColorID,Long";
        step = 2;
        frame::Run(sql);
        step = 3;
        frame::SizeColumnsToRows(totalTable);
    });
}

void SizeRowTargetTotal(const compare::TargetTotal& target, std::string& totalTable) {
    frame::Reraise("GetTargetTotalData", [&](frame::Step& step) {
        step = 1;
        const std::string sums = compare::SummingSizeList();
        const std::string head(target.headTable), headKey(target.headKey), goodsKey(target.goodsKey);
        std::string inner = "SELECT Goods_No,ISNULL(Grade,'') AS Grade,ColorID,Long" + sums + " FROM [" + head +
                            "] A INNER JOIN [" + std::string(target.goodsTable) + "] B  ON A.[" + headKey +
                            "] = B.[" + headKey + "] INNER JOIN [" + std::string(target.detailTable) + "] C ON B.[" +
                            goodsKey + "] = C.[" + goodsKey + "]";
        inner += " WHERE A.[" + headKey + "] NOT IN (" + frame::Quoted(target.editedBillId) + ")";
        inner += " AND Goods_No IN (SELECT Goods_No FROM " + std::string(target.billRowsTable) + ")";
        if (target.linkFilterOn) {
            inner += " AND A.[" + std::string(target.linkField) + "] = " + frame::Quoted(target.linkValue);
        }
        inner += " GROUP BY Goods_No,ISNULL(Grade,''),ColorID,Long";
        inner += " UNION ALL SELECT Goods_No,ISNULL(Grade,'') AS Grade,ColorID,Long" + sums + " FROM " +
                 std::string(target.billRowsTable) + " GROUP BY Goods_No,ISNULL(Grade,''),ColorID,Long";
        step = 2;
        frame::Run("SELECT Goods_No,Grade,ColorID,Long,SPACE(10) AS Size,CAST(NULL AS Numeric(9,0)) AS Quantity " + sums +
                   " INTO " + totalTable + " FROM (" + inner + ") A GROUP BY Goods_No,Grade,ColorID,Long");
        step = 3;
        frame::SizeColumnsToRows(totalTable);
    });
}

void SizeRowReturns(std::string_view purchaseId, const std::string& targetTotal) {
    frame::Reraise("GetWareReturnData", [&](frame::Step& step) {
        step = 1;
        std::string returns = frame::NewScratchTableName(true);
        step = 2;
        frame::Run("SELECT B.Goods_No, CAST('' AS VarChar(10)) AS Grade, C.ColorID, C.Long"
                   ", SPACE(10) AS Size,CAST(NULL AS Numeric(9,0)) AS Quantity " +
                   compare::NegatedSumList() + " INTO " + returns +
                   " FROM PuReturn A INNER JOIN PuReturnGoods B ON A.PuReturnID = B.PuReturnID"
                   " INNER JOIN PuReturnDetail C ON B.PuReturnGoodsID = C.PuReturnGoodsID"
                   " WHERE A.Posted = 1 AND A.Purchase_ID = " + frame::Quoted(purchaseId) +
                   " GROUP BY B.Goods_No, C.ColorID, C.Long");
        step = 3;
        frame::SizeColumnsToRows(returns);
        step = 4;
        frame::Run("INSERT INTO " + targetTotal + " (Goods_No, Grade, ColorID, Long, Size, Quantity)"
                   " SELECT Goods_No, Grade, ColorID, Long, Size, Quantity FROM " + returns);
        step = 5;
        frame::DropTable(returns);
    });
}

// RunBillPair over size-row totals (none of the pairs below is the return-notice one).
bool SizeRowRunBillPair(const BillPair& pair, const Recordset& rsGoods, const Recordset& rsDetail, std::string_view sourceId,
                        std::string_view targetId, int compareType) {
    const std::string head(pair.targetHead), goods = head + "Goods", detail = head + "Detail";
    const bool linked = !pair.linkField.empty(), drops = pair.addition == PairAddition::DropScratchTables;
    const bool carton = pair.addition == PairAddition::CartonMarks;
    std::string rows, source, target;
    const auto dropAll = [&] { compare::DropQuietly({&rows, &target, &source}); };
    return frame::MessageOnError(
        pair.failureText, compare::kErrorTitle, false,
        [&](frame::Step& step) {
            step = 1;
            rows = frame::NewScratchTableName(true);
            source = frame::NewScratchTableName(true);
            target = frame::NewScratchTableName(true);
            step = 2;
            compare::CreateDataTable(rows, goods + "," + detail);
            step = 3;
            compare::InsertIntoTable(rows, rsGoods, rsDetail, head + "GoodsID");
            step = 4;
            SizeRowTargetTotal({.headTable = head, .goodsTable = goods, .detailTable = detail, .headKey = head + "ID",
                                .goodsKey = head + "GoodsID", .editedBillId = targetId, .linkField = pair.linkField,
                                .linkValue = sourceId, .billRowsTable = rows, .linkFilterOn = linked},
                               target);
            if (pair.addition == PairAddition::PurchaseReturns) {
                step = 5;
                SizeRowReturns(sourceId, target);
            }
            step = 6;
            SizeRowSourceTotal({.goodsTable = pair.sourceGoods, .detailTable = pair.sourceDetail,
                                .filterField = pair.linkField, .goodsKey = pair.sourceGoodsKey, .filterValue = sourceId,
                                .keepGrades = pair.keepGrades, .filterOn = linked},
                               source);
            step = 7;
            Recordset result = compare::GetCompareData(source, target, pair.sourceCaption, pair.targetCaption,
                                                       compareType, carton ? compare::kCartonMode : 0);
            if (carton && result.recordCount() > 0) {
                step = 8;
                compare::FillCartonMarks(result, rsGoods);
            }
            step = 9;
            const bool answer = compare::AnswerOrShow(result, pair.title, carton ? compare::frmCompare::kCartonBillType : 0);
            if (drops) dropAll();
            return answer;
        },
        drops ? std::function<void()>(dropAll) : std::function<void()>(), "SizeRowRunBillPair");
}

// A bill pair of the table with the source bill's head table and id column.
struct PairCase {
    const char* method;
    BillTables source;
};

const PairCase kPairs[] = {
    {"CompareBySortingAndWareOut", Kind("Sorting")},
    {"CompareByWareLoadOutAndWareLoadIn", Kind("Delivery")},
    {"CompareByPurchaseAndWareReceive", {"Purchase", "Purchase_ID", "PurchaseGoods", "PurchaseDetail", "PurchaseGoodsID"}},
    {"CompareByPurchaseAndWareReceiveTotal",
     {"Purchase", "Purchase_ID", "PurchaseGoods", "PurchaseDetail", "PurchaseGoodsID"}},
    {"CompareBySortingAndCarton", Kind("Sorting")},
    {"CompareByShopReturnAndWareShouReturn", Kind("DealeReturn")},
};

// Random goods lines from the sample company: codes in other case and with trailing blanks, goods
// with an unnamed slot (QL24K001) or one slot (YS24P001), a code and a colour no master data holds.
class RandomLines {
public:
    explicit RandomLines(std::mt19937& random) : random_(random) {}

    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    std::vector<Line> lines(int count, int large) {
        static const std::vector<std::string> goods{"YS24T001", "ys24t001 ", "YS24T002", "YS24J001", "QL24K001",
                                                    "YS24P001", "NOSUCH"};
        static const std::vector<std::string> colours{"01", "02", "04", "02 ", "99"};
        static const std::vector<Variant> grades{"", Variant::null(), "A", "a "};
        std::vector<Line> made;
        for (int i = 0; i < count; ++i) {
            Line line{goods[pick(7)], grades[pick(4)], colours[pick(5)], pick(4) == 0 ? "1" : "0", {}, "M" + std::to_string(pick(3))};
            const int slots = 1 + pick(10);
            for (int k = 0; k < slots; ++k) {
                const int kind = pick(5);
                line.sizes.push_back(kind == 0 ? Variant::null() : kind == 1 ? Variant(std::int32_t{0})
                                                                              : Variant(std::int32_t{pick(9) - 2}));
            }
            if (large > 0) line.sizes[0] = Variant(std::int32_t{large});
            made.push_back(std::move(line));
        }
        return made;
    }

private:
    std::mt19937& random_;
};

class TotalsCompareTest : public CompareTest {
protected:
    struct Outcome {
        bool answer = false;
        std::vector<ui::WindowRecord> windows;
        std::vector<std::string> messages;
        std::size_t scratchTables = 0;
    };

    template <class Run>
    Outcome OutcomeOf(Run&& run) {
        presenter_ = std::make_shared<ui::HeadlessPresenter>();
        frame::SetPresenter(presenter_);
        Outcome outcome;
        outcome.answer = run();
        outcome.windows = presenter_->shownWindows();
        for (const auto& message : presenter_->messages()) {
            outcome.messages.push_back(std::regex_replace(message.box.text, std::regex("##[A-Za-z0-9_]+"), "##"));
        }
        outcome.scratchTables = ScratchTables().size();
        for (const std::string& table : ScratchTables()) frame::DropTable(table);
        return outcome;
    }

    // A window's rows as they must agree. Where two bills spell one code differently (other case,
    // trailing blanks), the row shows one of the spellings; on SQLite both ways show the same one,
    // while PostgreSQL shows whichever row its plan for the statement meets first, so there the
    // codes are compared without case and trailing blanks.
    std::vector<std::vector<std::string>> Comparable(const ui::WindowRecord& window) {
        std::vector<std::vector<std::string>> rows = window.rows;
        if (!GetParam().server) return rows;
        for (auto& row : rows) {
            for (std::size_t i = 0; i < row.size() && i < window.columns.size(); ++i) {
                const std::string& column = window.columns[i];
                if (column != "货号" && column != "等级" && column != "颜色编号" && column != "内长") continue;
                std::string& code = row[i];
                code.erase(code.find_last_not_of(' ') + 1);
                for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        return rows;
    }

    // `halfMade`: the size-row tables the size-row conversion left behind when it failed.
    void ExpectSame(const Outcome& totals, const Outcome& sizeRows, std::size_t halfMade = 0) {
        EXPECT_EQ(totals.answer, sizeRows.answer);
        EXPECT_EQ(totals.messages, sizeRows.messages);
        EXPECT_EQ(totals.scratchTables + halfMade, sizeRows.scratchTables);
        ASSERT_EQ(totals.windows.size(), sizeRows.windows.size());
        for (std::size_t i = 0; i < totals.windows.size(); ++i) {
            const ui::WindowRecord &a = totals.windows[i], &b = sizeRows.windows[i];
            EXPECT_EQ(a.caption, b.caption);
            EXPECT_EQ(a.columns, b.columns);
            EXPECT_EQ(a.widths, b.widths);
            EXPECT_EQ(Comparable(a), Comparable(b));
            EXPECT_EQ(a.styles.size(), b.styles.size());
        }
    }

    // Saves the source bill `sourceId`, two saved bills that follow it, the saved copy of the edited
    // bill and one that follows another source; posted and unposted returns of a purchase.
    void SaveRandomBills(const PairCase& c, const BillPair& pair, RandomLines& random, const std::string& sourceId,
                         const std::string& targetId, int large) {
        const bool linked = !pair.linkField.empty();
        const BillTables target = Kind(std::string(pair.targetHead));
        const std::string link = linked ? std::string(pair.linkField) : "Memo";
        const std::map<std::string, std::string> follows{{link, frame::Quoted(sourceId)}};
        SaveBill(c.source, sourceId, {}, random.lines(1 + random.pick(8), large == 1 ? 1000000 : 0));
        SaveBill(target, targetId + "a", follows, random.lines(random.pick(6), large == 2 ? 1000000 : 0));
        SaveBill(target, targetId + "b", follows, random.lines(random.pick(6), 0));
        SaveBill(target, targetId, follows, random.lines(3, 0));
        SaveBill(target, targetId + "c", {{link, "'other'"}}, random.lines(2, 0));
        if (pair.addition == PairAddition::PurchaseReturns) {
            SaveBill(Kind("PuReturn"), sourceId + "r", {{"Purchase_ID", frame::Quoted(sourceId)}, {"Posted", "1"}},
                     random.lines(random.pick(4) + (large == 3 ? 1 : 0), large == 3 ? 1000000 : 0));
            SaveBill(Kind("PuReturn"), sourceId + "u", {{"Purchase_ID", frame::Quoted(sourceId)}, {"Posted", "0"}},
                     random.lines(2, 0));
        }
    }
};

TEST_P(TotalsCompareTest, RandomBillsShowWhatTheSizeRowComparisonShowed) {
    std::mt19937 seed(2112);
    RandomLines random(seed);
    for (int n = 0; n < 36; ++n) {
        const PairCase& c = kPairs[n % std::size(kPairs)];
        const BillPair& pair = compare::BillPairNamed(c.method);
        const int compareType = 1 + random.pick(4);
        const std::string sourceId = "S" + std::to_string(n), targetId = "T" + std::to_string(n);
        SCOPED_TRACE(std::string(c.method) + " case " + std::to_string(n) + " compare type " + std::to_string(compareType));
        SaveRandomBills(c, pair, random, sourceId, targetId, 0);
        const HostBill host(std::string(pair.targetHead) + "GoodsID", targetId, random.lines(random.pick(9), 0));
        const std::string effectiveSource = pair.linkField.empty() ? "" : sourceId;

        const Outcome totals = OutcomeOf([&] {
            return compare::RunBillPair(c.method, host.rsGoods, host.rsDetail, effectiveSource, targetId,
                                        static_cast<CompareTypeEnum>(compareType));
        });
        const int effectiveType = pair.compareType == compare::kClassCompareType ? compareType : pair.compareType;
        const Outcome sizeRows = OutcomeOf([&] {
            return SizeRowRunBillPair(pair, host.rsGoods, host.rsDetail, effectiveSource, targetId, effectiveType);
        });
        ExpectSame(totals, sizeRows);
        EXPECT_TRUE(totals.messages.empty()) << totals.messages.front();
    }
}

TEST_P(TotalsCompareTest, QuantitiesTooLargeForASizeRowFailWithTheSameMessage) {
    std::mt19937 seed(8115);
    RandomLines random(seed);
    // 1: the source bill; 2: a saved bill (counted when the host holds its goods); 3: a posted
    // return; 4: the host.
    for (int large = 1; large <= 4; ++large) {
        const PairCase& c = kPairs[2];
        const BillPair& pair = compare::BillPairNamed(c.method);
        const std::string sourceId = "L" + std::to_string(large), targetId = "M" + std::to_string(large);
        SCOPED_TRACE("too large in place " + std::to_string(large));
        SaveRandomBills(c, pair, random, sourceId, targetId, large);
        const HostBill host("PuReceiptGoodsID", targetId, random.lines(3, large == 4 ? 1000000 : 0));
        const Outcome totals = OutcomeOf([&] {
            return compare::RunBillPair(c.method, host.rsGoods, host.rsDetail, sourceId, targetId, CompareTypeEnum::NotEqual);
        });
        const Outcome sizeRows = OutcomeOf(
            [&] { return SizeRowRunBillPair(pair, host.rsGoods, host.rsDetail, sourceId, targetId, 1); });
        ExpectSame(totals, sizeRows, sizeRows.messages.size());
        if (large == 2) continue;
        ASSERT_EQ(totals.messages.size(), 1u);
        EXPECT_NE(totals.messages[0].find("错误编号:8115"), std::string::npos) << totals.messages[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TotalsCompareTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
