// DateTime: reading and printing the date texts the engines and hosts exchange, the clock, and
// conversion to and from OLE date serials. Calendar arithmetic is the proleptic Gregorian one.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "data/date_serial.hpp"
#include "vamrules/error.hpp"
#include "vamrules/variant.hpp"

namespace vamrules {
namespace detail {
namespace {

// 24 × 60 × 60 × 1000. fromOleSerial scales a serial's fraction by this to get whole milliseconds.
constexpr long long kMillisecondsPerDay = 86'400'000;

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
long long daysFromCivil(int y, int m, int d) {
    // Years are counted from March, so February and its leap day fall at the end of a year.
    // January and February therefore belong to the previous year.
    y -= m <= 2;
    // For a negative y, subtracting 399 makes the division round down rather than toward zero.
    // Each era is 400 years, or 146097 days.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil. Shifting by 719468 makes day 0 the first of March of year 0. mp counts
// months from March, and the year is moved forward again for January and February.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Evaluates to -25569 on the day count daysFromCivil uses. Serial day numbers are counted from
// here.
const long long kSerialEpoch = daysFromCivil(1899, 12, 30);

}  // namespace

// Gregorian leap rule: a year divisible by 100 but not by 400 has no 29th of February. Years
// outside 1..9999 fail.
bool isValidDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// On the epoch day itself days is 0, so the fraction is added: six in the morning gives 0.25.
// Before the epoch it is subtracted.
double toOleSerial(const DateTime& value) {
    const long long days = daysFromCivil(value.year, value.month, value.day) - kSerialEpoch;
    const double fraction =
        ((value.hour * 60.0 + value.minute) * 60.0 + value.second + value.millisecond / 1000.0) / 86400.0;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

DateTime fromOleSerial(double serial) {
    // 100-01-01 and 9999-12-31 bound COM's dates.
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0)
        throw Error(errc::kOverflow, "Overflow: the number is outside the range of dates", "Variant");
    // trunc goes toward zero. -1.25 gives days -1 and 0.25 × 86,400,000 = 21,600,000 ms, which is
    // 06:00.
    long long days = static_cast<long long>(std::trunc(serial));
    long long milliseconds = std::llround(std::fabs(serial - static_cast<double>(days)) * kMillisecondsPerDay);
    // 0.9999999999 rounds to a full day, so the result is the next day at 00:00. For a negative
    // serial the day moves away from zero: -1.9999999999 becomes day -2 at 00:00.
    if (milliseconds >= kMillisecondsPerDay) {  // rounding reached the next day
        milliseconds -= kMillisecondsPerDay;
        days += serial >= 0 ? 1 : -1;
    }
    DateTime result;
    // civilFromDays counts from a different zero, so the epoch offset is added back.
    civilFromDays(days + kSerialEpoch, result.year, result.month, result.day);
    result.hour = static_cast<int>(milliseconds / 3'600'000);
    result.minute = static_cast<int>(milliseconds / 60'000 % 60);
    result.second = static_cast<int>(milliseconds / 1000 % 60);
    result.millisecond = static_cast<int>(milliseconds % 1000);
    return result;
}

}  // namespace detail

namespace {

// Reads an unsigned number of minDigits..maxDigits digits at `pos`.
bool readNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& out) {
    // Reading stops at maxDigits, so "12345" read with a maximum of 4 gives 1234 and leaves pos at
    // the '5'. With at most 9 digits, from_chars cannot overflow an int.
    std::size_t end = pos;
    while (end < text.size() && end - pos < static_cast<std::size_t>(maxDigits) && text[end] >= '0' && text[end] <= '9') ++end;
    if (end - pos < static_cast<std::size_t>(minDigits)) return false;
    std::from_chars(text.data() + pos, text.data() + end, out);
    pos = end;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

// The separator after the year may be '-' or '/', and the same one must follow the month. A text
// mixing the two fails.
std::optional<DateTime> DateTime::parse(std::string_view text) {
    DateTime result;
    std::size_t pos = 0;
    if (!readNumber(text, pos, 4, 4, result.year)) return std::nullopt;
    if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return std::nullopt;
    const char separator = text[pos++];
    if (!readNumber(text, pos, 1, 2, result.month) || !expect(text, pos, separator) || !readNumber(text, pos, 1, 2, result.day))
        return std::nullopt;
    if (!detail::isValidDate(result.year, result.month, result.day)) return std::nullopt;
    // A date with nothing after it is accepted, and the time fields keep their default values.
    if (pos == text.size()) return result;

    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    ++pos;
    // The hour takes one or two digits, but the minute needs exactly two. Seconds and a fraction
    // are optional.
    if (!readNumber(text, pos, 1, 2, result.hour) || !expect(text, pos, ':') || !readNumber(text, pos, 2, 2, result.minute))
        return std::nullopt;
    if (expect(text, pos, ':')) {
        if (!readNumber(text, pos, 2, 2, result.second)) return std::nullopt;
        if (expect(text, pos, '.')) {
            // Up to nanoseconds may come from an engine; the milliseconds are kept, the rest cut off.
            const std::size_t start = pos;
            int fraction = 0;
            if (!readNumber(text, pos, 1, 9, fraction)) return std::nullopt;
            int digits = static_cast<int>(pos - start);
            // The fraction is brought to exactly three digits: ".5" gives 500 and ".1234567" gives
            // 123.
            for (; digits < 3; ++digits) fraction *= 10;
            for (; digits > 3; --digits) fraction /= 10;
            result.millisecond = fraction;
        }
    }
    // Ranges are checked only after reading. Any trailing text, such as a zone letter, makes the
    // whole parse fail.
    if (pos != text.size() || result.hour > 23 || result.minute > 59 || result.second > 59) return std::nullopt;
    return result;
}

DateTime DateTime::now() {
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    std::tm local{};
    // localtime_r (POSIX) converts to the local time zone.
    localtime_r(&seconds, &local);
    DateTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    // The milliseconds come from the same clock reading as the seconds, so the two agree.
    result.millisecond =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() % 1000);
    return result;
}

std::string DateTime::dateText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::string DateTime::text() const {
    // Milliseconds are never printed, even when present.
    if (!hasTime()) return dateText();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", hour, minute, second);
    return dateText() + buffer;
}

}  // namespace vamrules
