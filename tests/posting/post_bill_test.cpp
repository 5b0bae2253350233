// Post.PostBill on every engine, on the sample company and on small bills: what reaches the stock
// ledger (codes, places, signs, quantities), which heads are marked posted, and what a failure
// inside a host transaction leaves behind.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "frame/shared_state.hpp"
#include "posting_fixture.hpp"
#include "support/forwarding_connection.hpp"
#include "vamrules/post.hpp"

namespace vamrules::testing {
namespace {

using enum zelPostEnum;
using Rows = std::vector<std::vector<std::string>>;

class PostBillTest : public PostingTest {
protected:
    Post post;
    void SetUp() override {
        PostingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        post.Operator("002");
    }
    // Stock rows written after the sample's own (codes beyond the given one), each head with its
    // details, in place and goods order (the order of codes within one posting is the engine's).
    Rows stockSince(const std::string& head, const std::string& place, const std::string& after) {
        return rows("SELECT A." + place + ", A.Goods_No, A.Grade, A.Quantity, B.ColorID, B.Long, B.S1, B.S2, B.S3, B.S4"
                    " FROM " + head + " A INNER JOIN " + head + "Detail B ON A.StockCode = B.StockCode"
                    " WHERE A.StockCode > '" + after + "' ORDER BY A." + place + ", A.Goods_No, A.Grade, B.ColorID, B.Long");
    }
    Rows codesSince(const std::string& head, const std::string& after) {
        return rows("SELECT StockCode FROM " + head + " WHERE StockCode > '" + after + "' ORDER BY StockCode");
    }
};

TEST_P(PostBillTest, SampleReceiptGoesIntoStockOnceWithCodesAfterTheGreatest) {
    ASSERT_TRUE(post.PostBill(zelPostWareReceive, "  SH00000002 "));
    const Rows written = stockSince("Stock", "Warehouse_No", "000X00000000009");
    EXPECT_EQ(written, (Rows{{"W01", "QL24K001", "", "31", "04", "0", "10", "3", "10", "8"},
                             {"W01", "YS24T001", "", "22", "02", "0", "0", "10", "12", "0"}}));
    EXPECT_EQ(codesSince("Stock", "000X00000000009"), (Rows{{"000X00000000011"}, {"000X00000000012"}}));
    EXPECT_EQ(rows("SELECT CAST(Posted AS INT), PostUser FROM PuReceipt WHERE PuReceiptID = 'SH00000002'"), (Rows{{"1", "002"}}));
    EXPECT_EQ(scalar("SELECT PostedDate FROM PuReceipt WHERE PuReceiptID = 'SH00000002'").size(), 10u);

    // Posted bills contribute nothing, yet the call succeeds; an already posted head keeps its marks.
    EXPECT_TRUE(post.PostBill(zelPostWareReceive, "SH00000002"));
    EXPECT_TRUE(post.PostBill(zelPostWareReceive, "SH00000001"));
    EXPECT_EQ(stockSince("Stock", "Warehouse_No", "000X00000000009"), written);
    EXPECT_EQ(rows("SELECT PostedDate, PostUser FROM PuReceipt WHERE PuReceiptID = 'SH00000001'"),
              (Rows{{"2024-03-06", "002"}}));
}

TEST_P(PostBillTest, EveryModulePostsItsBillKindWithItsSignIntoItsStock) {
    struct Case {
        zelPostEnum module;
        std::string head, billId, goodsRowId, place, placeValue, stock, stockPlace;
        int sign;
    };
    const std::vector<Case> cases{
        {zelPostShopCheck, "Check", "CheckID", "CheckGoodsID", "Customer_ID", "D001", "CStock", "Customer_ID", -1},
        {zelPostShopCheckL, "CheckL", "CheckID", "CheckGoodsID", "Customer_ID", "D001", "CStock", "Customer_ID", -1},
        {zelPostWareReturn, "PuReturn", "PuReturnID", "PuReturnGoodsID", "Warehouse_No", "W01", "Stock", "Warehouse_No", -1},
        {zelPostWareLoadOutCarton, "WareLoadOutCarton", "WareLoadOutCartonID", "WareLoadOutCartonGoodsID", "TOutWarehouse_No",
         "W02", "Stock", "Warehouse_No", -1},
        {zelPostWareReceive, "PuReceipt", "PuReceiptID", "PuReceiptGoodsID", "Warehouse_No", "W01", "Stock", "Warehouse_No", 1},
        {zelPostWareLoadIn, "PuReceipt", "PuReceiptID", "PuReceiptGoodsID", "Warehouse_No", "W01", "Stock", "Warehouse_No", 1},
        {zelPostWareShouReturn, "PuReceipt", "PuReceiptID", "PuReceiptGoodsID", "Warehouse_No", "W01", "Stock", "Warehouse_No", 1},
        {zelPostWareOut, "Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "W01", "Stock", "Warehouse_No", -1},
        {zelPostWareLoadOut, "Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "W02", "Stock", "Warehouse_No", -1},
        {zelPostWareBalance, "Balance", "BalanceID", "BalanceGoodsID", "Warehouse_No", "W01", "Stock", "Warehouse_No", -1},
        {zelPostShopReceive, "ShopTIn", "ShopTInID", "ShopTInGoodsID", "TInShop", "D001", "CStock", "Customer_ID", 1},
        {zelPostShopLoadIn, "ShopTIn", "ShopTInID", "ShopTInGoodsID", "TInShop", "D002", "CStock", "Customer_ID", 1},
        {zelPostShopLoadOut, "ShopTOut", "ShopTOutID", "ShopTOutGoodsID", "TOutShop", "D002", "CStock", "Customer_ID", -1},
        {zelPostShopBalance, "Balance", "BalanceID", "BalanceGoodsID", "Customer_ID", "D002", "CStock", "Customer_ID", -1},
        {zelPostShopReturn, "DealeReturn", "DealeReturnID", "DealeReturnGoodsID", "Customer_ID", "D001", "CStock", "Customer_ID", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head + " " + std::to_string(static_cast<int>(c.module)));
        const std::string billId = "T" + std::to_string(100000000 + ++n);
        addBill(c.head, c.billId, c.goodsRowId, c.place, billId, c.placeValue, {{"YS24T002", "", "02", "0", {1, 2}}});
        const std::string before = scalar("SELECT MAX(StockCode) FROM " + c.stock + " WHERE StockCode LIKE '000X%'");
        ASSERT_TRUE(post.PostBill(c.module, billId));
        const std::string s1 = std::to_string(c.sign), s2 = std::to_string(2 * c.sign), total = std::to_string(3 * c.sign);
        EXPECT_EQ(rows("SELECT A." + c.stockPlace + ", A.Quantity, B.S1, B.S2 FROM " + c.stock + " A INNER JOIN " + c.stock +
                       "Detail B ON A.StockCode = B.StockCode WHERE A.StockCode > '" + before + "'"),
                  (Rows{{c.placeValue, total, s1, s2}}));
        EXPECT_EQ(scalar("SELECT CAST(Posted AS INT) FROM [" + c.head + "] WHERE " + c.billId + " = '" + billId + "'"), "1");
    }
}

TEST_P(PostBillTest, AllUnpostedBillsOfAModuleInOneCallEachPlaceWithItsOwnRows) {
    addBill("Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "CH90000001", "W01",
            {{"YS24T002", "", "02", "0", {1, 1}}, {"YS24T002", "", "04", "0", {0, 2}}});
    addBill("Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "CH90000002", "W02", {{"YS24T002", "", "02", "0", {5}}});
    addBill("Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "CH90000003", "W01", {{"YS24T002", "", "02", "0", {3}}});
    addBill("Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "CH90000004", "W02", {{"YS24T002", "", "02", "0", {7}}},
            /*posted=*/true);

    ASSERT_TRUE(post.PostBill(zelPostWareOut));
    // One head row per place, goods and grade with only its own place's quantities; totals negative.
    EXPECT_EQ(stockSince("Stock", "Warehouse_No", "000X00000000009"),
              (Rows{{"W01", "YS24T002", "", "-7", "02", "0", "-4", "-1", "0", "0"},
                    {"W01", "YS24T002", "", "-7", "04", "0", "0", "-2", "0", "0"},
                    {"W02", "YS24T002", "", "-5", "02", "0", "-5", "0", "0", "0"}}));
    EXPECT_EQ(codesSince("Stock", "000X00000000009"), (Rows{{"000X00000000011"}, {"000X00000000012"}}));
    EXPECT_EQ(rows("SELECT DeliveryID, CAST(Posted AS INT) FROM Delivery WHERE DeliveryID LIKE 'CH9%' ORDER BY DeliveryID"),
              (Rows{{"CH90000001", "1"}, {"CH90000002", "1"}, {"CH90000003", "1"}, {"CH90000004", "1"}}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Delivery WHERE PostUser = '002' AND DeliveryID LIKE 'CH9%'"), "3");
}

TEST_P(PostBillTest, QuantitiesBeyondTheIntegerRangeRaiseTheOverflowAndWriteNothing) {
    // Two rows of 2e9 pieces of one colour: their sum does not fit the detail's INT column.
    addBill("Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "CH90000009", "W01",
            {{"YS24T002", "", "02", "0", {2000000000}}, {"YS24T002", "", "02", "0", {2000000000}}});
    const std::string stockRows = scalar("SELECT COUNT(*) FROM Stock");
    EXPECT_EQ(errorOf([&] { post.PostBill(zelPostWareOut, "CH90000009"); }).number(), 8115);  // raised, as the server's
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Stock"), stockRows);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Delivery WHERE DeliveryID = 'CH90000009' AND Posted = 1"), "0");
}

TEST_P(PostBillTest, WhereFragmentNarrowsTheBillsAndTheReversingFlagFlipsSigns) {
    addBill("ShopTIn", "ShopTInID", "ShopTInGoodsID", "TInShop", "DS90000001", "D001", {{"YS24T002", "B", "04", "0", {2, 3}}});
    addBill("ShopTIn", "ShopTInID", "ShopTInGoodsID", "TInShop", "DS90000002", "D002", {{"YS24T002", "B", "04", "0", {9}}});
    ASSERT_TRUE(post.PostBill(zelPostShopReceive, "", " AND TInShop = 'D001'", /*blnIsUnPostBill=*/true));
    EXPECT_EQ(stockSince("CStock", "Customer_ID", "000X00000000003"),
              (Rows{{"D001", "YS24T002", "B", "-5", "04", "0", "-2", "-3", "0", "0"}}));
    EXPECT_EQ(codesSince("CStock", "000X00000000003"), (Rows{{"000X00000000005"}}));
    EXPECT_EQ(rows("SELECT ShopTInID, CAST(ISNULL(Posted, 0) AS INT) FROM ShopTIn WHERE ShopTInID LIKE 'DS9%' ORDER BY ShopTInID"),
              (Rows{{"DS90000001", "1"}, {"DS90000002", "0"}}));
}

TEST_P(PostBillTest, PackWritesSourceRowsWithTheSignAndTargetRowsWithTheOpposite) {
    addBill("Pack", "PackID", "PackGoodsID", "Warehouse_No", "PK00000001", "W01", {{"YS24T002", "", "02", "0", {4}}}, false,
            "PackSRCGoods", "PackSRCDetail");
    db->execute("INSERT INTO PackDSTGoods (PackID, PackGoodsID, Goods_No, Grade) VALUES ('PK00000001', 'PK0000000190001', 'YS24T001', '')");
    db->execute("INSERT INTO PackDSTDetail (PackGoodsID, ColorID, Long, S1, S2) VALUES ('PK0000000190001', '01', '0', 1, 1)");
    ASSERT_TRUE(post.PostBill(zelPostPack, "PK00000001"));
    EXPECT_EQ(stockSince("Stock", "Warehouse_No", "000X00000000009"),
              (Rows{{"W01", "YS24T001", "", "-2", "01", "0", "-1", "-1", "0", "0"},
                    {"W01", "YS24T002", "", "4", "02", "0", "4", "0", "0", "0"}}));
    // Each pass takes its own base code: the second follows the first pass's row with one left out.
    EXPECT_EQ(codesSince("Stock", "000X00000000009"), (Rows{{"000X00000000011"}, {"000X00000000013"}}));
    EXPECT_EQ(scalar("SELECT CAST(Posted AS INT) FROM Pack WHERE PackID = 'PK00000001'"), "1");
}

// The shared connection's statements, recorded as they are sent.
class RecordingConnection : public ForwardingConnection {
public:
    using ForwardingConnection::ForwardingConnection;
    std::vector<Recordset> execute(std::string_view tsql) override {
        sent.emplace_back(tsql);
        return ForwardingConnection::execute(tsql);
    }
    std::vector<std::string> sent;
};

// A pack bill posts in two passes, each making and dropping scratch tables. A name is free for
// other draws once its table is dropped, so a table made again under a freed name could be given
// to another scratch table of the same call while it lives ("There is already an object named").
TEST_P(PostBillTest, EveryScratchTableOfACallIsMadeUnderANameOfItsOwn) {
    const auto recording = std::make_shared<RecordingConnection>(db);
    frame::SetSharedConnection(recording);
    const bool posted = post.PostBill(zelPostPack, "PK00000001");
    frame::SetSharedConnection(db);
    ASSERT_TRUE(posted);
    const std::regex madeInto(R"(\bINTO\s+\[?(##Z[0-9]+)\]?)", std::regex::icase);
    std::multiset<std::string> made;
    for (const std::string& text : recording->sent) {
        for (std::sregex_iterator it(text.begin(), text.end(), madeInto), end; it != end; ++it) made.insert((*it)[1]);
    }
    EXPECT_EQ(made.size(), 4u) << "two passes, each with its posting rows and their totals";
    for (const std::string& name : made) EXPECT_EQ(made.count(name), 1u) << name;
}

TEST_P(PostBillTest, ModuleOutsideTheTableAnswersFalseAndWritesNothing) {
    const std::string stock = scalar("SELECT COUNT(*) FROM Stock"), cstock = scalar("SELECT COUNT(*) FROM CStock");
    EXPECT_FALSE(post.PostBill(static_cast<zelPostEnum>(40)));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Stock"), stock);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CStock"), cstock);
    EXPECT_EQ(scalar("SELECT CAST(Posted AS INT) FROM PuReceipt WHERE PuReceiptID = 'SH00000002'"), "0");
}

TEST_P(PostBillTest, CodesFollowTheGreatestOfTheZoneAndAZoneStartsAtTwo) {
    db->execute("INSERT INTO Stock (StockCode, Warehouse_No, Goods_No, Grade) VALUES ('000X00000000041', 'W01', 'YS24T002', '')");
    addBill("PuReceipt", "PuReceiptID", "PuReceiptGoodsID", "Warehouse_No", "SH90000001", "W01",
            {{"YS24T002", "", "02", "0", {1}}, {"YS24T001", "", "01", "0", {1}}});
    ASSERT_TRUE(post.PostBill(zelPostWareReceive, "SH90000001"));
    EXPECT_EQ(rows("SELECT StockCode FROM Stock WHERE StockCode > '000X00000000041' ORDER BY StockCode"),
              (Rows{{"000X00000000043"}, {"000X00000000044"}}));

    addBill("PuReceipt", "PuReceiptID", "PuReceiptGoodsID", "Warehouse_No", "SH90000002", "W01", {{"YS24T002", "", "02", "0", {1}}});
    post.Zone("017");
    ASSERT_TRUE(post.PostBill(zelPostWareReceive, "SH90000002"));
    EXPECT_EQ(rows("SELECT StockCode FROM Stock WHERE StockCode LIKE '017%'"), (Rows{{"017X00000000002"}}));
}

TEST_P(PostBillTest, FailureInsideAHostTransactionRollsBackToNothing) {
    addBill("Pack", "PackID", "PackGoodsID", "Warehouse_No", "PK00000001", "W01", {{"YS24T002", "", "02", "0", {4}}}, false,
            "PackSRCGoods", "PackSRCDetail");
    const std::string stock = scalar("SELECT COUNT(*) FROM Stock");
    db->beginTransaction();
    db->execute("DROP TABLE PackDSTDetail");  // the second pass fails after the first has written stock
    const Error error = errorOf([&] { post.PostBill(zelPostPack, "PK00000001"); });
    EXPECT_EQ(error.source(), "GetPostData[3] --> PostBill[4]");
    db->rollbackTransaction();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Stock"), stock);
    EXPECT_EQ(scalar("SELECT CAST(ISNULL(Posted, 0) AS INT) FROM Pack WHERE PackID = 'PK00000001'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, PostBillTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace

// The suite's own fixture runs its tests in test_sqlite; here it is only a base.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EngineTest);

}  // namespace vamrules::testing
