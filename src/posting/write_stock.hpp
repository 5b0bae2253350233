// Stock writing: turns the posting table of one posting (ItemID, Goods_No, Grade, ColorID, Long,
// signed S1..Sn, one row per place and goods key) into stock records. Stock is a ledger: each
// head row (place, goods number, grade) gets a new code zone + "X" + 11 digits following the
// greatest code of the zone, its detail rows one per colour and length. The posting table is
// consumed: it and the routine's own scratch table are dropped at the end (left in place when a
// statement fails).
#pragma once

#include <string>
#include <string_view>

#include "vamrules/enums.hpp"

namespace vamrules::posting {

// Raises failures again with "WriteStockEx" and the step in their source.
bool WriteStockEx(std::string_view zone, idType stockKind, const std::string& postingTable);

}  // namespace vamrules::posting
