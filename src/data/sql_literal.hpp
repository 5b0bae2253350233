// Values and names as they are written into T-SQL text. Every value the component puts into a
// generated statement goes through sqlLiteral, so quoting is done in one place; every table or
// column name goes through bracketedName, which refuses names that could break out of brackets.
#pragma once

#include <string>
#include <string_view>

#include "vamrules/variant.hpp"

namespace vamrules {

// NULL for Null and Empty; 1/0 for Booleans; exact numerics in plain decimal with their scale;
// doubles as the shortest decimal that reads back the same; 'text' with quotes doubled (N'...'
// when the text is not plain ASCII); dates as 'YYYY-MM-DD HH:MM:SS.fff'; GUIDs as quoted text.
// Throws Error(kInvalidArgument) for an infinite or undefined double.
std::string sqlLiteral(const Variant& value);

// "[name]", or "[schema].[name]" for a dotted name. Throws Error(kInvalidArgument) naming the name
// when it is empty or carries quotes, brackets, semicolons, comment marks or blanks inside it.
std::string bracketedName(std::string_view name);

}  // namespace vamrules
