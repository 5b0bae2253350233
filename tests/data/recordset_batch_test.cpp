// Pending changes of batch-optimistic record sets and the T-SQL that updateBatch sends for them;
// the literal writer and name quoting that this SQL (and other areas' SQL) goes through.
#include <gtest/gtest.h>

#include "data/sql_literal.hpp"
#include "recording_connection.hpp"

namespace vamrules {
namespace {

using testing::RecordingConnection;

FieldDefinition column(std::string name, DataType type, bool key = false, std::string table = "PurchaseGoods") {
    FieldDefinition field;
    field.name = std::move(name);
    field.type = type;
    field.key = key;
    field.baseTable = std::move(table);
    return field;
}

Decimal D(std::string_view text) { return *Decimal::parse(text); }

struct BatchFixture : ::testing::Test {
    std::shared_ptr<RecordingConnection> connection = std::make_shared<RecordingConnection>();

    Recordset open(std::vector<FieldDefinition> fields, std::vector<std::vector<Variant>> rows) {
        return Recordset::fromRows(std::move(fields), std::move(rows), CursorType::Keyset, LockType::BatchOptimistic, connection,
                                   "PurchaseGoods");
    }
    Recordset purchaseGoods() {
        return open({column("PurchaseGoodsID", DataType::VarChar, true), column("Goods_No", DataType::VarChar),
                     column("Quantity", DataType::Integer), column("Price", DataType::Numeric), column("Memo", DataType::VarChar, false, "")},
                    {{"P1-01", "A01", std::int32_t{5}, D("0.10"), "x"},
                     {"P1-02", "A02", std::int32_t{6}, D("1.50"), "y"},
                     {"P1-03", "A03", std::int32_t{7}, D("2.00"), "z"}});
    }
};

TEST_F(BatchFixture, WritesDeletesThenUpdatesThenInsertsByOriginalKey) {
    Recordset rs = purchaseGoods();
    EXPECT_FALSE(rs.hasPendingChanges());

    rs.setValue("Quantity", 8);
    rs.setValue("PurchaseGoodsID", "P1-09");  // a changed key is found by the key it had
    rs.moveNext();
    rs.setValue("Price", "1.5");  // the same value: nothing to write
    rs.moveNext();
    rs.deleteCurrent();

    Recordset clone = rs.clone();  // changes through a clone are the same batch
    clone.addNew();
    clone.setValue("PurchaseGoodsID", "P1-04");
    clone.setValue("Goods_No", "童装");
    clone.setValue("Price", 0.25);
    clone.addNew();  // added and deleted before the batch: never sent
    clone.setValue("PurchaseGoodsID", "P1-05");
    clone.deleteCurrent();
    EXPECT_TRUE(rs.hasPendingChanges());

    rs.updateBatch();
    EXPECT_EQ(connection->statements, (std::vector<std::string>{
                                          "DELETE FROM [PurchaseGoods] WHERE [PurchaseGoodsID] = 'P1-03'",
                                          "UPDATE [PurchaseGoods] SET [PurchaseGoodsID] = 'P1-09', [Quantity] = 8 WHERE [PurchaseGoodsID] = 'P1-01'",
                                          "INSERT INTO [PurchaseGoods] ([PurchaseGoodsID], [Goods_No], [Price]) VALUES ('P1-04', N'童装', 0.25)",
                                      }));
    EXPECT_FALSE(rs.hasPendingChanges());
    rs.updateBatch();
    EXPECT_EQ(connection->statements.size(), 3u);  // nothing left to send

    clone.moveFirst();  // the written row is an ordinary row now: a new change is an update by its new key
    clone.setValue("Quantity", 1);
    clone.updateBatch();
    EXPECT_EQ(connection->statements.back(), "UPDATE [PurchaseGoods] SET [Quantity] = 1 WHERE [PurchaseGoodsID] = 'P1-09'");
}

TEST_F(BatchFixture, ColumnsOfAnotherTableAreNotWritten) {
    Recordset rs = open({column("ID", DataType::Integer, true), column("Name", DataType::VarChar, false, "Goods")},
                        {{std::int32_t{1}, "a"}});
    rs.setValue("Name", "b");
    rs.updateBatch();
    EXPECT_TRUE(connection->statements.empty());
}

TEST_F(BatchFixture, KeysWithNullAndSeveralKeyColumns) {
    Recordset rs = open({column("BillID", DataType::VarChar, true), column("Line", DataType::SmallInt, true),
                         column("Qty", DataType::Integer)},
                        {{"B1", Variant::null(), std::int32_t{1}}, {"B'2", std::int16_t{2}, std::int32_t{2}}});
    rs.deleteCurrent();
    rs.moveNext();
    rs.setValue("Qty", Variant::null());
    rs.addNew();  // nothing assigned: the table's defaults
    rs.updateBatch();
    EXPECT_EQ(connection->statements, (std::vector<std::string>{
                                          "DELETE FROM [PurchaseGoods] WHERE [BillID] = 'B1' AND [Line] IS NULL",
                                          "UPDATE [PurchaseGoods] SET [Qty] = NULL WHERE [BillID] = 'B''2' AND [Line] = 2",
                                          "INSERT INTO [PurchaseGoods] DEFAULT VALUES",
                                      }));
}

TEST_F(BatchFixture, AFailingStatementLeavesTheRowsNotWrittenPending) {
    Recordset rs = purchaseGoods();
    for (int i = 0; i < 3; ++i, rs.moveNext()) rs.setValue("Quantity", 100 + i);
    connection->failingStatement = 1;
    EXPECT_THROW(rs.updateBatch(), Error);
    EXPECT_TRUE(rs.hasPendingChanges());

    connection->failingStatement = -1;
    connection->statements.clear();
    rs.updateBatch();  // the first row was written; the failed one and the rest are sent again
    ASSERT_EQ(connection->statements.size(), 2u);
    EXPECT_NE(connection->statements[0].find("'P1-02'"), std::string::npos);
    EXPECT_NE(connection->statements[1].find("'P1-03'"), std::string::npos);
}

TEST_F(BatchFixture, RefusesWhatItCannotWriteBack) {
    Recordset noKey = open({column("Goods_No", DataType::VarChar)}, {{"A01"}});
    noKey.deleteCurrent();
    try {
        noKey.updateBatch();
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.description().find("PurchaseGoods has no key fields"), std::string::npos) << e.description();
    }
    EXPECT_TRUE(noKey.hasPendingChanges());

