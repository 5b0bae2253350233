// The staged-save script of examples/ on every engine: goods and detail rows built into staging
// tables under a provisional bill id, then copied by table under the final one in a host transaction.
#include <gtest/gtest.h>

#include "script/script_fixture.hpp"

namespace vamrules::testing {
namespace {

class StagedSaveScript : public ScriptRunTest {};

TEST_P(StagedSaveScript, StagedSaveCopiesTheRowsUnderTheFinalBillId) {
    const nlohmann::json report = runExample("staged_save.json");
    ASSERT_EQ(report["status"], "ok") << report.dump();
    EXPECT_EQ(report["steps"][0]["events"].size(), 2u);
    // The event rule priced each goods row at its list price before it was staged.
    EXPECT_EQ(rows("SELECT G.PuReceiptGoodsID, G.Goods_No, G.Quantity, G.UnitPrice, D.ColorID, D.S1, D.S2 "
                   "FROM PuReceiptGoods G JOIN PuReceiptDetail D ON D.PuReceiptGoodsID = G.PuReceiptGoodsID "
                   "WHERE G.PuReceiptID = 'SH00000009' ORDER BY G.PuReceiptGoodsID"),
              (Rows{{"SH0000000900001", "YS24T001", "6", "99", "01", "2", "4"},
                    {"SH0000000900002", "YS24J001", "4", "259", "03", "1", "3"}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM PuReceiptGoods WHERE PuReceiptID = 'TMP'"), (Rows{{"0"}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM PuReceiptDetail WHERE PuReceiptGoodsID LIKE 'TMP%'"), (Rows{{"0"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, StagedSaveScript, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
