// p_GetOrderOweData of a SQLite database: what an order still owes, for the goods of a goods list.
#pragma once

#include "backends/sqlite/procedures.hpp"

namespace vamrules::sqlite {

void addOrderOweProcedures(ProcedureRegistry& registry);

}  // namespace vamrules::sqlite