    Recordset badName = open({column("ID", DataType::Integer, true), column("Qty]; DROP TABLE x --", DataType::Integer)},
                             {{std::int32_t{1}, std::int32_t{1}}});
    badName.setValue(badName.field(1).name(), 2);
    EXPECT_THROW(badName.updateBatch(), Error);

    Recordset local = Recordset::fromRows({column("ID", DataType::Integer, true)}, {{std::int32_t{1}}}, CursorType::Static,
                                          LockType::BatchOptimistic);
    local.deleteCurrent();
    EXPECT_THROW(local.updateBatch(), Error);  // no connection to write to
    EXPECT_TRUE(connection->statements.empty());
}

TEST(SqlLiteral, WritesEachKindOfValue) {
    const std::pair<Variant, const char*> cases[] = {
        {Variant(), "NULL"},
        {Variant::null(), "NULL"},
        {true, "1"},
        {false, "0"},
        {std::int64_t{-42}, "-42"},
        {D("0.10"), "0.10"},
        {Variant::currency(D("1.5")), "1.5000"},
        {0.1, "0.1"},
        {1e20, "100000000000000000000"},
        {1e300, "1e+300"},
        {0.1f, "0.1"},
        {"it's", "'it''s'"},
        {"", "''"},
        {"颜色'", "N'颜色'''"},
        {*DateTime::parse("2024-01-05 07:08:09.5"), "'2024-01-05 07:08:09.500'"},
        {*DateTime::parse("2024-01-05"), "'2024-01-05 00:00:00.000'"},
        {Variant::guid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}'"},
    };
    for (const auto& [value, literal] : cases) EXPECT_EQ(sqlLiteral(value), literal);
    EXPECT_THROW(sqlLiteral(std::numeric_limits<double>::quiet_NaN()), Error);
}

TEST(SqlLiteral, BracketsNamesAndRefusesUnsafeOnes) {
    EXPECT_EQ(bracketedName("Goods"), "[Goods]");
    EXPECT_EQ(bracketedName("dbo.Goods"), "[dbo].[Goods]");
    EXPECT_EQ(bracketedName("##Z1234_99"), "[##Z1234_99]");
    EXPECT_EQ(bracketedName("货号"), "[货号]");
    for (const char* bad : {"", "a b", "a'b", "a]b", "[a]", "a;b", "a--b", "a/*b", "a.", ".a", "a\"b"})
        EXPECT_THROW(bracketedName(bad), Error) << bad;
}

}  // namespace
}  // namespace vamrules
