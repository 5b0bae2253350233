// The posting and stock procedures of a SQLite database: p_GetOrderData, p_GetUsableStock,
// p_GetSubscriptionBalance and p_GetUsableSubscriptionBalance.
#pragma once

#include "backends/sqlite/procedures.hpp"

namespace vamrules::sqlite {

void addPostingProcedures(ProcedureRegistry& registry);

}  // namespace vamrules::sqlite
