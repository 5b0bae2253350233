// The engine-free rules the SQLite functions run and the printers fold literals with: the date
// texts read as DATETIME, DATEADD and DATEDIFF at the edges of months, weeks and DATETIME's range,
// and the text of FLOAT and MONEY by style. The engines' answers are checked against the server's
// in differential_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "tsql/conversions.hpp"
#include "tsql/dates.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {
namespace {

using Outcome = DateReading::Outcome;

std::string read(std::string_view text, DayOrder order = DayOrder::Mdy) {
    const DateReading reading = readDateTime(text, order);
    switch (reading.outcome) {
        case Outcome::Read: return isoText(reading.value);
        case Outcome::NotADate: return "241";
        case Outcome::OutOfRange: return "242";
    }
    return {};
}

DateTime at(std::string_view text) { return dateTimeOrThrow(text); }

// The number of the server error the action raises; 0 when it raises none.
long errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

TEST(DateTexts, AreReadInTheServersFormsAndRefusedWithItsTwoErrors) {
    struct Case {
        const char* text;
        DayOrder order;
        const char* read;
    } cases[] = {
        {" 2024-01-05 ", DayOrder::Mdy, "2024-01-05 00:00:00.000"},
        {"2024-01-05T10:30", DayOrder::Mdy, "2024-01-05 10:30:00.000"},
        {"20240105 10:30:05.5", DayOrder::Mdy, "2024-01-05 10:30:05.500"},
        {"2024-01-05 10:30:05:5", DayOrder::Mdy, "2024-01-05 10:30:05.005"},  // a colon counts milliseconds
        {"1/5/49", DayOrder::Mdy, "2049-01-05 00:00:00.000"},                 // the two-digit year cutoff
        {"1/5/50", DayOrder::Mdy, "1950-01-05 00:00:00.000"},
        {"05/01/2024", DayOrder::Dmy, "2024-01-05 00:00:00.000"},
        {"24.01.05", DayOrder::Ymd, "2024-01-05 00:00:00.000"},
        {"2024/01/05", DayOrder::Dmy, "2024-01-05 00:00:00.000"},  // a four-digit year leads in any order
        {"Jan  5 2024 12:30AM", DayOrder::Mdy, "2024-01-05 00:30:00.000"},
        {"january 5, 2024 12:30 pm", DayOrder::Mdy, "2024-01-05 12:30:00.000"},
        {"5 Jan 2024", DayOrder::Mdy, "2024-01-05 00:00:00.000"},
        {"23:59:59.997", DayOrder::Mdy, "1900-01-01 23:59:59.997"},
        {"2/29/2024", DayOrder::Mdy, "2024-02-29 00:00:00.000"},
        {"2/29/2023", DayOrder::Mdy, "242"},
        {"13/01/2024", DayOrder::Mdy, "242"},
        {"2024-01-05 24:00", DayOrder::Mdy, "242"},
        {"2024-01-05 10:60", DayOrder::Mdy, "242"},
        {"13:00PM", DayOrder::Mdy, "242"},
        {"1752-12-31", DayOrder::Mdy, "242"},
        {"", DayOrder::Mdy, "241"},
        {"2024-01-05T", DayOrder::Mdy, "241"},
        {"20240105T10:00", DayOrder::Mdy, "241"},
        {"2024-01-05 10", DayOrder::Mdy, "241"},
        {"Jam 5 2024", DayOrder::Mdy, "241"},
        {"2024-01-05 10:30 xx", DayOrder::Mdy, "241"},
        {"2024-01-05 10:30:00.1234", DayOrder::Mdy, "241"},  // DATETIME holds milliseconds, no more
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.text, c.order), c.read) << c.text;
}

