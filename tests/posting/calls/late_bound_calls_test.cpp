// The posting classes as a late-bound host calls them (the registry behind `vamrules call`):
// members by name with their defaults, and AfterMoveRecord reaching the host once per goods row.
#include <gtest/gtest.h>

#include <algorithm>

#include "posting/posting_fixture.hpp"
#include "server/registry.hpp"

namespace vamrules::testing {
namespace {

class LateBoundCallsTest : public PostingTest {};

TEST_P(LateBoundCallsTest, MembersTakeTheirDefaultsAndRaiseTheirEvents) {
    server::Object post = server::CreateObject("VamRules63.Post");
    post.put("Connect", db);
    server::Arguments posting;
    posting.set("postModule", Variant("zelPostWareReceive"));
    posting.set("sBillID", Variant(" SH00000002 "));
    EXPECT_EQ(post.invoke("PostBill", posting).toBool(), true);
    EXPECT_EQ(scalar("SELECT CAST(Posted AS INT) FROM PuReceipt WHERE PuReceiptID = 'SH00000002'"), "1");

    server::Object calc = server::CreateObject("VamRules63.CalcData");
    std::vector<std::string> events;
    calc.adviseAll([&](std::string_view event, std::vector<Recordset*> rows) {
        events.push_back(std::string(event) + " " + rows.back()->value("Goods_No").toText());
    });
    server::Arguments snapshot;  // only the table: warehouse history dated 1900-01-01
    db->execute("SELECT Warehouse_No, Goods_No, ColorID, ColorID AS Color, Long, S1, S2, S3, S4 INTO Counted FROM Stock A"
                " INNER JOIN StockDetail B ON A.StockCode = B.StockCode");
    snapshot.set("sStockTable", Variant("Counted"));
    EXPECT_EQ(calc.invoke("SaveStock", snapshot).toBool(), true);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM HStock WHERE StockCode LIKE '000101%'"), "4");

    Recordset goods;
    goods.appendField("Goods_No", DataType::VarChar, 20);
    goods.appendField("Quantity", DataType::Integer, 0);
    goods.open();
    Recordset detail;
    detail.appendField("Goods_No", DataType::VarChar, 20);
    detail.appendField("ColorID", DataType::VarChar, 10);
    detail.open();
    server::Arguments load;
    load.set("sDataTable", Variant("Counted"));
    load.set("sJoinID", Variant("Goods_No"));
    load.set("sGoodsID", Variant("Goods_No"));
    load.set("sGoodsOutFld", Variant(""));
    load.set("rsGoods", std::move(goods));
    load.set("rsDetail", std::move(detail));
    EXPECT_EQ(calc.invoke("LoadBill", load).toBool(), true);
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"AfterMoveRecord QL24K001", "AfterMoveRecord YS24J001",
                                                "AfterMoveRecord YS24T001", "AfterMoveRecord YS24T002"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, LateBoundCallsTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace

// The suite's own fixture runs its tests in test_sqlite; here it is only a base.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EngineTest);

}  // namespace vamrules::testing
