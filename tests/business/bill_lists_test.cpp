// The three bill lists on every engine: what each lists, the red lowest-price bill, the discount
// of returned lines, the colour filter, quoting, failures, and the window's own behaviour (Esc,
// export, layout and position kept per caption).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "bill_list_fixture.hpp"
#include "frame/ini_file.hpp"
#include "frame/shared_state.hpp"
#include "grid/xlsx_reader.hpp"
#include "vamrules/decimal.hpp"

namespace vamrules::testing {
namespace {

using Lines = std::multiset<std::string>;
using Texts = std::vector<std::string>;

const std::string kWareOutCaption = "出货单单据列表";
const std::string kByColorCaption = "出货单单据列表(到颜色)";
const std::string kShopReturnCaption = "店铺退货单单据列表";

// Each member with the arguments of a customer and goods that have no bills at all.
struct ListCall {
    std::string name;
    std::string caption;
    std::function<void(Business&, const std::string& customer, const std::string& goods)> show;
};

const std::vector<ListCall>& ListCalls() {
    static const std::vector<ListCall> calls{
        {"frmWareOutBill", kWareOutCaption, [](Business& b, const std::string& c, const std::string& g) { b.ShowWareOutBill(c, g); }},
        {"frmWareOutBillByColor", kByColorCaption,
         [](Business& b, const std::string& c, const std::string& g) { b.ShowWareOutBillByColor(c, g, "01"); }},
        {"frmShopReturnBill", kShopReturnCaption,
         [](Business& b, const std::string& c, const std::string& g) { b.ShowShopReturnBill(c, g); }},
    };
    return calls;
}

TEST_P(BillListTest, DeliveryListShowsTheSampleBillsWithTheCheaperOneInRed) {
    business.ShowWareOutBill("K001", "YS24T001");
    const ui::WindowRecord& window = shown(0);
    EXPECT_EQ(window.name, "frmWareOutBill");
    EXPECT_EQ(window.caption, kWareOutCaption);
    EXPECT_EQ(window.columns, (Texts{"出货单", "出货日期", "手工单号", "出货方式", "数量", "折扣", "结算价"}));
    EXPECT_EQ(ColumnOf(window, "出货单"), (Texts{"CH00000001", "CH00000002"}));
    EXPECT_EQ(ColumnOf(window, "数量"), (Texts{"29", "10"}));
    EXPECT_EQ(ColumnOf(window, "结算价"), (Texts{"¥59.40", "¥54.45"})) << "currency format";
    EXPECT_EQ(RedLines(window), (Lines{"CH00000002"}));
}

TEST_P(BillListTest, EveryLineOfTheLowestPriceBillIsRedInBothDeliveryLists) {
    addDelivery({.id = "CH00000003", .customerId = "K001", .goodsNo = "YS24T001", .price = "50",
                 .colours = {{"01", 2}, {"02", 3}}});
    addDelivery({.id = "CH00000004", .customerId = "K001", .goodsNo = "YS24T001", .price = "40", .colours = {{"01"}},
                 .posted = 0});
    addDelivery({.id = "CH00000005", .customerId = "K001", .goodsNo = "YS24T001", .price = "30", .colours = {{"01"}},
                 .type = 3});
    addDelivery({.id = "CH00000006", .customerId = "K001", .goodsNo = "YS24T001", .price = "NULL", .colours = {{"02"}}});

    business.ShowWareOutBill("K001", "YS24T001");
    EXPECT_EQ(ColumnOf(shown(0), "出货单"), (Texts{"CH00000001", "CH00000002", "CH00000003", "CH00000006"}))
        << "posted customer deliveries only";
    EXPECT_EQ(RedLines(shown(0)), (Lines{"CH00000003"})) << "a bill without a price is not the cheapest";

    business.ShowWareOutBillByColor("K001", "YS24T001", "02");
    const ui::WindowRecord& byColour = shown(1);
    EXPECT_EQ(byColour.name, "frmWareOutBillByColor");
    EXPECT_EQ(byColour.columns, (Texts{"出货单", "手工单号", "出货日期", "出货方式", "颜色编号", "颜色说明", "数量", "折扣", "结算价"}));
    EXPECT_EQ(ColumnOf(byColour, "出货单"), (Texts{"CH00000001", "CH00000002", "CH00000003", "CH00000003", "CH00000006"}));
    EXPECT_EQ(ColumnOf(byColour, "颜色编号"), (Texts{"01", "01", "01", "02", "02"})) << "every colour, whatever colour is passed";
    EXPECT_EQ(ColumnOf(byColour, "颜色说明"), (Texts{"黑色", "黑色", "黑色", "白色", "白色"}));
    EXPECT_EQ(ColumnOf(byColour, "数量"), (Texts{"29", "10", "2", "3", "1"})) << "the sizes of each colour line";
    EXPECT_EQ(RedLines(byColour), (Lines{"CH00000003", "CH00000003"}));
}

TEST_P(BillListTest, OfTwoBillsAtTheLowestPriceOnlyOneIsMarked) {
    for (const char* id : {"CH00000011", "CH00000012"}) {
        addDelivery({.id = id, .customerId = "K002", .goodsNo = "YS24T001", .price = "50", .colours = {{"01"}, {"02"}}});
    }
    addDelivery({.id = "CH00000013", .customerId = "K002", .goodsNo = "YS24T001", .price = "60", .colours = {{"01"}}});

    business.ShowWareOutBill("K002", "YS24T001");
    business.ShowWareOutBillByColor("K002", "YS24T001", "");
    const Lines perBill = RedLines(shown(0));
    ASSERT_EQ(perBill.size(), 1u);
    EXPECT_TRUE(perBill == Lines{"CH00000011"} || perBill == Lines{"CH00000012"});
    const Lines perColour = RedLines(shown(1));
    ASSERT_EQ(perColour.size(), 2u) << "both colour lines of the one marked bill";
    EXPECT_EQ(perColour.count(*perColour.begin()), 2u);
}

TEST_P(BillListTest, NoBillsShowTheHeaderAloneAndMarkNothing) {
    for (const ListCall& call : ListCalls()) {
        SCOPED_TRACE(call.name);
        const std::size_t index = presenter().shownWindows().size();
        call.show(business, "K002", "YS24T001");
        const ui::WindowRecord& window = shown(index);
        EXPECT_EQ(window.name, call.name);
        EXPECT_EQ(window.caption, call.caption);
        EXPECT_FALSE(window.columns.empty());
        EXPECT_TRUE(window.rows.empty());
        EXPECT_TRUE(window.styles.empty());
    }
}

TEST_P(BillListTest, ReturnedLinesShowTheirDiscountAndTheColourFilterTrimsBlanks) {
    addShopReturn({.id = "TD00000002", .customerId = "D001", .goodsNo = "YS24T002", .price = "0", .colours = {{"02", 2}},
                   .balancePrice = "40"});
    addShopReturn({.id = "TD00000003", .customerId = "D001", .goodsNo = "YS24T002", .price = "NULL", .colours = {{"02"}},
                   .balancePrice = "40"});
    addShopReturn({.id = "TD00000004", .customerId = "D001", .goodsNo = "YS24T002", .price = "100", .colours = {{"02"}},
                   .posted = 0});

    business.ShowShopReturnBill("D001", "YS24T002");
    const ui::WindowRecord all = shown(0);  // a copy: later showings grow the record
    EXPECT_EQ(all.columns, (Texts{"退货单", "手工单号", "退货日期", "颜色编号", "颜色说明", "数量", "折扣", "零售价", "结算价"}));
    EXPECT_EQ(ColumnOf(all, "退货单"), (Texts{"TD00000001", "TD00000001", "TD00000002", "TD00000003"})) << "posted returns only";
    EXPECT_EQ(ColumnOf(all, "颜色编号"), (Texts{"04", "04", "02", "02"}));
    EXPECT_EQ(ColumnOf(all, "数量"), (Texts{"1", "1", "2", "1"}));
    const Texts discounts = ColumnOf(all, "折扣");
    ASSERT_EQ(discounts.size(), 4u);
    EXPECT_EQ(Decimal::parse(discounts[0]), Decimal::parse("0.6")) << "settlement 65.40 over retail 109";
    EXPECT_EQ(Decimal::parse(discounts[1]), Decimal::parse("1")) << "no settlement price: the retail price over itself";
    EXPECT_EQ(Decimal::parse(discounts[2]), Decimal::parse("0")) << "retail price 0";
    EXPECT_EQ(Decimal::parse(discounts[3]), Decimal::parse("0")) << "no retail price";
    EXPECT_EQ(ColumnOf(all, "零售价"), (Texts{"¥109.00", "¥109.00", "¥0.00", ""}));
    EXPECT_EQ(ColumnOf(all, "结算价"), (Texts{"¥65.40", "", "¥40.00", "¥40.00"}));
    EXPECT_TRUE(all.styles.empty()) << "no lowest-price marking";

    business.ShowShopReturnBill("D001", "YS24T002", "   ");
    EXPECT_EQ(shown(1).rows, all.rows) << "a colour of blanks lists every colour";
    business.ShowShopReturnBill("D001", "YS24T002", " 02 ");
    EXPECT_EQ(ColumnOf(shown(2), "退货单"), (Texts{"TD00000002", "TD00000003"}));
}

TEST_P(BillListTest, ValuesWithQuotesAreSearchedForNotRun) {
    addDelivery({.id = "CH00000021", .customerId = "K''9", .goodsNo = "YS24T001", .price = "50", .colours = {{"01"}}});
    addShopReturn({.id = "TD00000021", .customerId = "K''9", .goodsNo = "YS24T001", .price = "99", .colours = {{"01"}}});

    business.ShowWareOutBill("K'9", "YS24T001");
    business.ShowWareOutBillByColor("K'9", "YS24T001", "");
    business.ShowShopReturnBill("K'9", "YS24T001", "01'");
    business.ShowShopReturnBill("K'9", "YS24T001' OR '1'='1");
    EXPECT_EQ(ColumnOf(shown(0), "出货单"), (Texts{"CH00000021"}));
    EXPECT_EQ(RedLines(shown(0)), (Lines{"CH00000021"}));
    EXPECT_EQ(ColumnOf(shown(1), "出货单"), (Texts{"CH00000021"}));
    EXPECT_TRUE(shown(2).rows.empty());
    EXPECT_TRUE(shown(3).rows.empty());
}

TEST_P(BillListTest, AFailingQueryEndsTheCallWithTheDatabasesErrorAndShowsNothing) {
    db().execute("DROP VIEW vGetWareOutGoodsPriceByBill");
    const Error error = errorOf([&] { business.ShowWareOutBill("K001", "YS24T001"); });
    EXPECT_THAT(error.description(), ::testing::ContainsRegex("(vGetWareOutGoodsPriceByBill|vgetwareoutgoodspricebybill)"))
        << "the engine names the missing view";
    EXPECT_TRUE(presenter().shownWindows().empty());
    EXPECT_FALSE(std::filesystem::exists(home() / "ZelRules.INI")) << "a window that never opened saves no position";
    EXPECT_TRUE(presenter().messages().empty());

    frame::SetSharedConnection(nullptr);
    EXPECT_EQ(errorOf([&] { business.ShowShopReturnBill("D001", "YS24T002"); }).number(), frame::kNoConnection);
}

TEST_P(BillListTest, EscClosesEachWindowWhichKeepsItsOwnLayoutAndPosition) {
    for (const ListCall& call : ListCalls()) {
        SCOPED_TRACE(call.name);
        presenter().loadScript({{"windows", nlohmann::json::parse(R"([[{"action": "resize", "width": 9000, "height": 7000},
                                                                        {"action": "esc"},
                                                                        {"action": "export"}]])")}});
        const std::size_t index = presenter().shownWindows().size();
        call.show(business, "K001", "YS24T001");
        EXPECT_TRUE(shown(index).exports.empty()) << "Esc closed the window before the export";
        EXPECT_TRUE(std::filesystem::exists(home() / "Data" / "Form" / (call.caption + ".DAT")));
        const std::string position = frame::ReadIniValue(call.caption, "WindowLocation", (home() / "ZelRules.INI").string()).toText();
        EXPECT_NE(position.find("|9000|7000|0"), std::string::npos) << position;
    }
    // Shown again, each window comes back at the size it was closed at.
    ListCalls()[0].show(business, "K001", "YS24T001");
    EXPECT_EQ(presenter().shownWindows().back().rect.width, 9000);
}

TEST_P(BillListTest, ExportWritesEveryLineAndKeepsTheWindowOpen) {
    presenter().loadScript({{"windows", nlohmann::json::parse(R"([[{"action": "export"}, {"action": "export"},
                                                                    {"action": "click", "control": "CmdExit"}]])")}});
    business.ShowWareOutBill("K001", "YS24T001");
    const auto& exports = shown(0).exports;
    ASSERT_EQ(exports.size(), 2u);
    const Workbook second(exports[1]);
    EXPECT_EQ(second.cell("A1")->text, kWareOutCaption);
    EXPECT_EQ(second.cell("A3")->text, "出货单");
    EXPECT_EQ(second.cell("A4")->text, "CH00000001") << "the second export starts from the first line again";
    EXPECT_EQ(second.cell("A5")->text, "CH00000002");
}

INSTANTIATE_TEST_SUITE_P(Engines, BillListTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace

}  // namespace vamrules::testing
