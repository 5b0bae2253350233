// Compare: the class's members. Each bill-pair member hands its row name and ids to the shared run
// (bill_pairs.cpp); the arrival checks and the order-owe check have routines of their own.
#include "vamrules/compare.hpp"

#include "compare/arrival_checks.hpp"
#include "compare/bill_pairs.hpp"
#include "compare/order_owe.hpp"
#include "frame/shared_state.hpp"

namespace vamrules {

using compare::RunBillPair;

// The connection goes into frame's shared state, not into this object, so it is not held per
// Compare instance.
void Compare::Connect(std::shared_ptr<Connection> connection) { frame::SetSharedConnection(std::move(connection)); }

// __func__ supplies this member's name, which must equal a row's method. The return bill is the
// source and the receipt the target. The row's type is fixed, so compareType_ is ignored, and its
// scratch tables are dropped even after a failure.
bool Compare::CompareByShopReturnAndWareShouReturn(Recordset& rsGoods, Recordset& rsDetail,
                                                   std::string_view sDealeReturnID, std::string_view sPuReceiptID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sDealeReturnID, sPuReceiptID, compareType_);
}

// This pair does not use the shared run. The target id sApplyOutID comes first, and a failure is
// thrown to the caller rather than shown.
Variant Compare::CompareByApplyOutAndApply(Recordset& rsGoods, Recordset& rsDetail, std::string_view sApplyOutID,
                                           std::string_view sApplyID) {
    return compare::RunApplyOutAndApply(rsGoods, rsDetail, sApplyOutID, sApplyID, compareType_);
}

// Same shape as the return pair above, with the return notice as source; fixed type, and scratch
// tables dropped.
bool Compare::CompareByRenoticeAndWareShouReturn(Recordset& rsGoods, Recordset& rsDetail, std::string_view sRenoticeID,
                                                 std::string_view sPuReceiptID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sRenoticeID, sPuReceiptID, compareType_);
}

// This is the only pair whose received side is net of the purchase's posted returns.
bool Compare::CompareByPurchaseAndWareReceive(Recordset& rsGoods, Recordset& rsDetail, std::string_view sPurchase_ID,
                                              std::string_view sPuReceiptID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sPurchase_ID, sPuReceiptID, compareType_);
}

// There is no source id, because the row has no link field. Receipts are checked against purchase
// totals that are not narrowed to any one purchase, with the kLess type.
bool Compare::CompareByPurchaseAndWareReceiveTotal(Recordset& rsGoods, Recordset& rsDetail,
                                                   std::string_view sPuReceiptID) {
    return RunBillPair(__func__, rsGoods, rsDetail, {}, sPuReceiptID, compareType_);
}

bool Compare::CompareByArrivalAndWareReceive(Recordset& rsGoods, Recordset& rsDetail, std::string_view sArrivalID,
                                             std::string_view sPuReceiptID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sArrivalID, sPuReceiptID, compareType_);
}

// The arrival checks take an allowance percent and keep their own rules, so compareType_ plays no
// part. This one measures against what the purchase still owes, per size.
bool Compare::CompareByArrivalAndPurchaseOwe(Recordset& rsGoods, Recordset& rsDetail, std::string_view sArrivalID,
                                             std::string_view sPurchase_ID, float nPercent) {
    return compare::CompareArrivalWithPurchaseOwe(rsGoods, rsDetail, sArrivalID, sPurchase_ID, nPercent);
}

// Like the owe check above, but on goods totals.
bool Compare::CompareByArrivalAndPurchaseOweByGoods_No(Recordset& rsGoods, Recordset& rsDetail,
                                                       std::string_view sArrivalID, std::string_view sPurchase_ID,
                                                       float nPercent) {
    return compare::CompareArrivalWithPurchaseOweByGoods(rsGoods, rsDetail, sArrivalID, sPurchase_ID, nPercent);
}

// Compares per size against the whole purchased quantity rather than what is still owed.
bool Compare::CompareByArrivalAndPurchase(Recordset& rsGoods, Recordset& rsDetail, std::string_view sArrivalID,
                                          std::string_view sPurchase_ID, float nPercent) {
    return compare::CompareArrivalWithPurchase(rsGoods, rsDetail, sArrivalID, sPurchase_ID, nPercent);
}

