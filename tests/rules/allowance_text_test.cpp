// How an allowance is written into the report statement and the window's caption.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rules/allowance_text.hpp"
#include "vamrules/error.hpp"

namespace vamrules::rules {
namespace {

TEST(AllowanceText, ShortestDecimalWithAPointNeverAnExponent) {
    struct Case {
        float percent;
        const char* fraction;
        const char* caption;
    } cases[] = {{5, "0.05", "5"},     {0, "0", "0"},          {-0.0f, "0", "0"}, {10, "0.1", "10"},
                 {0.5f, "0.005", "0.5"}, {250, "2.5", "250"}, {-5, "-0.05", "-5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(AllowanceFraction(c.percent), c.fraction) << c.percent;
        EXPECT_EQ(PercentText(c.percent), c.caption) << c.percent;
    }
}

// 3.3 and 0.001 have no short form in single precision: the text reads back as the same double,
// in plain digits (0.001 × 0.01 would be 1.0000000474974514E-05 in exponent form).
TEST(AllowanceText, NumbersWithoutShortFormReadBackExactly) {
    for (const float percent : {3.3f, 0.001f}) {
        const std::string fraction = AllowanceFraction(percent);
        EXPECT_EQ(fraction.find_first_of("eE"), std::string::npos) << fraction;
        EXPECT_EQ(std::stod(fraction), static_cast<double>(percent) * 0.01);
    }
    EXPECT_EQ(PercentText(3.3f), "3.3");
    EXPECT_EQ(PercentText(0.001f), "0.001");
}

TEST(AllowanceText, NonFiniteIsRefused) {
    for (const float percent : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(AllowanceFraction(percent), Error);
        EXPECT_THROW(PercentText(percent), Error);
    }
}

}  // namespace
}  // namespace vamrules::rules
