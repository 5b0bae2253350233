// JSON texts of values and record sets, as the command-line host prints them and reads host
// record sets from files.
//
// A value: Empty is {"empty":true}; Null is null; Booleans true/false; exact numerics are numbers
// with their scale (0.10, 40.0), doubles the shortest number that reads back the same; dates are
// "YYYY-MM-DD HH:MM:SS" strings ("YYYY-MM-DD" when there is no time); text and GUIDs are strings.
//
// A record set: {"fields": [{"name", "type" (the ADO type code), "size", "table", and "precision",
// "scale" for NUMERIC/DECIMAL, "key": true for key fields}], "rows": [[...], ...], "filter": "...",
// "position": N}. "rows" holds every row in order whatever the filter; "position" is the index in
// "rows" of the current row, -1 at BOF and the number of rows at EOF. Reading, only "fields" and
// "rows" are required; a missing filter is "" and a missing position is the first visible row.
#pragma once

#include <string>
#include <string_view>

#include "vamrules/recordset.hpp"
#include "vamrules/variant.hpp"

namespace vamrules {

std::string variantToJson(const Variant& value);

// One JSON value as a Variant. Without a field: integers are Int32 (Int64 when large), other
// numbers Double, strings text. With a field, the value is held as a write to that field holds it
// (NUMERIC/DECIMAL read from the digits as written, so 0.10 keeps its scale; date fields parse
// their strings; -1 in a Boolean field is True). Throws Error(kInvalidArgument) for arrays, other
// objects and values the field cannot hold.
Variant variantFromJson(std::string_view json, const FieldDefinition* field = nullptr);

std::string recordsetToJson(const Recordset& recordset);
// Throws Error(kInvalidArgument) naming what is wrong when the text is not this format.
Recordset recordsetFromJson(std::string_view json, LockType lock = LockType::Optimistic);

}  // namespace vamrules