bool Compare::CompareByArrivalAndPurchaseByGoods_No(Recordset& rsGoods, Recordset& rsDetail,
                                                    std::string_view sArrivalID, std::string_view sPurchase_ID,
                                                    float nPercent) {
    return compare::CompareArrivalWithPurchaseByGoods(rsGoods, rsDetail, sArrivalID, sPurchase_ID, nPercent);
}

// Although the target is a carton bill, this row has no carton addition: no marks, and bill type
// 0.
bool Compare::CompareByWareApplyOutAndWareLoadOutCarton(Recordset& rsGoods, Recordset& rsDetail,
                                                        std::string_view sApplyOutID,
                                                        std::string_view sWareLoadOutCartonID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sApplyOutID, sWareLoadOutCartonID, compareType_);
}

// This is the single carton-mode row. Its result gets the marks column and is shown with the
// carton bill type.
bool Compare::CompareBySortingAndCarton(Recordset& rsGoods, Recordset& rsDetail, std::string_view sSortingID,
                                        std::string_view sCartonID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sSortingID, sCartonID, compareType_);
}

// Goes to the order-owe routine, not the shared run; compareType_ is not passed.
bool Compare::CompareByOrderAndSorting(Recordset& rsGoods, Recordset& rsDetail, std::string_view sOrderID,
                                       std::string_view sSortingID) {
    return compare::CompareOrderOweWithSorting(rsGoods, rsDetail, sOrderID, sSortingID);
}

// The target head is PuReceipt, and the source totals keep grades.
bool Compare::CompareByWareLoadOutAndWareLoadIn(Recordset& rsGoods, Recordset& rsDetail, std::string_view sDeliveryID,
                                                std::string_view sPuReceiptID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sDeliveryID, sPuReceiptID, compareType_);
}

bool Compare::CompareByShopLoadOutAndShopLoadIn(Recordset& rsGoods, Recordset& rsDetail, std::string_view sShopToutID,
                                                std::string_view sShopTinID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sShopToutID, sShopTinID, compareType_);
}

bool Compare::CompareByWareOutAndShopReceive(Recordset& rsGoods, Recordset& rsDetail, std::string_view sDeliveryID,
                                             std::string_view sShopTinID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sDeliveryID, sShopTinID, compareType_);
}

// Fixed kLess type, like the purchase total row.
bool Compare::CompareByOrderAndWareOut(Recordset& rsGoods, Recordset& rsDetail, std::string_view sOrderID,
                                       std::string_view sDeliveryID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sOrderID, sDeliveryID, compareType_);
}

// One of the four rows where compareType_ decides the comparison.
bool Compare::CompareBySortingAndWareOut(Recordset& rsGoods, Recordset& rsDetail, std::string_view sSortingID,
                                         std::string_view sDeliveryID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sSortingID, sDeliveryID, compareType_);
}

// The source tables are AgentDeliveryGoods and AgentDeliveryDetail, but the source goods key is
// DeliveryGoodsID.
bool Compare::CompareByAgentDeliveryAndWareReceive(Recordset& rsGoods, Recordset& rsDetail,
                                                   std::string_view sDeliveryID, std::string_view sPuReceiptID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sDeliveryID, sPuReceiptID, compareType_);
}

// compareType_ decides this comparison, which has a fixed failure text shared with two other shop
// rows.
bool Compare::CompareByShopArrivalBySupplyAndShopReceiveBySupply(Recordset& rsGoods, Recordset& rsDetail,
                                                                 std::string_view sArrivalID,
                                                                 std::string_view sShopTinID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sArrivalID, sShopTinID, compareType_);
}

// compareType_ decides here too; the target head is ShopTOut.
bool Compare::CompareByShopApplyOutAndShopLoadOut(Recordset& rsGoods, Recordset& rsDetail,
                                                  std::string_view sShopApplyOutID, std::string_view sShopToutID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sShopApplyOutID, sShopToutID, compareType_);
}

// The last kClass row: the target head is DealeReturn, and the shared failure text applies.
bool Compare::CompareByShopRenoticeBySupplyAndShopReturnBySupply(Recordset& rsGoods, Recordset& rsDetail,
                                                                 std::string_view sPuRenoticeID,
                                                                 std::string_view sDealeReturnID) {
    return RunBillPair(__func__, rsGoods, rsDetail, sPuRenoticeID, sDealeReturnID, compareType_);
}

}  // namespace vamrules
