// See allowance_text.hpp. std::to_chars in fixed form without a precision gives the shortest text
// that reads back as the same value, in plain digits.
#include "rules/allowance_text.hpp"

#include <charconv>
#include <cmath>

#include "vamrules/error.hpp"

namespace vamrules::rules {
namespace {

template <class Number>
std::string ShortestFixed(Number value) {
    if (value == 0) return "0";  // also -0
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (ec != std::errc()) throw Error(errc::kOverflow, "The allowance cannot be written as a number");
    return std::string(text, end);
}

void CheckFinite(float percent) {
    if (!std::isfinite(percent)) throw Error(errc::kInvalidArgument, "nPercent is not a finite number");
}

}  // namespace

std::string AllowanceFraction(float percent) {
    CheckFinite(percent);
    return ShortestFixed(static_cast<double>(percent) * 0.01);
}

std::string PercentText(float percent) {
    CheckFinite(percent);
    return ShortestFixed(percent);
}

}  // namespace vamrules::rules
