// Hostile texts written as data: bill ids and goods numbers saved through SaveData come back exactly
// as given (goods values trimmed of blanks, as the member writes them), and saving a bill's detail
// rows again replaces them, whatever wildcard, bracket or backslash its id holds; a blank bill id,
// the prefix of every bill's detail rows, is refused before anything is deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "hostile_corpus.hpp"
#include "hostile_fixture.hpp"
#include "vamrules/save_data.hpp"

namespace vamrules::testing {
namespace {

class StoredValuesTest : public HostileTest {
protected:
    void SetUp() override {
        HostileTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Wide enough for every text of the corpus, so that no value is refused for its length.
        db->execute(
            "CREATE TABLE HostileBillGoods (BillID NVARCHAR(13000) NOT NULL, GoodsRowID NVARCHAR(13000) NOT NULL, "
            "Goods_No NVARCHAR(13000) NULL)\n"
            "CREATE TABLE HostileBillDetail (GoodsRowID NVARCHAR(13000) NOT NULL, ColorID VARCHAR(10) NULL, S1 INT NULL)");
        saveData.Connect(recorder);
    }

    static Recordset goodsRow(const std::string& goodsNo) {
        return Recordset::fromRows({{"BillID", DataType::VarWChar, 13000, 0, 0, "HostileBillGoods"},
                                    {"GoodsRowID", DataType::VarWChar, 13000, 0, 0, "HostileBillGoods"},
                                    {"Goods_No", DataType::VarWChar, 13000, 0, 0, "HostileBillGoods"}},
                                   {{Variant(""), Variant("OLD00001"), Variant(goodsNo)}}, CursorType::Static, LockType::BatchOptimistic);
    }
    static Recordset detailRow() {
        return Recordset::fromRows({{"GoodsRowID", DataType::VarWChar, 13000, 0, 0, "HostileBillDetail"},
                                    {"ColorID", DataType::VarChar, 10, 0, 0, "HostileBillDetail"},
                                    {"S1", DataType::Integer, 4, 0, 0, "HostileBillDetail"}},
                                   {{Variant("OLD00001"), Variant("01"), Variant(std::int32_t{1})}}, CursorType::Static,
                                   LockType::BatchOptimistic);
    }

    // The corpus texts every engine can keep, one bill each (blank ids are not bill ids).
    static std::vector<const HostileValue*> storable() {
        std::vector<const HostileValue*> values;
        for (const HostileValue& value : HostileCorpus())
            if (!IsUnstorable(value.text) && !TrimmedBlanks(value.text).empty()) values.push_back(&value);
        return values;
    }

    // The value followed by "|" and its place in the corpus: values the server's collation holds equal
    // (case, width, control characters it ignores) still make different bills.
    static std::string billIdOf(const HostileValue& value) {
        return value.text + "|" + std::to_string(&value - HostileCorpus().data());
    }

    SaveData saveData;
};

TEST_P(StoredValuesTest, BillIdsAndGoodsNumbersAreStoredAsGiven) {
    std::set<std::vector<std::string>> expected;
    for (const HostileValue* value : storable()) {
        const std::string billId = billIdOf(*value);
        Recordset goods = goodsRow(value->text);
        ASSERT_NO_THROW(saveData.SaveGoodsData(goods, "BillID", billId, "GoodsRowID", "HostileBillGoods")) << value->label;
        expected.insert({billId, billId + "00001", TrimmedBlanks(value->text)});
    }
    const auto rows = queryRows(*db, "SELECT BillID, GoodsRowID, Goods_No FROM HostileBillGoods");
    EXPECT_EQ(rows.size(), expected.size());
    for (const auto& row : rows) EXPECT_TRUE(expected.contains(row)) << "unexpected row " << row[0].substr(0, 40);
}

// Detail rows are found by the prefix of their goods-row id, so each id ends in "|END": no id is then
// the beginning of another.
TEST_P(StoredValuesTest, SavingDetailRowsAgainReplacesThem) {
    for (int round = 0; round < 2; ++round) {
        for (const HostileValue* value : storable()) {
            Recordset detail = detailRow();
            ASSERT_NO_THROW(saveData.SaveDetailData(detail, billIdOf(*value) + "|END", "GoodsRowID", "HostileBillDetail"))
                << value->label << " round " << round;
        }
    }
    // One row per bill: the second round found each bill's rows by its id and replaced them.
    EXPECT_EQ(queryRows(*db, "SELECT COUNT(*) FROM HostileBillDetail"),
              (std::vector<std::vector<std::string>>{{std::to_string(storable().size())}}));
    EXPECT_EQ(queryRows(*db, "SELECT COUNT(DISTINCT GoodsRowID) FROM HostileBillDetail"),
              (std::vector<std::vector<std::string>>{{std::to_string(storable().size())}}));
}

TEST_P(StoredValuesTest, ABlankBillIdIsRefusedBeforeAnyRowIsDeleted) {
    const auto before = queryRows(*db, "SELECT COUNT(*) FROM PurchaseDetail");
    ASSERT_NE(before, (std::vector<std::vector<std::string>>{{"0"}}));
    db->execute("SELECT TOP 0 * INTO ##HostileDetail FROM PurchaseDetail");
    for (const char* blank : {"", "  "}) {
        Recordset detail = detailRow();
        const Error direct = errorOf([&] { saveData.SaveDetailData(detail, blank, "PurchaseGoodsID", "PurchaseDetail"); });
        EXPECT_NE(direct.description().find("sMainIDValue"), std::string::npos) << direct.description();
        const Error staged = errorOf([&] {
            saveData.SaveDetailDataByTable("PurchaseDetail", "Purchase_ID", "PurchaseGoodsID", blank, "##HostileDetail");
        });
        EXPECT_NE(staged.description().find("sMainIDValue"), std::string::npos) << staged.description();
    }
    EXPECT_EQ(queryRows(*db, "SELECT COUNT(*) FROM PurchaseDetail"), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredValuesTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
