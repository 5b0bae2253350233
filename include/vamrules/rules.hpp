// Rules: checks receipts against purchases within a percentage allowance. Operator is kept for
// the host; no member reads it.
//
// The two checks take the receipt as the host holds it (rsGoods: Goods_No, PuReceiptGoodsID;
// rsDetail: PuReceiptGoodsID, ColorID, Long, S1..Sn), add the other posted receipts of the purchase
// less its posted returns, and compare the sum with the posted purchase plus nPercent per cent.
// True: nothing beyond the allowance, or sPurchaseID blank. False: some goods exceed it (shown in
// the tolerance window when ShowCompareDialog), or the check failed (shown in a message box).
// Per goods, colour, inner length and size, or per goods number (..ByGoods_No). The saved copy of
// sPuReceiptID is not counted. Both record sets end on their first rows; rsDetail keeps its filter.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules {

class Rules {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Operator(std::string_view value) { operator_ = value; }
    const std::string& Operator() const { return operator_; }

    bool CompareWareReceiveAndPurchaseOfPercent(std::string_view sPurchaseID, std::string_view sPuReceiptID,
                                                Recordset& rsGoods, Recordset& rsDetail, float nPercent = 0,
                                                bool ShowCompareDialog = true);
    bool CompareWareReceiveAndPurchaseOfPercentByGoods_No(std::string_view sPurchaseID, std::string_view sPuReceiptID,
                                                          Recordset& rsGoods, Recordset& rsDetail, float nPercent = 0,
                                                          bool ShowCompareDialog = true);

private:
    std::string operator_;
};

}  // namespace vamrules
