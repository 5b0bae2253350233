// The bill-pair comparisons on every engine: agreement, the compare types, size slots without a
// name, the saved copy of the edited bill, Null and empty grades, purchase returns, the total
// check over all purchases, carton marks and highlighting, the Variant answer, the scratch tables
// the dropping methods leave behind (none), the renotice link and failures.
#include <gtest/gtest.h>

#include <set>

#include "compare/compare_fixture.hpp"
#include "vamrules/error.hpp"

namespace vamrules::testing {
namespace {

using ShownRows = std::vector<std::map<std::string, std::string>>;
const std::string kShirt = "YS24T001";  // sizes S, M, L, XL, XXL; colours 01 and 02; length 0
const std::string kTee = "YS24T002";    // in no purchase of the sample; colours 02 and 04
const std::string kKids = "QL24K001";   // sizes 110, (no name), 130, 140; colour 04

// Size name → "差异数" of the rows shown.
std::map<std::string, std::string> DifferencesBySize(const ShownRows& rows) {
    std::map<std::string, std::string> bySize;
    for (const auto& row : rows) bySize[row.at("尺码")] = row.at("差异数");
    return bySize;
}

class BillPairTest : public CompareTest {};

TEST_P(BillPairTest, AgreeingBillsAnswerTrueWithoutAWindow) {
    SaveSortingWithDeliveries();
    HostBill delivery("DeliveryGoodsID", "XD1", {{kShirt, Variant::null(), "01", "0", {3, 3, 2}}});
    EXPECT_TRUE(compare.CompareBySortingAndWareOut(delivery.rsGoods, delivery.rsDetail, "XS1", "XD1")) << Messages();
    EXPECT_TRUE(presenter().shownWindows().empty());
    EXPECT_TRUE(presenter().messages().empty());
    EXPECT_EQ(db->commandTimeout(), 10000) << "the comparison statement raises the time-out for good";
}

TEST_P(BillPairTest, TheCompareTypeSelectsTheDifferencesShown) {
    // Target: XD2 (S 2) + the host (S 1, M 4, L 2) = S 3, M 4, L 2 against S 5, M 3, L 2.
    const struct {
        CompareTypeEnum type;
        std::map<std::string, std::string> shown;
    } cases[] = {
        {CompareTypeEnum::NotEqual, {{"S", "2"}, {"M", "-1"}}},
        {CompareTypeEnum::Less, {{"M", "-1"}}},
        {CompareTypeEnum::More, {{"S", "2"}}},
        {static_cast<CompareTypeEnum>(4), {{"S", "2"}, {"M", "-1"}, {"L", "0"}}},
    };
    SaveSortingWithDeliveries();
    HostBill delivery("DeliveryGoodsID", "XD1", {{kShirt, "", "01", "0", {1, 4, 2}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        presenter_ = std::make_shared<ui::HeadlessPresenter>();
        frame::SetPresenter(presenter_);
        compare.CompareType(c.type);
        EXPECT_FALSE(compare.CompareBySortingAndWareOut(delivery.rsGoods, delivery.rsDetail, "XS1", "XD1"));
        EXPECT_EQ(DifferencesBySize(WindowRows()), c.shown);
    }
    const ui::WindowRecord& window = Window();
    EXPECT_EQ(window.caption, "配货单与出货单的差异");
    EXPECT_EQ(window.columns, (std::vector<std::string>{"货号", "货品名称", "等级", "颜色编号", "颜色说明", "内长", "尺码",
                                                        "配货数", "出货数", "差异数"}));
    EXPECT_EQ(WindowRows().front().at("货品名称"), "圆领短袖T恤");
    EXPECT_EQ(WindowRows().front().at("颜色说明"), "黑色");
}

TEST_P(BillPairTest, OrderAgainstDeliveryIgnoresTheClassCompareType) {
    SaveBill(BillTables{"Orders", "OrderID", "OrderGoods", "OrderDetail", "OrderGoodsID"}, "XO1", {},
             {{kShirt, "", "01", "0", {5, 3}}});
    HostBill delivery("DeliveryGoodsID", "XD1", {{kShirt, "", "01", "0", {1, 4}}});
    compare.CompareType(CompareTypeEnum::More);
    EXPECT_FALSE(compare.CompareByOrderAndWareOut(delivery.rsGoods, delivery.rsDetail, "XO1", "XD1"));
    EXPECT_EQ(DifferencesBySize(WindowRows()), (std::map<std::string, std::string>{{"M", "-1"}}));
}

TEST_P(BillPairTest, ASizeSlotWithoutANameTakesNoPart) {
    SaveBill(Kind("Sorting"), "XS1", {}, {{kKids, "", "04", "0", {1, 5, 1}}});
    HostBill delivery("DeliveryGoodsID", "XD1", {{kKids, "", "04", "0", {1, 0, 1}}});
    EXPECT_TRUE(compare.CompareBySortingAndWareOut(delivery.rsGoods, delivery.rsDetail, "XS1", "XD1")) << Messages();
}

TEST_P(BillPairTest, NullAndEmptyGradesMeetWhileOtherGradesStayApart) {
    SaveBill(Kind("Delivery"), "XC1", {}, {{kShirt, "", "01", "0", {2}}});
    HostBill same("PuReceiptGoodsID", "XR1", {{kShirt, Variant::null(), "01", "0", {2}}});
    EXPECT_TRUE(compare.CompareByWareLoadOutAndWareLoadIn(same.rsGoods, same.rsDetail, "XC1", "XR1")) << Messages();

    HostBill graded("PuReceiptGoodsID", "XR1", {{kShirt, "B", "01", "0", {2}}});
    EXPECT_FALSE(compare.CompareByWareLoadOutAndWareLoadIn(graded.rsGoods, graded.rsDetail, "XC1", "XR1"));
    std::map<std::string, std::string> byGrade;
    for (const auto& row : WindowRows()) byGrade[row.at("等级")] = row.at("差异数");
    EXPECT_EQ(byGrade, (std::map<std::string, std::string>{{"", "2"}, {"B", "-2"}}));
}

TEST_P(BillPairTest, PostedPurchaseReturnsMakeTheReceivedSideNet) {
    SaveBill(BillTables{"Purchase", "Purchase_ID", "PurchaseGoods", "PurchaseDetail", "PurchaseGoodsID"}, "XG1",
             {{"Posted", "1"}}, {{kShirt, "", "01", "0", {8}}});
    SaveBill(Kind("PuReceipt"), "XR2", {{"Purchase_ID", "'XG1'"}}, {{kShirt, "", "01", "0", {4}}});
    SaveBill(Kind("PuReturn"), "XT1", {{"Purchase_ID", "'XG1'"}, {"Posted", "1"}}, {{kShirt, "", "01", "0", {2}}});
    SaveBill(Kind("PuReturn"), "XT2", {{"Purchase_ID", "'XG1'"}, {"Posted", "0"}}, {{kShirt, "", "01", "0", {1}}});
    HostBill receipt("PuReceiptGoodsID", "XR1", {{kShirt, "", "01", "0", {6}}});
    EXPECT_TRUE(compare.CompareByPurchaseAndWareReceive(receipt.rsGoods, receipt.rsDetail, "XG1", "XR1")) << Messages();
    EXPECT_EQ(ScratchTables().size(), 3u) << "bill rows and both totals stay; the returns table is dropped at once";
}

TEST_P(BillPairTest, TheTotalCheckListsReceivedGoodsThatNoPurchaseHolds) {
    HostBill receipt("PuReceiptGoodsID", "XR1", {{kTee, "", "02", "0", {0, 3}}});
    EXPECT_FALSE(compare.CompareByPurchaseAndWareReceiveTotal(receipt.rsGoods, receipt.rsDetail, "XR1"));
    const ShownRows rows = WindowRows();
    ASSERT_EQ(rows.size(), 1u) << "goods the purchases hold beyond the receipt are no excess";
    EXPECT_EQ(rows[0].at("货号"), kTee);
    EXPECT_EQ(rows[0].at("采购数"), "0");
    EXPECT_EQ(rows[0].at("差异数"), "-3");
    EXPECT_EQ(Window().caption, "总收货数不能大于总采购数");
}

TEST_P(BillPairTest, CartonMarksFillEveryRowOfTheirGoodsAndUnsortedGoodsAreHighlighted) {
    SaveBill(Kind("Sorting"), "XS1", {}, {{kShirt, "", "01", "0", {2}}});
    HostBill carton("CartonGoodsID", "XK1",
                    {{kShirt, "", "01", "0", {1}, "A"}, {kShirt, "", "01", "0", {1}, " B "}, {kShirt, "", "01", "0", {1}, "A"},
                     {kTee, "", "02", "0", {0, 1}}});
    EXPECT_FALSE(compare.CompareBySortingAndCarton(carton.rsGoods, carton.rsDetail, "XS1", "XK1"));
    const ShownRows rows = WindowRows();
    ASSERT_EQ(rows.size(), 2u) << Messages();
    std::set<int> highlighted;
    for (const auto& cell : Window().styles) highlighted.insert(cell.row);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool shirt = rows[i].at("货号") == kShirt;
        EXPECT_EQ(rows[i].at("箱号"), shirt ? "A,B,A" : "");
        EXPECT_EQ(rows[i].at("差异数"), "-1");
        EXPECT_EQ(highlighted.count(static_cast<int>(i) + 1), shirt ? 0u : 1u) << "packed but not in the sorting bill";
    }
}

TEST_P(BillPairTest, ApplyOutAgainstApplyAnswersEmptyAfterShowingAndDropsItsTables) {
    SaveBill(BillTables{"Apply", "ApplyID", "ApplyGoods", "ApplyDetail", "ApplyGoodsID"}, "XA1", {},
             {{kShirt, "B", "01", "0", {2}}});
    HostBill agreeing("ApplyOutGoodsID", "XB1", {{kShirt, "", "01", "0", {2}}});
    EXPECT_EQ(compare.CompareByApplyOutAndApply(agreeing.rsGoods, agreeing.rsDetail, "XB1", "XA1"), Variant(true))
        << "the application's grades are not kept";
    HostBill differing("ApplyOutGoodsID", "XB1", {{kShirt, "", "01", "0", {3}}});
    EXPECT_TRUE(compare.CompareByApplyOutAndApply(differing.rsGoods, differing.rsDetail, "XB1", "XA1").isEmpty());
    EXPECT_EQ(Window().caption, "申请单与调出通知单的差异");
    EXPECT_TRUE(ScratchTables().empty());
}

TEST_P(BillPairTest, ShopReturnAgainstReturnReceiptLeavesNoScratchTable) {
    SaveBill(Kind("DealeReturn"), "XE1", {}, {{kShirt, "", "01", "0", {2}}});
    for (const int received : {2, 1}) {
        HostBill receipt("PuReceiptGoodsID", "XR1", {{kShirt, "", "01", "0", {received}}});
        EXPECT_EQ(compare.CompareByShopReturnAndWareShouReturn(receipt.rsGoods, receipt.rsDetail, "XE1", "XR1"),
                  received == 2);
        EXPECT_TRUE(ScratchTables().empty()) << received;
    }
}

TEST_P(BillPairTest, AReturnNoticeIsFoundThroughTheReceiptsDealeReturnId) {
    SaveBill(Kind("Renotice"), "XN1", {}, {{kShirt, "", "01", "0", {3}}});
    SaveBill(Kind("PuReceipt"), "XR2", {{"Type", "3"}, {"DealeReturnID", "'XN1'"}}, {{kShirt, "", "01", "0", {2}}});
    HostBill receipt("PuReceiptGoodsID", "XR1", {{kShirt, "", "01", "0", {1}}});
    EXPECT_TRUE(compare.CompareByRenoticeAndWareShouReturn(receipt.rsGoods, receipt.rsDetail, "XN1", "XR1")) << Messages();
}

TEST_P(BillPairTest, AFailureIsShownAndLeavesTheHostsRecordSetsAsTheyWere) {
    HostBill receipt("PuReceiptGoodsID", "XR1", {{kShirt, "", "01", "0", {"two"}}, {kShirt, "", "02", "0", {1}}});
    receipt.rsGoods.moveLast();
    receipt.rsDetail.setFilter("ColorID = '02'");
    EXPECT_FALSE(compare.CompareByArrivalAndWareReceive(receipt.rsGoods, receipt.rsDetail, "X'1", "XR1"));
    ASSERT_EQ(presenter().messages().size(), 1u);
    const ui::MessageBox& box = presenter().messages()[0].box;
    EXPECT_EQ(box.title, "错误");
    EXPECT_TRUE(box.text.starts_with("计算到货通知数与收货数差异失败,请重试!")) << box.text;
    EXPECT_NE(box.text.find("InsertIntoTable["), std::string::npos) << box.text;
    EXPECT_EQ(receipt.rsGoods.absolutePosition(), 2);
    EXPECT_EQ(receipt.rsDetail.filter(), "ColorID = '02'");

    const Error error = errorOf([&] { compare.CompareByApplyOutAndApply(receipt.rsGoods, receipt.rsDetail, "XB1", "XA1"); });
    EXPECT_NE(error.source().find("InsertIntoTable["), std::string::npos);
    EXPECT_NE(error.source().find(" --> CompareByApplyOutAndApply["), std::string::npos) << error.source();
}

INSTANTIATE_TEST_SUITE_P(Engines, BillPairTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
