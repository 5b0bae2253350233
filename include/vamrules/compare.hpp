// Compare: checks a bill being edited against the bill it follows and shows the differences.
// CompareType selects which differences count (not equal, less, more); it starts at NotEqual.
//
// Every comparison reads the edited bill from the host's rsGoods (goods lines) and rsDetail (colour
// and length lines with the size columns S1..Sn) through read-only clones and never changes them.
// It answers True when the bills agree; otherwise it shows the differences in the difference
// window and answers False once the user has closed it. A failure is shown in a message box and
// answers False; only CompareByApplyOutAndApply passes failures on and answers a Variant (True, or
// Empty when it has shown differences).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/enums.hpp"
#include "vamrules/recordset.hpp"
#include "vamrules/variant.hpp"

namespace vamrules {

class Compare {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    bool CompareByShopReturnAndWareShouReturn(Recordset& rsGoods, Recordset& rsDetail, std::string_view sDealeReturnID,
                                              std::string_view sPuReceiptID);
    Variant CompareByApplyOutAndApply(Recordset& rsGoods, Recordset& rsDetail, std::string_view sApplyOutID,
                                      std::string_view sApplyID);
    bool CompareByRenoticeAndWareShouReturn(Recordset& rsGoods, Recordset& rsDetail, std::string_view sRenoticeID,
                                            std::string_view sPuReceiptID);
    bool CompareByPurchaseAndWareReceive(Recordset& rsGoods, Recordset& rsDetail, std::string_view sPurchase_ID,
                                         std::string_view sPuReceiptID);
    bool CompareByPurchaseAndWareReceiveTotal(Recordset& rsGoods, Recordset& rsDetail, std::string_view sPuReceiptID);
    bool CompareByArrivalAndWareReceive(Recordset& rsGoods, Recordset& rsDetail, std::string_view sArrivalID,
                                        std::string_view sPuReceiptID);
    bool CompareByArrivalAndPurchaseOwe(Recordset& rsGoods, Recordset& rsDetail, std::string_view sArrivalID,
                                        std::string_view sPurchase_ID, float nPercent = 0);
    bool CompareByArrivalAndPurchaseOweByGoods_No(Recordset& rsGoods, Recordset& rsDetail, std::string_view sArrivalID,
                                                  std::string_view sPurchase_ID, float nPercent = 0);
    bool CompareByArrivalAndPurchase(Recordset& rsGoods, Recordset& rsDetail, std::string_view sArrivalID,
                                     std::string_view sPurchase_ID, float nPercent = 0);
    bool CompareByArrivalAndPurchaseByGoods_No(Recordset& rsGoods, Recordset& rsDetail, std::string_view sArrivalID,
                                               std::string_view sPurchase_ID, float nPercent = 0);
    bool CompareByWareApplyOutAndWareLoadOutCarton(Recordset& rsGoods, Recordset& rsDetail, std::string_view sApplyOutID,
                                                   std::string_view sWareLoadOutCartonID);
    bool CompareBySortingAndCarton(Recordset& rsGoods, Recordset& rsDetail, std::string_view sSortingID,
                                   std::string_view sCartonID);
    bool CompareByOrderAndSorting(Recordset& rsGoods, Recordset& rsDetail, std::string_view sOrderID,
                                  std::string_view sSortingID);
    bool CompareByWareLoadOutAndWareLoadIn(Recordset& rsGoods, Recordset& rsDetail, std::string_view sDeliveryID,
                                           std::string_view sPuReceiptID);
    bool CompareByShopLoadOutAndShopLoadIn(Recordset& rsGoods, Recordset& rsDetail, std::string_view sShopToutID,
                                           std::string_view sShopTinID);
    bool CompareByWareOutAndShopReceive(Recordset& rsGoods, Recordset& rsDetail, std::string_view sDeliveryID,
                                        std::string_view sShopTinID);
    bool CompareByOrderAndWareOut(Recordset& rsGoods, Recordset& rsDetail, std::string_view sOrderID,
                                  std::string_view sDeliveryID);
    bool CompareBySortingAndWareOut(Recordset& rsGoods, Recordset& rsDetail, std::string_view sSortingID,
                                    std::string_view sDeliveryID);
    bool CompareByAgentDeliveryAndWareReceive(Recordset& rsGoods, Recordset& rsDetail, std::string_view sDeliveryID,
                                              std::string_view sPuReceiptID);
    bool CompareByShopArrivalBySupplyAndShopReceiveBySupply(Recordset& rsGoods, Recordset& rsDetail,
                                                            std::string_view sArrivalID, std::string_view sShopTinID);
    bool CompareByShopApplyOutAndShopLoadOut(Recordset& rsGoods, Recordset& rsDetail, std::string_view sShopApplyOutID,
                                             std::string_view sShopToutID);
    bool CompareByShopRenoticeBySupplyAndShopReturnBySupply(Recordset& rsGoods, Recordset& rsDetail,
                                                            std::string_view sPuRenoticeID,
                                                            std::string_view sDealeReturnID);

    CompareTypeEnum CompareType() const { return compareType_; }
    void CompareType(CompareTypeEnum value) { compareType_ = value; }

private:
    CompareTypeEnum compareType_ = CompareTypeEnum::NotEqual;
};

}  // namespace vamrules
