// The few ways the validation members ask the database, and how host values enter their SQL text.
// Every value placed between quotes has its quotes doubled here, so a code with an apostrophe is
// looked up as written instead of breaking the statement; answers for other values do not change.
#pragma once

#include <string>
#include <string_view>

#include "vamrules/variant.hpp"

namespace vamrules::validate {

// The statement run as a query: True when its result is not at its end.
bool QueryHasRows(const std::string& sql);
// The statement opened with a static read-only cursor: True when its RecordCount is above 0.
bool StaticCountAboveZero(const std::string& sql);

// A text value ready to stand between single quotes.
std::string SqlText(std::string_view value);
// A code variant's text form (Null and Empty as the empty text), ready to stand between quotes.
std::string SqlCode(const Variant& code);

// The text without leading and trailing blanks.
std::string TrimBlanks(std::string_view text);
// A field's value as text, Null as empty, trimmed of blanks.
std::string TrimmedText(const Variant& value);

}  // namespace vamrules::validate
