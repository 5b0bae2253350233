// ShowCompareResult: how a comparison that found differences shows them. The difference window is
// made fresh for each call, captioned with the comparison's title, prepared, its columns fitted to
// the contents (the restored order and grid width stay), shown modally through the current
// presenter, and unloaded when the user has closed it. A failure while preparing reaches the
// caller before anything is shown.
#pragma once

#include <cstdint>
#include <string>

#include "vamrules/recordset.hpp"

namespace vamrules::compare {

void ShowCompareResult(const Recordset& result, const std::string& title, std::int32_t billType);

}  // namespace vamrules::compare
