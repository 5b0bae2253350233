// The members that hand work to the database, on every engine: order data for a goods list (and
// loading it into a bill), usable stock, subscription balances, and the joined-bill goods sync.
#include <gtest/gtest.h>

#include <algorithm>

#include "posting_fixture.hpp"
#include "vamrules/calc_data.hpp"
#include "vamrules/get_data.hpp"
#include "vamrules/update_join_info_data.hpp"

namespace vamrules::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Recordset hostRecordset(const std::vector<std::string>& textFields, const std::vector<std::string>& numberFields = {}) {
    Recordset recordset;
    for (const auto& name : textFields) recordset.appendField(name, DataType::VarChar, 20);
    for (const auto& name : numberFields) recordset.appendField(name, DataType::Double, 0);
    recordset.open();
    return recordset;
}

void addRow(Recordset& recordset, const std::vector<std::pair<std::string, Variant>>& values) {
    recordset.addNew();
    for (const auto& [name, value] : values) recordset.setValue(name, value);
    recordset.update();
}

class DatabaseWorkTest : public PostingTest {
protected:
    CalcData calc;
    GetData balances;
};

TEST_P(DatabaseWorkTest, OrderDataForAGoodsListLoadsIntoABill) {
    std::vector<Variant> goods{Variant("YS24T001"), Variant(" QL24K001 ")};
    const std::string table = calc.GetOrderData("DH00000001", goods);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(rows("SELECT Goods_No, ColorID, Color, Long, S1, S2, S3, S4 FROM " + table + " ORDER BY Goods_No"),
              (Rows{{"QL24K001", "05", "红色", "0", "2", "0", "2", "2"}, {"YS24T001", "01", "黑色", "0", "5", "10", "10", "5"}}));

    Recordset bill = hostRecordset({"RowID", "Goods_No", "Grade"}, {"UnitPrice", "Quantity"});
    Recordset detail = hostRecordset({"RowID", "ColorID", "Color", "Long"}, {"S1", "S2", "S3", "S4"});
    ASSERT_TRUE(calc.LoadBill(table, "Goods_No", "RowID", "Grade,UnitPrice", bill, detail));
    Rows loaded = (bill.moveFirst(), rowsOf(bill));
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (Rows{{"", "QL24K001", "", "77.4", "6"}, {"", "YS24T001", "", "59.4", "30"}}));

    std::vector<Variant> none;
    const std::string empty = calc.GetOrderData("DH00000001", none);
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + empty), "0");

    std::vector<Variant> quoted{Variant("YS24T001"), Variant("YS'24")};
    EXPECT_EQ(calc.GetOrderData("DH00000001", quoted), "");
}

TEST_P(DatabaseWorkTest, UsableStockIsStockLessWhatOpenBillsReserve) {
    const auto quantity = [&](const std::string& table, const std::string& where) {
        return scalar("SELECT ISNULL(SUM(Quantity), 0) FROM " + table + " WHERE " + where);
    };
    calc.GetUsableStock("UsableAll");  // every warehouse and goods; the open sorting bill PH00000001 reserves
    calc.GetUsableStock("UsableW01", 7, "W01", "", "YS24T001", "", "PH00000001");
    EXPECT_EQ(quantity("UsableW01", "1 = 1"), quantity("Stock", "Warehouse_No = 'W01' AND Goods_No = 'YS24T001'"));
    EXPECT_EQ(scalar("SELECT MIN(SpID) FROM UsableW01"), "7");
    EXPECT_EQ(std::stoi(quantity("UsableAll", "Warehouse_No = 'W01' AND Goods_No = 'YS24T001'")),
              std::stoi(quantity("UsableW01", "1 = 1")) -
                  std::stoi(quantity("SortingGoods", "SortingID = 'PH00000001' AND Goods_No = 'YS24T001'")));
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT Goods_No) FROM UsableAll"), "4");

    db->execute("CREATE TABLE WantedPlaces (Warehouse_No VARCHAR(10))\nINSERT INTO WantedPlaces VALUES ('W02')");
    calc.GetUsableStock("UsableW02", 0, "", "WantedPlaces");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM UsableW02"), "0");

    const Error error = errorOf([&] { calc.GetUsableStock("Usable; DROP TABLE Stock"); });
    EXPECT_TRUE(error.source().ends_with(" --> GetUsableStock[2]")) << error.source();
}

