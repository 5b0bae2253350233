// The display formats a window can give a grid column: the named format "currency" and the
// percentage picture "###.##%". A cell whose value is not a number shows its text unchanged.
#pragma once

#include <string>
#include <string_view>

#include "vamrules/variant.hpp"

namespace vamrules::grid {

inline constexpr std::string_view kCurrencyFormat = "currency";
inline constexpr std::string_view kPercentFormat = "###.##%";

// True for "" (no format) and the formats above, compared without regard to case.
bool IsKnownDisplayFormat(std::string_view format);

// The text a cell shows: Null and Empty as "", numbers in the column's format.
//   currency:  ¥1,234.50   -¥0.30    (two decimals, rounded half away from zero)
//   ###.##%:   12.34%  50%  0.5%  -3%  (the value times 100, at most two decimals, no trailing zeros)
std::string FormatCellText(const Variant& value, std::string_view format);

}  // namespace vamrules::grid
