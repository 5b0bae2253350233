// Carton marks of the carton comparison: for each result row, the marks of the host's carton
// goods rows of that goods number, in the host's order, neither sorted nor made unique ("A,B,A").
#pragma once

#include <string>
#include <string_view>

#include "vamrules/recordset.hpp"

namespace vamrules::compare {

// The marks of the goods number's rows in rsGoods joined by commas; empty text when none.
std::string GetCartonMark(const Recordset& rsGoods, std::string_view goodsNo);

// Writes into "箱号" of every row of `result` (a carton-mode result, changed locally only) the
// marks of its "货号", cut to the field's 1000 characters.
void FillCartonMarks(Recordset& result, const Recordset& rsGoods);

}  // namespace vamrules::compare
