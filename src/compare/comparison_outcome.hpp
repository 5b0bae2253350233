// How every comparison ends: an empty result answers True; otherwise the difference window shows
// it and the answer is False once the user has closed it. Also the quiet drop of scratch tables
// that some comparisons do after their answer is known.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "vamrules/recordset.hpp"

namespace vamrules::compare {

// The title of every comparison's failure message.
inline constexpr std::string_view kErrorTitle = "错误";

bool AnswerOrShow(const Recordset& result, std::string_view title, std::int32_t billType);

// "p_DropTable 'name'" for each name that was drawn, ignoring failures.
void DropQuietly(std::initializer_list<const std::string*> tables);

}  // namespace vamrules::compare