// Each last digit of the milliseconds, and the carries into the next second, day and year.
TEST(DateTimeTicks, StoreTheNearestThreeHundredthOfASecond) {
    const char* digits[] = {"000", "000", "003", "003", "003", "007", "007", "007", "007", "010"};
    for (int last = 0; last < 10; ++last) {
        const std::string given = "2024-01-05 10:30:00.00" + std::to_string(last);
        EXPECT_EQ(isoText(storedAsDateTimeOrThrow(at(given))), std::string("2024-01-05 10:30:00.") + digits[last]) << given;
    }
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"2024-01-05 10:30:00.990", "2024-01-05 10:30:00.990"}, {"2024-01-05 10:30:00.995", "2024-01-05 10:30:00.997"},
        {"2024-01-05 10:30:59.999", "2024-01-05 10:31:00.000"}, {"2024-02-29 23:59:59.999", "2024-03-01 00:00:00.000"},
        {"2024-12-31 23:59:59.998", "2024-12-31 23:59:59.997"}, {"2024-12-31 23:59:59.999", "2025-01-01 00:00:00.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(isoText(storedAsDateTimeOrThrow(at(c.given))), c.stored) << c.given;
    EXPECT_FALSE(storedAsDateTime(at("9999-12-31 23:59:59.999")));
    EXPECT_EQ(errorOf([] { storedAsDateTimeOrThrow(at("9999-12-31 23:59:59.999")); }), 242);
}

TEST(DateArithmetic, AddsAndCountsAtTheEdges) {
    EXPECT_EQ(isoText(addToDate(DatePart::Month, 1, at("2024-01-31"))), "2024-02-29 00:00:00.000");
    EXPECT_EQ(isoText(addToDate(DatePart::Month, -13, at("2024-03-31 10:00"))), "2023-02-28 10:00:00.000");
    // Milliseconds go to DATETIME's nearest tick, from the exact time of the date's own tick
    // (.003 is 3⅓ ms, so 5 ms more are 8⅓, which is 2.5 ticks and goes up to .010).
    struct Added {
        std::int64_t milliseconds;
        const char* date;
        const char* sum;
    } added[] = {
        {1, "1960-01-01", "1960-01-01 00:00:00.000"},          {2, "1960-01-01", "1960-01-01 00:00:00.003"},
        {-1, "1960-01-01", "1960-01-01 00:00:00.000"},         {-2, "1960-01-01", "1959-12-31 23:59:59.997"},
        {5, "2024-01-01 00:00:00.003", "2024-01-01 00:00:00.010"}, {1, "2024-01-01 00:00:00.007", "2024-01-01 00:00:00.007"},
        {3, "2024-12-31 23:59:59.997", "2025-01-01 00:00:00.000"}, {1000, "2024-01-01 00:00:00.001", "2024-01-01 00:00:01.000"},
    };
    for (const Added& a : added) {
        EXPECT_EQ(isoText(addToDate(DatePart::Millisecond, a.milliseconds, at(a.date))), a.sum) << a.milliseconds << " " << a.date;
    }
    // Another part keeps the date's tick: a date given as ...59.999 is already the next day.
    EXPECT_EQ(isoText(addToDate(DatePart::Month, 1, at("2024-01-31 23:59:59.999"))), "2024-03-01 00:00:00.000");
    EXPECT_EQ(isoText(addToDate(DatePart::Second, 1, at("2024-01-01 10:00:00.002"))), "2024-01-01 10:00:01.003");
    for (const auto& [part, number, date] : {std::tuple{DatePart::Day, 1LL, "9999-12-31"}, {DatePart::Month, -1LL, "1753-01-15"},
                                             {DatePart::Year, 2147483647LL, "2024-07-30"}}) {
        EXPECT_EQ(errorOf([&] { addToDate(part, number, at(date)); }), 517) << date;
    }
    EXPECT_EQ(errorOf([] { addToDate(DatePart::Day, 2147483648LL, at("2024-01-01")); }), 8115);

    // 1900-01-07 and 2024-01-07 were Sundays; instants before 1970 count down as well as up.
    EXPECT_EQ(dateDifference(DatePart::Week, at("1900-01-06"), at("1900-01-07")), 1);
    EXPECT_EQ(dateDifference(DatePart::Week, at("2024-01-07"), at("2024-01-13 23:59")), 0);
    EXPECT_EQ(dateDifference(DatePart::Hour, at("1960-01-01 00:59"), at("1960-01-01 01:00")), 1);
    EXPECT_EQ(dateDifference(DatePart::Second, at("1960-01-01 00:00:00.999"), at("1959-12-31 23:59:59.001")), -1);
    EXPECT_EQ(dateDifference(DatePart::Quarter, at("2024-03-31"), at("2024-04-01")), 1);
    EXPECT_EQ(errorOf([] { dateDifference(DatePart::Millisecond, at("1900-01-01"), at("2024-01-01")); }), 535);
}

