// The receipt tolerance checks on every engine: the allowance rule with the purchase, earlier
// receipts and returns that count and those that do not, both groupings, the report's columns and
// the caption, the overflow of a percentage beyond NUMERIC(5,2), and what the check leaves behind
// (scratch tables, the host's record sets).
#include <gtest/gtest.h>

#include "frame/shared_state.hpp"
#include "rules/rules_fixture.hpp"

namespace vamrules::testing {
namespace {

constexpr const char* kPurchase = "CGT0000001";
constexpr const char* kReceipt = "SHT0000001";
constexpr const char* kCaption = "采购收货数(含采购退货)允许超出采购数";
const Variant N = Variant::null();

// Quantities in size slot 2 (M) of YS24T001 in black ('01').
Line BlackM(int quantity) { return {"YS24T001", "01", {N, quantity}}; }

class ToleranceTest : public RulesTest {
protected:
    bool Check(const HostReceipt& receipt, float percent, bool byGoodsNo = false, bool show = true) {
        Recordset goods = receipt.rsGoods, detail = receipt.rsDetail;
        return byGoodsNo ? rules.CompareWareReceiveAndPurchaseOfPercentByGoods_No(kPurchase, kReceipt, goods, detail,
                                                                                 percent, show)
                         : rules.CompareWareReceiveAndPurchaseOfPercent(kPurchase, kReceipt, goods, detail, percent, show);
    }
};

TEST_P(ToleranceTest, BlankPurchaseIdAnswersTrueWithoutRunningAnything) {
    frame::SetSharedConnection(nullptr);  // any statement would fail and be reported
    HostReceipt receipt(kReceipt, {BlackM(500)});
    for (const char* blank : {"", "   "}) {
        EXPECT_TRUE(rules.CompareWareReceiveAndPurchaseOfPercent(blank, kReceipt, receipt.rsGoods, receipt.rsDetail, 5));
        EXPECT_TRUE(rules.CompareWareReceiveAndPurchaseOfPercentByGoods_No(blank, kReceipt, receipt.rsGoods,
                                                                           receipt.rsDetail));
    }
    EXPECT_TRUE(presenter->messages().empty());
    EXPECT_TRUE(presenter->shownWindows().empty());
}

// Received = earlier posted receipts of Type 1 − posted returns + the host's receipt; the limit is
// the posted purchase × (1 + percent / 100).
TEST_P(ToleranceTest, ReceiptsWithinAndBeyondTheAllowance) {
    SavePurchase(kPurchase, {BlackM(100)});
    struct Case {
        int received;
        float percent;
        bool within;
    } cases[] = {{105, 5, true}, {106, 5, false}, {100, 0, true}, {101, 0, false}, {110, 10, true}, {111, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.received) + " at " + std::to_string(c.percent) + "%");
        EXPECT_EQ(Check(HostReceipt(kReceipt, {BlackM(c.received)}), c.percent), c.within) << Messages();
    }
    EXPECT_TRUE(presenter->messages().empty()) << Messages();
    EXPECT_TRUE(ScratchTables().empty()) << "every table is dropped after an answer";
}

TEST_P(ToleranceTest, ReportListsTheGroupBeyondTheAllowance) {
    SavePurchase(kPurchase, {BlackM(100)});
    EXPECT_FALSE(Check(HostReceipt(kReceipt, {BlackM(106)}), 5));
    const auto rows = WindowRows();
    ASSERT_EQ(rows.size(), 1u);
    const std::map<std::string, std::string> expected{
        {"货号", "YS24T001"}, {"货品名称", "圆领短袖T恤"}, {"颜色编号", "01"}, {"颜色说明", "黑色"},
        {"内长", "0"},        {"尺码", "M"},            {"采购数", "100"},  {"累计收货数", ""},
        {"当前收货数", "106"}, {"超出数", "6"},          {"超出百分比", "6%"}};  // 0.06 through "###.##%"
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(WindowCaption(), std::string(kCaption) + "5%");
    EXPECT_EQ(presenter->shownWindows()[0].name, "frmCompareOfPercent");
}

TEST_P(ToleranceTest, OmittedPercentAllowsNothingAndCaptionEndsInZero) {
    SavePurchase(kPurchase, {BlackM(100)});
    HostReceipt receipt(kReceipt, {BlackM(101)});
    EXPECT_FALSE(rules.CompareWareReceiveAndPurchaseOfPercent(kPurchase, kReceipt, receipt.rsGoods, receipt.rsDetail));
    EXPECT_EQ(WindowCaption(), std::string(kCaption) + "0%");
}

TEST_P(ToleranceTest, EarlierReceiptsLessReturnsCountAndOnlyPostedTypeOneBills) {
    SavePurchase(kPurchase, {BlackM(100)});
    Save("PuReceipt", "SHT0000002", {{"Purchase_ID", "'CGT0000001'"}, {"Type", "1"}, {"Posted", "1"}}, {BlackM(60)});
    Save("PuReturn", "THT0000001", {{"Purchase_ID", "'CGT0000001'"}, {"Posted", "1"}}, {BlackM(20)});
    // None of these count: a receipt of another type, an unposted receipt and an unposted return,
    // a posted receipt of another purchase, and the saved copy of the receipt being checked.
    Save("PuReceipt", "SHT0000003", {{"Purchase_ID", "'CGT0000001'"}, {"Type", "2"}, {"Posted", "1"}}, {BlackM(70)});
    Save("PuReceipt", "SHT0000004", {{"Purchase_ID", "'CGT0000001'"}, {"Type", "1"}, {"Posted", "0"}}, {BlackM(70)});
    Save("PuReturn", "THT0000002", {{"Purchase_ID", "'CGT0000001'"}, {"Posted", "0"}}, {BlackM(50)});
    Save("PuReceipt", "SHT0000005", {{"Purchase_ID", "'CG00000001'"}, {"Type", "1"}, {"Posted", "1"}}, {BlackM(70)});
    Save("PuReceipt", kReceipt, {{"Purchase_ID", "'CGT0000001'"}, {"Type", "1"}, {"Posted", "1"}}, {BlackM(60)});

    EXPECT_TRUE(Check(HostReceipt(kReceipt, {BlackM(60)}), 0)) << "60 - 20 + 60 = 100";
    EXPECT_FALSE(Check(HostReceipt(kReceipt, {BlackM(61)}), 0));
    const auto rows = WindowRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("累计收货数"), "40");
    EXPECT_EQ(rows[0].at("当前收货数"), "61");
    EXPECT_EQ(rows[0].at("超出数"), "1");
}

