// The check of a sorting bill being edited against what its order still owes. The owed
// quantities come from the database's procedure p_GetOrderOweData (ordered less picked by the
// order's saved sorting bills); when the edited sorting bill is already saved, its saved
// quantities are added back, so that only the host's rows count as picked. Rows where the bill
// picks more than that are shown (compare type Less). A missing order is a failure numbered -5.
#pragma once

#include <string_view>

#include "vamrules/recordset.hpp"

namespace vamrules::compare {

inline constexpr long kOrderMissing = -5;

bool CompareOrderOweWithSorting(const Recordset& rsGoods, const Recordset& rsDetail, std::string_view orderId,
                                std::string_view sortingId);

}  // namespace vamrules::compare