TEST_P(DatabaseWorkTest, BalancesByDateCompanyAndOpenSortingBills) {
    EXPECT_DOUBLE_EQ(balances.GetSubscriptionBalance("K001", "2024-03-09"), 5800);
    EXPECT_DOUBLE_EQ(balances.GetSubscriptionBalance("K001", "2024-03-10"), 4600);  // the day's own rows count
    EXPECT_DOUBLE_EQ(balances.GetSubscriptionBalance("K001", "2024-03-31", "C01"), 3800);
    EXPECT_DOUBLE_EQ(balances.GetSubscriptionBalance("K002", "2024-03-31"), 0);
    const double reserved = std::stod(scalar("SELECT SUM(Quantity * UnitPrice) FROM SortingGoods WHERE SortingID = 'PH00000001'"));
    EXPECT_DOUBLE_EQ(balances.GetUsableSubscriptionBalance("K001", "2024-04-30"), 4600 - reserved);
    EXPECT_DOUBLE_EQ(balances.GetUsableSubscriptionBalance("K001", "2024-04-30", "PH00000001"), 4600);
    EXPECT_TRUE(presenter->messages().empty());

    // A customer the database does not know gives a Null balance: a message, then 0.
    EXPECT_EQ(balances.GetSubscriptionBalance("K999", "2024-03-31"), 0);
    EXPECT_EQ(balances.GetUsableSubscriptionBalance("K999", "2024-03-31"), 0);
    ASSERT_EQ(presenter->messages().size(), 2u);
    EXPECT_TRUE(presenter->messages()[0].box.text.starts_with("取得订金余额失败,请重试!"));
    EXPECT_TRUE(presenter->messages()[1].box.text.starts_with("取得可用订金余额失败,请重试!"));
}

// The database's procedures compare codes as the rest of the system does: a code typed with trailing
// blanks or in other case finds the rows of the code itself, as an argument and inside a goods or
// warehouse list.
TEST_P(DatabaseWorkTest, ProceduresFindCodesTypedWithTrailingBlanksOrInOtherCase) {
    std::vector<Variant> goods{Variant("YS24T001"), Variant("QL24K001")};
    std::vector<Variant> typed{Variant("ys24t001 "), Variant("ql24K001  ")};
    const std::string orderData = "SELECT UPPER(Goods_No), ColorID, Long, S1, S2, S3, S4 FROM ";
    const std::string exact = calc.GetOrderData("DH00000001", goods);
    const std::string padded = calc.GetOrderData("dh00000001 ", typed);
    EXPECT_EQ(rows(orderData + exact + " ORDER BY 1").size(), 2u);
    EXPECT_EQ(rows(orderData + padded + " ORDER BY 1"), rows(orderData + exact + " ORDER BY 1"));

    const std::string stock = "SELECT UPPER(Warehouse_No), UPPER(Goods_No), SUM(Quantity) FROM ";
    const std::string grouped = " GROUP BY UPPER(Warehouse_No), UPPER(Goods_No)";
    calc.GetUsableStock("UsableExact", 0, "W01", "", "YS24T001", "", "PH00000001");
    calc.GetUsableStock("UsableTyped", 0, "w01 ", "", "ys24t001 ", "", "ph00000001 ");
    EXPECT_EQ(rows(stock + "UsableExact" + grouped).size(), 1u);
    EXPECT_EQ(rows(stock + "UsableTyped" + grouped), rows(stock + "UsableExact" + grouped));
    db->execute("CREATE TABLE TypedPlaces (Warehouse_No VARCHAR(10))\nINSERT INTO TypedPlaces VALUES ('w01 ')\n"
                "CREATE TABLE TypedGoods (Goods_No VARCHAR(20))\nINSERT INTO TypedGoods VALUES ('Ys24t001  ')");
    calc.GetUsableStock("UsableListed", 0, "", "TypedPlaces", "", "TypedGoods", "ph00000001");
    EXPECT_EQ(rows(stock + "UsableListed" + grouped), rows(stock + "UsableExact" + grouped));

    EXPECT_DOUBLE_EQ(balances.GetSubscriptionBalance("k001 ", "2024-03-31", "c01 "), 3800);
    EXPECT_DOUBLE_EQ(balances.GetUsableSubscriptionBalance("k001  ", "2024-04-30", "ph00000001 "), 4600);
    EXPECT_TRUE(presenter->messages().empty());

    const std::string owed = "SELECT UPPER(Goods_No), ColorID, Long, S1, S2, S3, S4 FROM ";
    db->execute("p_GetOrderOweData 'K001', 'TypedGoods', '##OweExact', 'DH00000001', 'A'\n"
                "p_GetOrderOweData 'k001 ', 'TypedGoods', '##OweTyped', 'dh00000001 ', '''a '''");
    EXPECT_EQ(rows(owed + "##OweExact ORDER BY 1, 2, 3").size(), 1u);
    EXPECT_EQ(rows(owed + "##OweTyped ORDER BY 1, 2, 3"), rows(owed + "##OweExact ORDER BY 1, 2, 3"));
}

