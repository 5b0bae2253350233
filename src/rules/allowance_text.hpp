// How an allowance in percent (single precision, as the host passes it) is written:
//   AllowanceFraction  percent × 0.01 in double precision, for the SQL text: the shortest decimal
//                      with a point that reads back as the same double, never in exponent form
//                      (5 gives 0.05, 0 gives 0, 0.001 gives 0.00001);
//   PercentText        the percent itself in its shortest decimal form, for captions (5, 3.3, 0).
// Both refuse a percent that is not a finite number (Error kInvalidArgument).
#pragma once

#include <string>

namespace vamrules::rules {

std::string AllowanceFraction(float percent);
std::string PercentText(float percent);

}  // namespace vamrules::rules
