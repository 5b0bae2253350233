// The receipt tolerance check: does a receipt, as the host holds it, together with the other
// posted receipts (Type 1) of its purchase less the purchase's posted returns, stay within the
// posted purchase quantity plus an allowance in percent? Grouped per goods, colour, inner length
// and size, or per goods number (all colours, lengths and sizes added before the allowance is
// applied). A group exceeds the allowance when received > purchased × (1 + percent / 100), both
// cast to two decimals; goods the purchase lacks have a limit of 0 and are always reported.
//
// The answer is True when no group exceeds it (or the purchase id is blank: no statement runs),
// False when some do, after the tolerance window has shown them when showDialog is set. A failure
// is shown in a message box and answers False; its scratch tables then stay until the connection
// ends (they are dropped on every other path). The host's record sets end on their first rows
// and rsDetail keeps its filter.
#pragma once

#include <string_view>

#include "vamrules/recordset.hpp"

namespace vamrules::rules {

enum class ToleranceGrouping { BySize, ByGoodsNo };

bool CheckReceiptTolerance(ToleranceGrouping grouping, std::string_view purchaseId, std::string_view receiptId,
                           Recordset& rsGoods, Recordset& rsDetail, float percent, bool showDialog);

}  // namespace vamrules::rules