// Records the events and changes the goods row as a host's handler may.
class JoinListener : public UpdateJoinInfoDataEvents {
public:
    void AfterMoveRecordByGoods(Recordset& goods) override {
        events.push_back("goods " + goods.value("Goods_No").toText());
        goods.setValue("Memo", "seen");
    }
    void AfterMoveRecordByDetail(Recordset& goods, Recordset& detail) override {
        events.push_back("detail " + goods.value("Goods_No").toText() + " " + detail.value("ColorID").toText());
    }
    std::vector<std::string> events;
};

TEST_P(DatabaseWorkTest, JoinedBillGoodsAreFilledFromTheMasterAndColoursNamed) {
    UpdateJoinInfoData sync;
    auto listener = std::make_shared<JoinListener>();
    sync.Advise(listener);
    Recordset goods = hostRecordset({"JoinID", "Goods_No", "Goods_Name", "Memo"}, {"DpPrice", "UnitPrice"});
    Recordset detail = hostRecordset({"JoinID", "ColorID", "Color"});

    sync.UpdateGoodsDetailInfo(goods, detail, "JoinID");  // no goods rows: no events, the filter untouched
    EXPECT_TRUE(listener->events.empty());
    EXPECT_EQ(detail.filter(), "");

    addRow(goods, {{"JoinID", "J1"}, {"Goods_No", "YS24T001"}, {"Goods_Name", "old"}, {"DpPrice", 1.0}, {"UnitPrice", 59.4}});
    addRow(goods, {{"JoinID", "J2"}, {"Goods_No", "NOSUCH"}, {"Goods_Name", "kept"}, {"DpPrice", 7.0}});
    addRow(detail, {{"JoinID", "J1"}, {"ColorID", "01"}, {"Color", "?"}});
    addRow(detail, {{"JoinID", "J1"}, {"ColorID", "09"}, {"Color", "no such colour"}});
    addRow(detail, {{"JoinID", "J2"}, {"ColorID", "01"}, {"Color", "unknown goods"}});
    sync.UpdateGoodsDetailInfo(goods, detail, "JoinID");

    EXPECT_EQ(listener->events, (std::vector<std::string>{"goods YS24T001", "detail YS24T001 01", "detail YS24T001 09",
                                                          "goods NOSUCH", "detail NOSUCH 01"}));
    EXPECT_TRUE(goods.eof());
    EXPECT_EQ(detail.recordCount(), 1);  // the last goods row's details stay filtered
    goods.moveFirst();
    EXPECT_EQ(rowsOf(goods), (Rows{{"J1", "YS24T001", "圆领短袖T恤", "seen", "99", "59.4"}, {"J2", "NOSUCH", "kept", "seen", "7", ""}}));
    detail.setFilter("");
    detail.moveFirst();
    EXPECT_EQ(rowsOf(detail), (Rows{{"J1", "01", "黑色"}, {"J1", "09", "no such colour"}, {"J2", "01", "unknown goods"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseWorkTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
