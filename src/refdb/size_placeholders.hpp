// Expands the size-slot placeholders of the reference database's scripts for a database with n
// size slots. The scripts are plain T-SQL apart from these placeholders:
//   {SIZE_COLUMNS type}   column definitions "S1 type, S2 type, ..., Sn type"
//   {SIZE_LIST}           the column names "S1, S2, ..., Sn"
//   {SIZE_VALUES a, b}    exactly n values: those given, cut after n, then NULL for the rest
//   {SIZE_SUM}            "ISNULL(S1,0)+ISNULL(S2,0)+...+ISNULL(Sn,0)"
//   {SIZE_COUNT}          n
//   {FOR_EACH_SIZE joiner} body {END_FOR_EACH_SIZE}
//                         the body once per slot with {N} as the slot number, the copies joined by
//                         the joiner on a line of its own (for example UNION ALL)
// A brace not followed by a capital letter is left alone; an unknown or unclosed placeholder is an
// Error naming it.
#pragma once

#include <string>
#include <string_view>

namespace vamrules::refdb {

std::string expandSizePlaceholders(std::string_view script, int sizeCount);

}  // namespace vamrules::refdb
