// Decimal: reading, printing, rounding and arithmetic of exact numbers, checked through their text.
#include "vamrules/decimal.hpp"

#include <gtest/gtest.h>

#include "vamrules/error.hpp"

namespace vamrules {
namespace {

Decimal D(std::string_view text) {
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

TEST(Decimal, ParsesAndPrintsKeepingTheScale) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"},       {"-0.50", "-0.50"},   {"+3.", "3"},          {".5", "0.5"},
        {"1.5E3", "1500"},  {"1.25e-2", "0.0125"}, {"-0", "0"},          {"000.100", "0.100"},
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
        {"0.00000000000000000000000000000000000001", "0.00000000000000000000000000000000000001"},
        {"1E-40", "0.00000000000000000000000000000000000000"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(D(in).toString(), out) << in;

    for (const char* bad : {"", "-", ".", "1.2.3", "12a", "1e", "e5", " 1", "1 ",
                            "123456789012345678901234567890123456789", "1E39"})
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;
}

TEST(Decimal, FromDoubleGivesTheShortestRoundTrip) {
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"}, {40.0, "40"}, {-2.675, "-2.675"}, {1e20, "100000000000000000000"}, {0.1 + 0.2, "0.30000000000000004"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(Decimal::fromDouble(in).toString(), out);
    EXPECT_THROW(Decimal::fromDouble(1e300), Error);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), Error);
}

TEST(Decimal, RescalesRoundingHalfAwayFromZero) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"2.5", 0, "3"},      {"-2.5", 0, "-3"},   {"2.45", 1, "2.5"},  {"2.449", 1, "2.4"},
        {"0.10", 4, "0.1000"}, {"99.96", 1, "100.0"}, {"-0.004", 2, "0.00"}, {"7", 2, "7.00"},
    };
    for (auto [in, scale, out] : cases) EXPECT_EQ(D(in).rescaled(scale).toString(), out) << in << " @" << scale;
    EXPECT_THROW(D("1").rescaled(39), Error);
    EXPECT_THROW(D("12345678901234567890123456789012345678").rescaled(1), Error);
}

TEST(Decimal, FitsInPrecisionAndScale) {
    const std::tuple<const char*, int, int, bool> cases[] = {
        {"999.99", 5, 2, true}, {"999.995", 5, 2, false}, {"1000", 5, 2, false}, {"-12.3", 4, 1, true},
        {"0.001", 3, 2, true},  {"12", 2, 0, true},       {"12", 2, 1, false},
    };
    for (auto [in, p, s, fits] : cases) EXPECT_EQ(D(in).fitsIn(p, s), fits) << in << " in (" << p << "," << s << ")";
}

TEST(Decimal, ArithmeticHasExactScales) {
    EXPECT_EQ((D("0.1") + D("0.20")).toString(), "0.30");
    EXPECT_EQ((D("1.5") - D("2.25")).toString(), "-0.75");
    EXPECT_EQ((D("-3") - D("-3.0")).toString(), "0.0");
    EXPECT_EQ((D("1.10") * D("-0.5")).toString(), "-0.550");
    EXPECT_EQ((D("40") * D("1.0")).toString(), "40.0");
    EXPECT_EQ((-D("0.10")).toString(), "-0.10");
    // A product with more than 38 digits keeps the integer part and rounds the fraction.
    EXPECT_EQ((D("1.0000000000000000000000000000000000001") * D("1.5")).toString(),
              "1.5000000000000000000000000000000000002");
    EXPECT_THROW(D("99999999999999999999999999999999999999") + D("1"), Error);
    EXPECT_THROW(D("10000000000000000000") * D("10000000000000000000"), Error);
}

TEST(Decimal, DividesToTheAskedScale) {
    const std::tuple<const char*, const char*, int, const char*> cases[] = {
        {"11", "110", 2, "0.10"},   {"2", "3", 4, "0.6667"},  {"-2", "3", 4, "-0.6667"}, {"1", "-8", 2, "-0.13"},
        {"1.00", "0.25", 0, "4"},   {"10", "4", 0, "3"},       {"0.001", "1000", 2, "0.00"},
        {"12345678901234567890123456789012345678", "1", 0, "12345678901234567890123456789012345678"},
        {"1", "0.3", 38, "3.3333333333333333333333333333333333333"},  // 38 digits: the scale gives way
    };
    for (auto [a, b, scale, out] : cases)
        EXPECT_EQ(Decimal::divide(D(a), D(b), scale).toString(), out) << a << "/" << b;
    EXPECT_THROW(Decimal::divide(D("1"), D("0.00000000000000000000000000000000000001"), 0), Error);
    try {
        Decimal::divide(D("1"), D("0.00"), 2);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::kOverflow);
    }
}

TEST(Decimal, ComparesByValue) {
    EXPECT_EQ(D("1.0"), D("1.00"));
    EXPECT_EQ(D("-0.0"), D("0"));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_LT(D("0.09"), D("0.1"));
    EXPECT_GT(D("12345678901234567890123456789012345678"), D("1234567890123456789012345678901234567.9"));
    EXPECT_EQ(D("-1.9").toInt64(), -1);
    EXPECT_DOUBLE_EQ(D("0.10").toDouble(), 0.1);
    EXPECT_EQ(D("0.001").precision(), 3);
    EXPECT_EQ(D("123.4").precision(), 4);
}

}  // namespace
}  // namespace vamrules
