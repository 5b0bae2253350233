// The four checks of an arrival notice being edited against its purchase, each with an optional
// allowance in percent (0: strict). They build their own totals in scratch tables and their own
// results (no source or target total of the engine):
//   CompareArrivalWithPurchase          all notices against the purchased quantity, per size;
//   CompareArrivalWithPurchaseByGoods   the same on goods totals (the goods rows' Quantity);
//   CompareArrivalWithPurchaseOwe       the current notice against what the purchase still owes
//                                       (purchased less receipts, posted returns and other open
//                                       notices), per size;
//   CompareArrivalWithPurchaseOweByGoods  the same on goods totals.
// Only a posted purchase counts; a notice that a receipt of Type 1 names is no longer open. Each
// answers True when nothing is out of bounds, otherwise shows the rows (bill type 0) and answers
// False; a failure is shown in a message box and answers False.
#pragma once

#include <string_view>

#include "vamrules/recordset.hpp"

namespace vamrules::compare {

bool CompareArrivalWithPurchase(const Recordset& rsGoods, const Recordset& rsDetail, std::string_view arrivalId,
                                std::string_view purchaseId, float percent);
bool CompareArrivalWithPurchaseByGoods(const Recordset& rsGoods, const Recordset& rsDetail,
                                       std::string_view arrivalId, std::string_view purchaseId, float percent);
bool CompareArrivalWithPurchaseOwe(const Recordset& rsGoods, const Recordset& rsDetail, std::string_view arrivalId,
                                   std::string_view purchaseId, float percent);
bool CompareArrivalWithPurchaseOweByGoods(const Recordset& rsGoods, const Recordset& rsDetail,
                                          std::string_view arrivalId, std::string_view purchaseId, float percent);

}  // namespace vamrules::compare
