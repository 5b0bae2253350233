// What the bill-content members share about the host's bill record sets: the exclamation notices
// they show the user, the filter that picks a goods line's detail rows, and how a size column's
// value counts as a quantity.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vamrules/recordset.hpp"
#include "vamrules/variant.hpp"

namespace vamrules::validate {

// A modal box with an OK button and the exclamation icon.
void ShowNotice(std::string_view text, std::string_view title);

// True when the record set has no row at all (before its first and after its last at once).
bool HasNoRows(const Recordset& recordset);

// The filter term "column='value'" (the column name checked, the value's quotes doubled); with
// `bracketed`, the name stands in brackets.
std::string FilterTerm(std::string_view column, std::string_view value, bool bracketed = false);

// A size column's quantity when the value is a number (or text that reads as one) other than 0;
// nothing for Null, Empty, 0 and text that is no number.
std::optional<double> NonZeroQuantity(const Variant& value);

}  // namespace vamrules::validate
