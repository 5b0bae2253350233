// OLE date serials: the number COM keeps a date in, days since 1899-12-30 with the time of day as
// the fraction. Before that day the fraction still counts forward (-1.25 is 1899-12-29 06:00).
#pragma once

#include "vamrules/variant.hpp"

namespace vamrules::detail {

double toOleSerial(const DateTime& value);
// Throws Error(kOverflow) outside the years 100..9999, the range COM dates have.
DateTime fromOleSerial(double serial);
bool isValidDate(int year, int month, int day);

}  // namespace vamrules::detail
