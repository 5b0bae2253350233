// The table of the seventeen bill pairs and the run they share; see bill_pairs.hpp. A run: draw
// the bill-rows, source-total and target-total names; make the bill-rows table from the target's
// goods and detail tables and fill it from the host; total the target side, then the source; set
// them side by side; answer True or show the differences.
#include "compare/bill_pairs.hpp"

#include <array>

#include "compare/compare_engine.hpp"
#include "compare/comparison_outcome.hpp"
#include "compare/purchase_returns.hpp"
#include "compare/carton_marks.hpp"
#include "compare/frm_compare.hpp"
#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "vamrules/error.hpp"

namespace vamrules::compare {
namespace {

using enum PairAddition;
// Compare-type codes handed unchanged to GetTotalsCompareData; each row holds one of these or
// kClass.
constexpr int kNotEqual = 1;
constexpr int kLess = 2;
// kClass (-1) is replaced per call by EffectiveCompareType with the Compare object's CompareType.
// Four rows use it: sorting-to-delivery, shop arrival, shop return-notice and shop apply-out.
constexpr int kClass = kClassCompareType;
constexpr std::string_view kBillsFailed = "计算单据差异失败,请重试!";

// method, target head, link field, source goods, source detail, source goods-row key, grades,
// source caption, target caption, compare type, title, failure text, addition
constexpr std::array kBillPairs{
    BillPair{"CompareBySortingAndWareOut", "Delivery", "SortingID", "SortingGoods", "SortingDetail", "SortingGoodsID",
             false, "配货数", "出货数", kClass, "配货单与出货单的差异", "计算配货数与出货数差异失败,请重试!"},
    BillPair{"CompareByOrderAndWareOut", "Delivery", "OrderID", "OrderGoods", "OrderDetail", "OrderGoodsID", false,
             "订货数", "出货数", kLess, "订货单与出货单的差异", "计算订货数与出货数差异失败,请重试!"},
    BillPair{"CompareByShopArrivalBySupplyAndShopReceiveBySupply", "ShopTin", "ArrivalID", "ArrivalGoods",
             "ArrivalDetail", "ArrivalGoodsID", false, "通知数", "收货数", kClass,
             "店铺采购到货通知单与店铺采购收货单差异", kBillsFailed},
    BillPair{"CompareByWareOutAndShopReceive", "ShopTIn", "DeliveryID", "DeliveryGoods", "DeliveryDetail",
             "DeliveryGoodsID", false, "出货数", "收货数", kNotEqual, "仓库出货单与店铺收货单的差异",
             "计算仓库出货数与店铺收货数差异失败,请重试!"},
    BillPair{"CompareByShopLoadOutAndShopLoadIn", "ShopTIn", "ShopTOutID", "ShopTOutGoods", "ShopTOutDetail",
             "ShopTOutGoodsID", false, "调出数", "调入数", kNotEqual, "店铺调出单与店铺调入单的差异",
             "计算店铺调出数与店铺调入数差异失败,请重试!"},
    BillPair{"CompareByWareLoadOutAndWareLoadIn", "PuReceipt", "DeliveryID", "DeliveryGoods", "DeliveryDetail",
             "DeliveryGoodsID", true, "调出数", "调入数", kNotEqual, "仓库调出单与仓库调入单的差异",
             "计算仓库调出数与仓库调入数差异失败,请重试!"},
    BillPair{"CompareByAgentDeliveryAndWareReceive", "PuReceipt", "DeliveryID", "AgentDeliveryGoods",
             "AgentDeliveryDetail", "DeliveryGoodsID", true, "出货数", "收货数", kNotEqual, "出货单与仓库收货单的差异",
             "计算出货数与收货数差异失败,请重试!"},
    BillPair{"CompareByShopRenoticeBySupplyAndShopReturnBySupply", "DealeReturn", "PuRenoticeID", "PuRenoticeGoods",
             "PuRenoticeDetail", "PuRenoticeGoodsID", false, "通知数", "退货数", kClass,
             "店铺采购退货通知单与店铺采购退货单差异", kBillsFailed},
    BillPair{"CompareByShopApplyOutAndShopLoadOut", "ShopTOut", "ShopApplyOutID", "ShopApplyOutGoods",
             "ShopApplyOutDetail", "ShopApplyOutGoodsID", false, "通知数", "调出数", kClass,
             "店铺调出通知单与店铺调出单差异", kBillsFailed},
    BillPair{"CompareByWareApplyOutAndWareLoadOutCarton", "WareLoadOutCarton", "ApplyOutID", "ApplyOutGoods",
             "ApplyOutDetail", "ApplyOutGoodsID", false, "调出通知数", "调出装箱数", kNotEqual,
             "仓库调出通知单与仓库调出装箱单的差异", "计算调出通知数与调出装箱数差异失败,请重试!"},
    BillPair{"CompareByArrivalAndWareReceive", "PuReceipt", "ArrivalID", "ArrivalGoods", "ArrivalDetail",
             "ArrivalGoodsID", false, "到货通知数", "收货数", kNotEqual, "到货通知单与仓库收货单的差异",
             "计算到货通知数与收货数差异失败,请重试!"},
    BillPair{"CompareByPurchaseAndWareReceive", "PuReceipt", "Purchase_ID", "PurchaseGoods", "PurchaseDetail",
             "PurchaseGoodsID", false, "采购数", "收货数", kNotEqual, "采购单与仓库收货单的差异",
             "计算采购数与收货数差异失败,请重试!", PurchaseReturns},
    BillPair{"CompareByPurchaseAndWareReceiveTotal", "PuReceipt", "", "PurchaseGoods", "PurchaseDetail",
             "PurchaseGoodsID", false, "采购数", "收货数", kLess, "总收货数不能大于总采购数",
             "计算采购数与收货数差异失败,请重试!"},
    BillPair{"CompareByApplyOutAndApply", "ApplyOut", "ApplyID", "ApplyGoods", "ApplyDetail", "ApplyGoodsID", true,
             "申请数", "调出通知数", kNotEqual, "申请单与调出通知单的差异", "", DropScratchTables},
    BillPair{"CompareBySortingAndCarton", "Carton", "SortingID", "SortingGoods", "SortingDetail", "SortingGoodsID",
             false, "配货数", "装箱数", kNotEqual, "配货单与装箱单的差异", "计算配货数与装箱数差异失败,请重试!",
             CartonMarks},
    BillPair{"CompareByShopReturnAndWareShouReturn", "PuReceipt", "DealeReturnID", "DealeReturnGoods",
             "DealeReturnDetail", "DealeReturnGoodsID", true, "退货数", "收退货数", kNotEqual, "退货单与收退货单的差异",
             "计算退货数与收退货数差异失败,请重试!", DropScratchTables},
    BillPair{"CompareByRenoticeAndWareShouReturn", "PuReceipt", "RenoticeID", "RenoticeGoods", "RenoticeDetail",
             "RenoticeGoodsID", true, "退货通知数", "收退货数", kNotEqual, "退货通知单与收退货单的差异",
             "计算退货通知数与收退货数差异失败,请重试!", DropScratchTables},
};

// Names of one run's three scratch tables, empty until step 1 draws them. They live outside
// CompareBillPair so the caller can drop them after the answer, or from a failure handler that
// runs after CompareBillPair has thrown.
struct RunTables {
    std::string billRows;
    std::string sourceTotal;
    std::string targetTotal;
};

// Steps 1 to 6 of a run, numbered in the calling method's steps; the names drawn are in `tables`.
Recordset CompareBillPair(const BillPair& pair, const Recordset& rsGoods, const Recordset& rsDetail,
                          std::string_view sourceId, std::string_view targetId, int compareType, RunTables& tables,
                          frame::Step& step) {
    // Target tables and keys are built from the head name by suffix. Head "PuReceipt" gives
    // PuReceiptGoods, PuReceiptDetail, PuReceiptID and PuReceiptGoodsID.
    const std::string head(pair.targetHead);
    const std::string goods = head + "Goods", detail = head + "Detail";
    const std::string headKey = head + "ID", goodsKey = head + "GoodsID";
    // Only the purchase-to-receipt total row has an empty link field. There neither total is
    // narrowed to sourceId, which that row's caller passes empty.
    const bool linked = !pair.linkField.empty();

    // Each phase writes its number into `step` before it starts, so the wrapping handler knows
    // which phase was under way when something throws. Steps 5 and 8 run only for their additions.
    step = 1;
    tables.billRows = frame::NewScratchTableName(true);
    tables.sourceTotal = frame::NewScratchTableName(true);
    tables.targetTotal = frame::NewScratchTableName(true);
    step = 2;
    // The bill-rows table is shaped on the target's goods and detail tables, named as a comma list
    // such as "PuReceiptGoods,PuReceiptDetail".
    CreateDataTable(tables.billRows, goods + "," + detail);
    step = 3;
    // The host's goods and detail recordsets go into that table, matched on the target goods key.
    InsertIntoTable(tables.billRows, rsGoods, rsDetail, goodsKey);
    step = 4;
    // The target total gets the edited bill's id and the bill-rows table. It gets the link filter
    // (linkField = sourceId) only when the row is linked.
    GetTargetTotalData({.headTable = head, .goodsTable = goods, .detailTable = detail, .headKey = headKey,
                        .goodsKey = goodsKey, .editedBillId = targetId, .linkField = pair.linkField,
                        .linkValue = sourceId, .billRowsTable = tables.billRows, .linkFilterOn = linked},
                       tables.targetTotal);
    // Only the purchase-to-receipt row takes step 5. The purchase's posted returns are worked into
    // the target total before the source is totalled, so the received side is net of them.
    if (pair.addition == PairAddition::PurchaseReturns) {
        step = 5;
        GetWareReturnData(sourceId, tables.targetTotal);
    }
    step = 6;
    // The source goods key comes from the row, not from a head name, because it need not match the
    // table prefix: the agent-delivery row reads AgentDeliveryGoods with DeliveryGoodsID.
    GetSourceTotalData({.goodsTable = pair.sourceGoods, .detailTable = pair.sourceDetail, .filterField = pair.linkField,
                        .goodsKey = pair.sourceGoodsKey, .filterValue = sourceId, .keepGrades = pair.keepGrades,
                        .filterOn = linked},
                       tables.sourceTotal);
    step = 7;
    const bool carton = pair.addition == PairAddition::CartonMarks;
    // Source total and caption go first, target second. Only the carton row switches the engine to
    // carton mode; every other row passes mode 0.
    Recordset result = GetTotalsCompareData(tables.sourceTotal, tables.targetTotal, pair.sourceCaption,
                                            pair.targetCaption, compareType, carton ? kCartonMode : 0);
    // Marks are looked up only when the carton result has rows; an empty result skips step 8.
    if (carton && result.recordCount() > 0) {
        step = 8;
        FillCartonMarks(result, rsGoods);
    }
    return result;
}

// A fixed code is returned as is. Changing CompareType on the object therefore affects only the
// four kClass rows.
int EffectiveCompareType(const BillPair& pair, CompareTypeEnum classCompareType) {
    return pair.compareType == kClassCompareType ? static_cast<int>(classCompareType) : pair.compareType;
}

}  // namespace

// Linear search of the seventeen rows by exact name. The Compare members pass __func__, so
// renaming a member without renaming its row ends in the throw below.
const BillPair& BillPairNamed(std::string_view method) {
    for (const BillPair& pair : kBillPairs) {
        if (pair.method == method) return pair;
    }
    throw Error(errc::kInvalidArgument, "No bill-pair comparison is named " + std::string(method), "Compare");
}

bool RunBillPair(std::string_view method, const Recordset& rsGoods, const Recordset& rsDetail,
                 std::string_view sourceId, std::string_view targetId, CompareTypeEnum classCompareType) {
    // The lookup runs before MessageOnError, so an unknown name throws to the caller instead of
    // showing a message box.
    const BillPair& pair = BillPairNamed(method);
    const bool drops = pair.addition == PairAddition::DropScratchTables;
    RunTables tables;
    // Captures the names by reference, so it drops whatever step 1 has drawn by the time it is
    // called.
    const auto dropAll = [&tables] { DropQuietly({&tables.billRows, &tables.targetTotal, &tables.sourceTotal}); };
    // Only the carton row shows its differences with the carton bill type; all others use 0.
    const std::int32_t billType = pair.addition == PairAddition::CartonMarks ? frmCompare::kCartonBillType : 0;
    // On a failure the row's text is shown under kErrorTitle and the run answers False. The
    // cleanup is dropAll only for DropScratchTables rows; otherwise an empty function leaves the
    // scratch tables in place.
    return frame::MessageOnError(
        pair.failureText, kErrorTitle, false,
        [&](frame::Step& step) {
            Recordset result = CompareBillPair(pair, rsGoods, rsDetail, sourceId, targetId,
                                               EffectiveCompareType(pair, classCompareType), tables, step);
            step = 9;
            // The answer is taken before the drop, so the differences are shown while the scratch
            // tables still exist.
            const bool answer = AnswerOrShow(result, pair.title, billType);
            if (drops) dropAll();
            return answer;
        },
        drops ? std::function<void()>(dropAll) : std::function<void()>());
}

// Here sApplyID is the source bill and sApplyOutID the target, the reverse of the public member's
// order. The row's empty failure text is unused; Reraise passes failures on under the method name.
Variant RunApplyOutAndApply(const Recordset& rsGoods, const Recordset& rsDetail, std::string_view sApplyOutID,
                            std::string_view sApplyID, CompareTypeEnum classCompareType) {
    const BillPair& pair = BillPairNamed("CompareByApplyOutAndApply");
    return frame::Reraise(pair.method, [&](frame::Step& step) {
        RunTables tables;
        Recordset result = CompareBillPair(pair, rsGoods, rsDetail, sApplyID, sApplyOutID,
                                           EffectiveCompareType(pair, classCompareType), tables, step);
        step = 9;
        const Variant answer = AnswerOrShow(result, pair.title, 0) ? Variant(true) : Variant();
        // The drop happens inside the body only, so a failure before this point leaves all three
        // scratch tables behind.
        DropQuietly({&tables.billRows, &tables.targetTotal, &tables.sourceTotal});
        return answer;
    });
}

}  // namespace vamrules::compare