TEST_P(ToleranceTest, GoodsThePurchaseLacksAreAlwaysReportedWithoutPercentage) {
    SavePurchase(kPurchase, {BlackM(100)});
    EXPECT_FALSE(Check(HostReceipt(kReceipt, {BlackM(100), {"QL24W001", "04", {3}}}), 50));
    const auto rows = WindowRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("货号"), "QL24W001");
    EXPECT_EQ(rows[0].at("尺码"), "S");
    EXPECT_EQ(rows[0].at("采购数"), "");
    EXPECT_EQ(rows[0].at("超出数"), "3");
    EXPECT_EQ(rows[0].at("超出百分比"), "");
}

TEST_P(ToleranceTest, UnpostedPurchaseContributesNothing) {
    Save("Purchase", kPurchase, {{"Posted", "0"}}, {BlackM(100)});
    EXPECT_FALSE(Check(HostReceipt(kReceipt, {BlackM(1), {"YS24T001", "02", {2}}}), 100));
    EXPECT_EQ(WindowRows().size(), 2u);
}

TEST_P(ToleranceTest, ZeroQuantityRowsAreNotCompared) {
    SavePurchase(kPurchase, {BlackM(100)});
    // A line of goods the purchase lacks, all 0 or Null: it adds nothing and is not reported.
    EXPECT_TRUE(Check(HostReceipt(kReceipt, {BlackM(100), {"QL24W001", "04", {0, N, 0}}}), 0)) << Messages();
    EXPECT_TRUE(Check(HostReceipt(kReceipt, {{"QL24W001", "04", {0, N, 0}}}), 0, true)) << Messages();
}

