// Every saving member of SaveData with each of its statements failing in turn, on every engine:
// the member raises the engine's error in its own style and the rolled-back database is unchanged.
#include <gtest/gtest.h>

#include "fault_sweep.hpp"
#include "savedata/save_data_fixture.hpp"

namespace vamrules::testing {
namespace {

class SaveDataFaults : public SaveDataTest {
protected:
    // Bills already saved (goods, details, PM, box and box-detail rows) and staging tables the
    // host made earlier for the ByTable members, all committed.
    void SetUp() override {
        SaveDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AddSavedPurchaseBills(*db);
        db->execute("INSERT INTO PurchasePM (Purchase_ID, PMNo, Goods_No, ColorID, Long) VALUES ('P000000999', 'OLD', 'G', 'C', 'L')");
        db->execute("INSERT INTO BoxBill (AccBillNo, BoxNo) VALUES ('B1', 'OLD'), ('B2', 'KEEP')");
        db->execute("INSERT INTO BillBoxDetail (AccBillNo, BoxNo, Goods_No, ColorID, Long) VALUES ('B1', 'OLD', 'G', 'C', 'L')");
        Recordset goods = ProvisionalPurchaseGoods(), details = ProvisionalPurchaseDetails();
        Recordset pm = PmRows("PurchasePM", "Purchase_ID", "PMNo");
        stagedGoods = saver.BuildGoodsDataTable(goods, "Purchase_ID", "P000000123", "PurchaseGoodsID", "PurchaseGoods");
        stagedDetails = saver.BuildDetailDataTable(details, "P000000123", "PurchaseGoodsID", "PurchaseDetail");
        stagedPm = saver.BuildPmDataTable(pm, "Purchase_ID", "P000000123", "PurchasePM");
    }
    std::string stagedGoods, stagedDetails, stagedPm;
};

Recordset BoxRows() {
    return HostRows({HostField("AccBillNo", DataType::VarChar, 10, "BoxBill"), HostField("BoxNo", DataType::VarChar, 20, "BoxBill"),
                     HostField("Memo", DataType::VarWChar, 100, "BoxBill")},
                    {{Variant("TEMP"), Variant("X1"), Variant(" it's ")}, {Variant("TEMP"), Variant("X2"), Variant::null()}});
}

TEST_P(SaveDataFaults, EverySavingMemberFailsCleanlyAtEveryStatement) {
    using enum FailureStyle;
    Recordset pmBatch;  // the host's PM record set, opened on the shared connection for each run
    // Each call saves fresh host rows; a member that fails may have changed the rows it was given.
    const std::vector<WritingMember> members{
        {"SaveGoodsData", Passes, [&] {
             Recordset rows = ProvisionalPurchaseGoods();
             return Variant(saver.SaveGoodsData(rows, "Purchase_ID", "P000000999", "PurchaseGoodsID", "PurchaseGoods"));
         }},
        {"SaveDetailData", Raises, [&] {
             Recordset rows = ProvisionalPurchaseDetails();
             return Variant(saver.SaveDetailData(rows, "P000000999", "PurchaseGoodsID", "PurchaseDetail"));
         }},
        {"SaveGoodsDataByTable", Raises, [&] {
             return Variant(saver.SaveGoodsDataByTable("PurchaseGoods", "Purchase_ID", "PurchaseGoodsID", "P000000999", stagedGoods));
         }},
        {"SaveDetailDataByTable", Raises, [&] {
             return Variant(saver.SaveDetailDataByTable("PurchaseDetail", "Purchase_ID", "PurchaseGoodsID", "P000000999", stagedDetails));
         }},
        {"SaveBoxData", Raises, [&] {
             Recordset rows = BoxRows();
             return Variant(saver.SaveBoxData(rows, "B1"));
         }},
        {"SavePMData", Raises, [&] { return Variant(saver.SavePMData(pmBatch, "P000000999", "Purchase_ID")); },
         [&] { pmBatch = PurchasePmBatchWithNewRow(); }},
        {"SavePmDataEx", Raises, [&] {
             Recordset rows = PmRows("PurchasePM", "Purchase_ID", "PMNo");
             return Variant(saver.SavePmDataEx(rows, "P000000999", "Purchase_ID", "PurchasePM"));
         }},
        {"SaveBillBoxDetail", Raises, [&] {
             Recordset rows = PmRows("BillBoxDetail", "AccBillNo", "BoxNo");
             return Variant(saver.SaveBillBoxDetail(rows, "B1", "AccBillNo", "BillBoxDetail"));
         }},
        {"SaveDataBySingle", Passes, [&] {
             Recordset rows = PurchaseHeadRows();
             return Variant(saver.SaveDataBySingle(rows, "Purchase", "AND Supply_No = 'G02'"));
         }},
        {"SavePmDataByTable", Raises, [&] {
             return Variant(saver.SavePmDataByTable("PurchasePM", "Purchase_ID", "P000000999", stagedPm));
         }},
        {"BuildGoodsDataTable", Passes, [&] {
             Recordset rows = ProvisionalPurchaseGoods();
             return Variant(saver.BuildGoodsDataTable(rows, "Purchase_ID", "P000000123", "PurchaseGoodsID", "PurchaseGoods"));
         }},
        // The detail staging member names itself as the direct detail member does.
        {"SaveDetailData", Raises, [&] {
             Recordset rows = ProvisionalPurchaseDetails();
             return Variant(saver.BuildDetailDataTable(rows, "P000000123", "PurchaseGoodsID", "PurchaseDetail"));
         }, {}, {}, "BuildDetailDataTable"},
        {"BuildPmDataTable", Passes, [&] {
             Recordset rows = PmRows("PurchasePM", "Purchase_ID", "PMNo");
             return Variant(saver.BuildPmDataTable(rows, "Purchase_ID", "P000000123", "PurchasePM"));
         }},
    };
    for (const WritingMember& member : members) sweepFaults(db, member);
}

INSTANTIATE_TEST_SUITE_P(Engines, SaveDataFaults, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
