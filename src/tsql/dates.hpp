// DATETIME as the server reads, writes and counts it, engine-free: the text forms it accepts
// (under the default us_english language, DATEFORMAT mdy) and those CONVERT's styles read, the
// text of each date style, DATEADD and DATEDIFF by date part. The printers fold literals with these
// rules and the SQLite functions run them; PostgreSQL's support functions follow the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vamrules/variant.hpp"

namespace vamrules::tsql {

enum class DatePart { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond };

// A date part by any of the names DATEADD and DATEDIFF take (year, yy, yyyy, qq, m, dd, ...).
std::optional<DatePart> datePartNamed(std::string_view name);
// The part's full name ("year", "dayofyear", ...): the form the engines' functions take.
std::string_view datePartName(DatePart part);

// The order of day, month and year in text such as 05/01/2024.
enum class DayOrder { Mdy, Dmy, Ymd };
// The order CONVERT(DATETIME, text, style) reads: mdy without a style; nullopt for a style that
// is not a date style.
std::optional<DayOrder> dayOrderOfStyle(std::optional<int> style);

// Text read as DATETIME: the value, or why not. Text in none of the server's forms is error 241;
// a form it knows holding an impossible date or time (a 13th month, 30 February, a year before
// 1753) is error 242.
struct DateReading {
    enum class Outcome { Read, NotADate, OutOfRange } outcome = Outcome::NotADate;
    DateTime value;
};
// The digits of a fraction of a second that text read as each type may hold: DATETIME and
// SMALLDATETIME take milliseconds and refuse a fourth digit ('10:30:00.1234' is no DATETIME);
// DATE reads the time as the newer date types do, to seven digits, and keeps only the day.
inline constexpr int kDateTimeFractionDigits = 3;
inline constexpr int kDateFractionDigits = 7;
// 'yyyymmdd' and 'yymmdd', 'yyyy-mm-dd' (also with / or .), 'mm/dd/yyyy' and 'mm/dd/yy' in the
// given order, 'Mon dd yyyy' and 'dd Mon yyyy', each optionally followed by a time
// 'hh:mi[:ss[.fff|:mmm]][AM|PM]' after a blank (or a T after the ISO date); a time alone is on
// 1900-01-01. Two-digit years from 50 are 19yy, below 50 20yy. A fraction beyond the
// milliseconds (read for DATE) is cut.
DateReading readDateTime(std::string_view text, DayOrder order = DayOrder::Mdy, int fractionDigits = kDateTimeFractionDigits);
// readDateTime's value, or the server's error 241 or 242.
DateTime dateTimeOrThrow(std::string_view text, DayOrder order = DayOrder::Mdy, int fractionDigits = kDateTimeFractionDigits);

// CONVERT(VARCHAR, date, style): nullopt when the style is not one for dates (error 281).
std::optional<std::string> dateText(const DateTime& value, int style);
// The adapter's own text of a DATETIME, 'yyyy-mm-dd hh:mi:ss.mmm'.
std::string isoText(const DateTime& value);

// The value a DATETIME holds for a time given to the millisecond. DATETIME counts time in ticks of
// 1/300 of a second, so the milliseconds are stored at the nearest tick, a tie going up: a last
// digit of 0 or 1 becomes 0, 2 to 4 become 3, 5 to 8 become 7 and 9 carries, which can reach the
// next second, minute or day (23:59:59.999 is 00:00:00.000 of the next day). nullopt when the carry
// leaves DATETIME's years.
std::optional<DateTime> storedAsDateTime(const DateTime& value);
// storedAsDateTime's value, or the server's error 242.
DateTime storedAsDateTimeOrThrow(const DateTime& value);

// DATEADD(part, number, date) for a DATETIME: the date is taken at its tick and the result stored
// at the nearest tick (DATEADD(ms, 1, ...) leaves .000 as it is, 2 ms make .003); an
// out-of-range result is the server's error 517.
DateTime addToDate(DatePart part, std::int64_t number, const DateTime& date);
// DATEDIFF(part, start, end): part boundaries crossed from start to end (weeks begin on Sunday);
// a count beyond INT is the server's error 535.
std::int64_t dateDifference(DatePart part, const DateTime& start, const DateTime& end);

// The server's errors for text that is no DATETIME (241) and for an impossible date (242).
[[noreturn]] void failNotADate();
[[noreturn]] void failDateOutOfRange();

}  // namespace vamrules::tsql
