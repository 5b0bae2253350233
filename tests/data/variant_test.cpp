// Variant and DateTime: the conversions between kinds, as the business code relies on them.
#include "vamrules/variant.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "vamrules/error.hpp"

namespace vamrules {
namespace {

Decimal D(std::string_view text) { return *Decimal::parse(text); }
DateTime date(std::string_view text) { return *DateTime::parse(text); }

TEST(Variant, ToTextAsComPrintsIt) {
    const std::pair<Variant, const char*> cases[] = {
        {Variant(), ""},
        {Variant::null(), ""},
        {true, "True"},
        {false, "False"},
        {std::int16_t{-7}, "-7"},
        {std::int64_t{9007199254740993}, "9007199254740993"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {-1.5e20, "-1.5E+20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {40.0, "40"},
        {0.1f, "0.1"},
        {12345678.0f, "1.234568E+07"},
        {D("0.10"), "0.10"},
        {D("40.0"), "40.0"},
        {Variant::currency(D("1.5")), "1.5"},
        {Variant::currency(D("12")), "12"},
        {"abc", "abc"},
        {date("2024-01-05"), "2024-01-05"},
        {date("2024-01-05 07:08:09.250"), "2024-01-05 07:08:09"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.toText(), text);
}

TEST(Variant, NumericConversions) {
    // toInt64 rounds half to even, as COM's CLng does; Boolean True is -1; text is trimmed.
    const std::pair<Variant, std::int64_t> integers[] = {
        {2.5, 2},  {3.5, 4},   {-2.5, -2},  {2.5000001, 3}, {D("2.5"), 2}, {D("-3.5"), -4},
        {true, -1}, {" 7 ", 7}, {"12.5", 12}, {"1e3", 1000},  {Variant(), 0}, {Variant::currency(D("0.5")), 0},
    };
    for (const auto& [value, expected] : integers) EXPECT_EQ(value.toInt64(), expected) << value.toText();

    EXPECT_EQ(Variant(0.1).toDecimal().toString(), "0.1");
    EXPECT_EQ(Variant(0.1f).toDecimal().toString(), "0.1");  // the float's own shortest digits
    EXPECT_EQ(Variant("0.10").toDecimal().toString(), "0.10");
    EXPECT_EQ(Variant("1.5e-3").toDecimal().toString(), "0.0015");
    EXPECT_EQ(Variant(std::int32_t{3}).toDecimal().toString(), "3");
    EXPECT_DOUBLE_EQ(Variant(D("0.10")).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(Variant("+4.25").toDouble(), 4.25);
    EXPECT_DOUBLE_EQ(Variant(date("1900-01-01 12:00")).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(Variant::null().toDoubleOrZero(), 0.0);
}

TEST(Variant, BooleanConversions) {
    const std::pair<Variant, bool> cases[] = {
        {" true ", true}, {"FALSE", false}, {"0", false}, {"-1", true}, {0.0, false},
        {D("0.00"), false}, {D("0.01"), true}, {Variant(), false}, {std::int16_t{2}, true},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.toBool(), expected) << value.toText();
}

TEST(Variant, RefusesWhatCannotBeConverted) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Null as double", [] { (void)Variant::null().toDouble(); }},
        {"Null as integer", [] { (void)Variant::null().toInt64(); }},
        {"Null as Boolean", [] { (void)Variant::null().toBool(); }},
        {"Null as date", [] { (void)Variant::null().toDateTime(); }},
        {"empty text as number", [] { (void)Variant("").toDouble(); }},
        {"word as decimal", [] { (void)Variant("abc").toDecimal(); }},
        {"trailing junk", [] { (void)Variant("12x").toInt64(); }},
        {"infinity text", [] { (void)Variant("inf").toDouble(); }},
        {"word as Boolean", [] { (void)Variant("yes").toBool(); }},
        {"text as date", [] { (void)Variant("2024-02-30").toDateTime(); }},
        {"GUID as number", [] { (void)Variant::guid("{00000000-0000-0000-0000-000000000000}").toDouble(); }},
    };
    for (const auto& [what, convert] : cases) {
        try {
            convert();
            ADD_FAILURE() << what << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::kTypeMismatch) << what;
        }
    }
    EXPECT_THROW((void)Variant(1e30).toInt64(), Error);
    EXPECT_THROW((void)Variant(1e300).toDateTime(), Error);
}

TEST(Variant, EqualityComparesNumbersByValue) {
    EXPECT_EQ(Variant(std::int32_t{1}), Variant(1.0));
    EXPECT_EQ(Variant(std::int16_t{1}), Variant(D("1.00")));
    EXPECT_EQ(Variant(D("0.1")), Variant(0.1));
    EXPECT_EQ(Variant::null(), Variant::null());
    EXPECT_EQ(Variant::guid("{ab}"), Variant::guid("{AB}"));
    EXPECT_NE(Variant(), Variant::null());
    EXPECT_NE(Variant("a"), Variant("A"));
    EXPECT_NE(Variant("1"), Variant(std::int32_t{1}));
    EXPECT_NE(Variant(true), Variant(std::int32_t{-1}));
    EXPECT_EQ(Variant(1e300), Variant(1e300));
    EXPECT_NE(Variant(1e300), Variant(std::int32_t{1}));
}

TEST(DateTime, ParsesTheTextsEnginesAndHostsSend) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024-01-05", "2024-01-05"},
        {"2024/1/5", "2024-01-05"},
        {"2024-02-29 7:08", "2024-02-29 07:08:00"},
        {"2024-01-05T23:59:59", "2024-01-05 23:59:59"},
        {"2024-01-05 00:00:00.000", "2024-01-05"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(date(in).text(), out) << in;
    EXPECT_EQ(date("2024-01-05 10:00:00.1234567").millisecond, 123);
    EXPECT_EQ(date("2024-01-05 10:00:00.5").millisecond, 500);

    for (const char* bad : {"", "2023-02-29", "2024-13-01", "2024-00-10", "24-01-05", "2024-01-05x", "2024-01/05",
                            "2024-01-05 24:00", "2024-01-05 10:60", "2024-01-05 10:00:5", "2024-01-05 "})
        EXPECT_FALSE(DateTime::parse(bad).has_value()) << bad;
}

TEST(DateTime, ConvertsFromOleSerials) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "1899-12-30"}, {2.0, "1900-01-01"}, {45000.5, "2023-03-15 12:00:00"}, {-1.25, "1899-12-29 06:00:00"},
        {45000.99999999999, "2023-03-16"},  // rounds to the next midnight, not to 23:59:60
    };
    for (auto [serial, text] : cases) EXPECT_EQ(Variant(serial).toDateTime().text(), text) << serial;
    const DateTime noon = date("2023-03-15 12:00");
    EXPECT_EQ(Variant(Variant(noon).toDouble()).toDateTime(), noon);
}

}  // namespace
}  // namespace vamrules