TEST(NumberTexts, FollowTheServersStyles) {
    struct Case {
        double value;
        const char* text;
    } floats[] = {{0, "0"}, {100000, "100000"}, {1e6, "1e+006"}, {-0.5, "-0.5"}, {1e-4, "0.0001"},
                  {999999.5, "1e+006"}, {1e100, "1e+100"}, {-1.5e-10, "-1.5e-010"}};
    for (const Case& c : floats) EXPECT_EQ(*floatText(c.value, 0), c.text) << c.value;
    EXPECT_EQ(*floatText(-1, 1), "-1.0000000e+000");
    EXPECT_FALSE(floatText(1, 4));

    EXPECT_EQ(*moneyText(*Decimal::parse("1234567.125"), 1), "1,234,567.13");
    EXPECT_EQ(*moneyText(*Decimal::parse("-1234.5"), 1), "-1,234.50");
    EXPECT_EQ(*moneyText(*Decimal::parse("999.9999"), 0), "1000.00");
    EXPECT_FALSE(moneyText(Decimal(1), 3));

    EXPECT_EQ(fittedNumberText("12345", 3, NumberKind::Integer, false), "*");
    EXPECT_EQ(fittedNumberText("123", 3, NumberKind::Decimal, false), "123");
    EXPECT_EQ(errorOf([] { fittedNumberText("12345", 3, NumberKind::Integer, true); }), 8115);
}

// Which text literals convert decides which ones PostgreSQL must leave to the row that reaches them.
TEST(TextConversions, ConvertOrFailWithTheServersError) {
    struct Case {
        const char* text;
        SqlType to;
        long error;  // 0: converts
    } cases[] = {
        {" +5 ", SqlType::of(TypeKind::Int), 0},          {"-32768", SqlType::of(TypeKind::SmallInt), 0},
        {"", SqlType::of(TypeKind::Int), 0},              {"True", SqlType::of(TypeKind::Bit), 0},
        {"1.5", SqlType::of(TypeKind::Int), 245},         {"abc", SqlType::of(TypeKind::BigInt), 245},
        {"x", SqlType::of(TypeKind::Bit), 245},           {"256", SqlType::of(TypeKind::TinyInt), 8115},
        {"99999999999", SqlType::of(TypeKind::Int), 8115}, {"1e3", SqlType::of(TypeKind::Float), 0},
        {"", SqlType::of(TypeKind::Money), 0},            {"", SqlType::decimal(9, 2), 8114},
        {"1.5x", SqlType::of(TypeKind::Float), 8114},     {"123.456", SqlType::decimal(4, 2), 8115},
        {"2024-02-29", SqlType::of(TypeKind::Date), 0},   {"2024-13-01", SqlType::of(TypeKind::DateTime), 242},
        {"abc", SqlType::of(TypeKind::DateTime), 241},    {"9999-12-31 23:59:59.999", SqlType::of(TypeKind::DateTime), 242},
        {"abc", SqlType::text(TypeKind::VarChar, 10), 0},
        // DATETIME and SMALLDATETIME hold milliseconds and refuse a fourth digit; DATE reads seven.
        {"2024-01-05 10:30:00.1234", SqlType::of(TypeKind::SmallDateTime), 241},
        {"2024-01-05 10:30:00.1234567", SqlType::of(TypeKind::Date), 0},
        {"2024-01-05 10:30:00.12345678", SqlType::of(TypeKind::Date), 241},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { checkTextConversion(c.text, false, c.to); }), c.error) << "'" << c.text << "' to " << c.to.text();
    }
}

}  // namespace
}  // namespace vamrules::tsql