TEST_P(ToleranceTest, ByGoodsNumberAddsColoursBeforeTheAllowance) {
    SavePurchase(kPurchase, {BlackM(50), {"YS24T001", "02", {N, 50}}});
    const HostReceipt receipt(kReceipt, {BlackM(100)});
    EXPECT_TRUE(Check(receipt, 0, true)) << Messages();
    EXPECT_FALSE(Check(receipt, 0));
    auto rows = WindowRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("颜色编号"), "01");
    EXPECT_EQ(rows[0].at("超出百分比"), "100%");

    presenter = std::make_shared<ui::HeadlessPresenter>();
    frame::SetPresenter(presenter);
    EXPECT_FALSE(Check(HostReceipt(kReceipt, {BlackM(101)}), 0, true));
    rows = WindowRows();
    ASSERT_EQ(rows.size(), 1u);
    const std::map<std::string, std::string> expected{{"货号", "YS24T001"}, {"货品名称", "圆领短袖T恤"}, {"采购数", "100"},
                                                      {"累计收货数", ""},     {"当前收货数", "101"},         {"超出数", "1"},
                                                      {"超出百分比", "1%"}};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(WindowCaption(), std::string(kCaption) + "0%(按货号)");
}

TEST_P(ToleranceTest, WithoutDialogAnswersFalseAndShowsNothing) {
    SavePurchase(kPurchase, {BlackM(100)});
    EXPECT_FALSE(Check(HostReceipt(kReceipt, {BlackM(106)}), 5, false, false));
    EXPECT_FALSE(Check(HostReceipt(kReceipt, {BlackM(106)}), 5, true, false));
    EXPECT_TRUE(presenter->shownWindows().empty());
    EXPECT_TRUE(presenter->messages().empty()) << Messages();
}

// 2000 received against 1 is 199900%: the percentage cannot be held in NUMERIC(5,2), the engine
// refuses it and the check reports a failure instead of a wrong number. Its tables stay behind.
TEST_P(ToleranceTest, PercentageBeyondItsColumnIsAFailure) {
    SavePurchase(kPurchase, {{"YS24T001", "01", {1}}});
    EXPECT_FALSE(Check(HostReceipt(kReceipt, {{"YS24T001", "01", {2000}}}), 5));
    EXPECT_TRUE(presenter->shownWindows().empty());
    ASSERT_EQ(presenter->messages().size(), 1u);
    const ui::MessageBox& box = presenter->messages()[0].box;
    EXPECT_EQ(box.title, "错误");
    EXPECT_EQ(box.text.rfind("计算采购收货超过采购数百分比判断失败,请重试!\r\n\r\n错误源:", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("错误行号:12"), std::string::npos) << box.text;
    EXPECT_EQ(ScratchTables().size(), 5u);
}

TEST_P(ToleranceTest, HostRecordSetsEndOnFirstRowsWithTheirFilter) {
    SavePurchase(kPurchase, {BlackM(100), {"YS24T001", "02", {N, 10}}});
    HostReceipt receipt(kReceipt, {BlackM(50), {"YS24T001", "02", {N, 10}}, BlackM(80)});
    // Every detail row counts, whatever the host's filter on rsDetail: 50 + 80 black is beyond 100.
    receipt.rsDetail.setFilter("ColorID = '02'");
    receipt.rsDetail.moveLast();
    receipt.rsGoods.moveLast();
    EXPECT_FALSE(rules.CompareWareReceiveAndPurchaseOfPercent(kPurchase, kReceipt, receipt.rsGoods, receipt.rsDetail,
                                                              0, false));
    EXPECT_EQ(receipt.rsDetail.filter(), "ColorID = '02'");
    EXPECT_EQ(receipt.rsDetail.absolutePosition(), 1);
    EXPECT_EQ(receipt.rsGoods.absolutePosition(), 1);

    // Only the goods rows the host's filter on rsGoods shows are read: 50 black is within.
    receipt.rsGoods.setFilter("PuReceiptGoodsID = 'SHT000000110001'");
    EXPECT_TRUE(rules.CompareWareReceiveAndPurchaseOfPercent(kPurchase, kReceipt, receipt.rsGoods, receipt.rsDetail));
    EXPECT_TRUE(presenter->messages().empty()) << Messages();
}

TEST_P(ToleranceTest, QuotesInIdsAndValuesStayData) {
    SavePurchase(kPurchase, {BlackM(100)});
    HostReceipt receipt("SH'1", {{"YS24T001", "0'1", {N, 5}}});
    EXPECT_FALSE(rules.CompareWareReceiveAndPurchaseOfPercent("CG'1", "SH'1", receipt.rsGoods, receipt.rsDetail));
    const auto rows = WindowRows();
    ASSERT_EQ(rows.size(), 1u) << Messages();
    EXPECT_EQ(rows[0].at("颜色编号"), "0'1");
    EXPECT_EQ(rows[0].at("采购数"), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, ToleranceTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
