// DATETIME's text forms, styles and calendar arithmetic; see dates.hpp. Days are counted from
// 1970-01-01 on the proleptic Gregorian calendar, times in milliseconds of the day.
#include "tsql/dates.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <limits>

#include "data/date_serial.hpp"
#include "tsql/diagnostics.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::int64_t floorDivide(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::int64_t millisecondsOfDay(const DateTime& t) {
    return ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

std::int64_t instant(const DateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * kMillisecondsPerDay + millisecondsOfDay(t);
}

DateTime fromInstant(std::int64_t milliseconds) {
    DateTime t;
    const std::int64_t days = floorDivide(milliseconds, kMillisecondsPerDay);
    std::int64_t rest = milliseconds - days * kMillisecondsPerDay;
    civilFromDays(days, t.year, t.month, t.day);
    t.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    t.second = static_cast<int>(rest % 60);
    rest /= 60;
    t.minute = static_cast<int>(rest % 60);
    t.hour = static_cast<int>(rest / 60);
    return t;
}

// DATETIME holds the years 1753 to 9999.
bool inRange(const DateTime& t) { return t.year >= 1753 && t.year <= 9999; }

// ---- DATETIME's ticks of 1/300 of a second ----

constexpr std::int64_t kTicksPerSecond = 300;

// The tick nearest to an instant given in milliseconds, a tie going up (x.5 ticks is x + 1).
std::int64_t nearestTick(std::int64_t milliseconds) { return floorDivide(milliseconds * 3 + 5, 10); }

// The instant of a tick to the millisecond, as the server shows it (1 tick is .003, 2 are .007).
std::int64_t tickInstant(std::int64_t tick) {
    const std::int64_t seconds = floorDivide(tick, kTicksPerSecond);
    const std::int64_t within = tick - seconds * kTicksPerSecond;
    return seconds * 1000 + (within * 10 + 1) / 3;
}

// ---- reading ----

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[at_]; }
    bool isDigit() const { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }
    bool isLetter() const { return std::isalpha(static_cast<unsigned char>(peek())) != 0; }
    bool accept(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    void skipBlanks() {
        while (peek() == ' ') ++at_;
    }
    // Digits as a number; `count` receives how many were read.
    std::int64_t number(int& count) {
        std::int64_t value = 0;
        count = 0;
        while (isDigit() && count < 18) {
            value = value * 10 + (text_[at_++] - '0');
            ++count;
        }
        return value;
    }
    std::string word() {
        std::string w;
        while (isLetter()) w += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_++])));
        return w;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// 1 to 12 for a month's name or its first three letters, 0 otherwise.
int monthNamed(const std::string& word) {
    static constexpr std::array<const char*, 12> kFull = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                          "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    for (int i = 0; i < 12; ++i) {
        if (word == kFull[static_cast<std::size_t>(i)] || (word.size() == 3 && std::string_view(kFull[static_cast<std::size_t>(i)]).substr(0, 3) == word)) {
            return i + 1;
        }
    }
    return 0;
}

int fullYear(std::int64_t year, int digits) {
    if (digits > 2) return static_cast<int>(year);
    return static_cast<int>(year < 50 ? 2000 + year : 1900 + year);  // the server's two-digit year cutoff, 2049
}

enum class Step { Read, NotADate, OutOfRange };

// [hh:mi[:ss[.fff|:mmm]]][ ][AM|PM] to the end of the text, the fraction of at most
// `fractionDigits` digits.
Step readTime(Reader& r, DateTime& t, int fractionDigits) {
    int digits = 0;
    std::int64_t hour = r.number(digits);
    if (digits == 0 || digits > 2) return Step::NotADate;
    std::int64_t minute = 0, second = 0, millisecond = 0;
    if (r.accept(':')) {
        minute = r.number(digits);
        if (digits == 0 || digits > 2) return Step::NotADate;
        if (r.accept(':')) {
            second = r.number(digits);
            if (digits == 0 || digits > 2) return Step::NotADate;
            if (r.accept('.')) {  // a fraction of a second
                std::int64_t fraction = r.number(digits);
                if (digits == 0 || digits > fractionDigits) return Step::NotADate;
                for (; digits < 3; ++digits) fraction *= 10;
                for (; digits > 3; --digits) fraction /= 10;
                millisecond = fraction;
            } else if (r.accept(':')) {  // milliseconds as a count
                millisecond = r.number(digits);
                if (digits == 0 || digits > 3) return Step::NotADate;
            }
        }
    } else if (!r.isLetter() && !(r.peek() == ' ')) {
        return Step::NotADate;  // a lone number is no time without AM or PM
    }
    r.skipBlanks();
    if (r.isLetter()) {
        const std::string half = r.word();
        if (half != "AM" && half != "PM") return Step::NotADate;
        if (hour < 0 || hour > 12) return Step::OutOfRange;
        if (hour == 12) hour = 0;
        if (half == "PM") hour += 12;
    }
    r.skipBlanks();
    if (!r.atEnd()) return Step::NotADate;
    if (hour > 23 || minute > 59 || second > 59) return Step::OutOfRange;
    t.hour = static_cast<int>(hour);
    t.minute = static_cast<int>(minute);
    t.second = static_cast<int>(second);
    t.millisecond = static_cast<int>(millisecond);
    return Step::Read;
}

Step checkDate(DateTime& t, int year, std::int64_t month, std::int64_t day) {
    if (month < 1 || month > 12 || day < 1 || day > 31 || !detail::isValidDate(year, static_cast<int>(month), static_cast<int>(day))) {
        return Step::OutOfRange;
    }
    t.year = year;
    t.month = static_cast<int>(month);
    t.day = static_cast<int>(day);
    return inRange(t) ? Step::Read : Step::OutOfRange;
}

// The date, then the optional time.
Step readText(std::string_view text, DayOrder order, int fractionDigits, DateTime& t) {
    t = DateTime{1900, 1, 1, 0, 0, 0, 0};
    Reader r(text);
    r.skipBlanks();
    Step date = Step::Read;
    bool isoDate = false;     // yyyy-mm-dd, which a T may follow
    bool blankSeen = false;   // the blanks before the time, already read
    if (r.isLetter()) {  // Mon dd[,] yyyy
        const int month = monthNamed(r.word());
        if (!month) return Step::NotADate;
        r.skipBlanks();
        int digits = 0;
        const std::int64_t day = r.number(digits);
        if (digits == 0 || digits > 2) return Step::NotADate;
        r.accept(',');
        r.skipBlanks();
        const std::int64_t year = r.number(digits);
        if (digits != 2 && digits != 4) return Step::NotADate;
        date = checkDate(t, fullYear(year, digits), month, day);
    } else if (r.isDigit()) {
        int digits = 0;
        const std::int64_t first = r.number(digits);
        const int firstDigits = digits;
        if (r.peek() == ':') {  // a time alone, on 1900-01-01
            Reader time(text);
            time.skipBlanks();
            return readTime(time, t, fractionDigits);
        }
        const char separator = r.peek();
        if (separator == '-' || separator == '/' || separator == '.') {
            r.accept(separator);
            const std::int64_t second = r.number(digits);
            if (digits == 0 || digits > 2 || !r.accept(separator)) return Step::NotADate;
            const std::int64_t third = r.number(digits);
            if (digits == 0 || digits > 4) return Step::NotADate;
            if (firstDigits == 4) {
                isoDate = separator == '-';
                if (digits > 2) return Step::NotADate;
                date = checkDate(t, static_cast<int>(first), second, third);
            } else if (firstDigits > 2) {
                return Step::NotADate;
            } else if (order == DayOrder::Ymd) {
                if (digits > 2) return Step::NotADate;
                date = checkDate(t, fullYear(first, 2), second, third);
            } else {
                if (digits != 2 && digits != 4) return Step::NotADate;
                const int year = fullYear(third, digits);
                date = order == DayOrder::Mdy ? checkDate(t, year, first, second) : checkDate(t, year, second, first);
            }
        } else if (separator == ' ' || separator == '\0') {
            blankSeen = separator == ' ';
            r.skipBlanks();
            if (r.isLetter() && firstDigits <= 2) {  // dd Mon yyyy
                const int month = monthNamed(r.word());
                if (!month) return Step::NotADate;
                r.skipBlanks();
                const std::int64_t year = r.number(digits);
                if (digits != 2 && digits != 4) return Step::NotADate;
                date = checkDate(t, fullYear(year, digits), month, first);
            } else if (firstDigits == 8) {  // yyyymmdd
                date = checkDate(t, static_cast<int>(first / 10000), first / 100 % 100, first % 100);
            } else if (firstDigits == 6) {  // yymmdd
                date = checkDate(t, fullYear(first / 10000, 2), first / 100 % 100, first % 100);
            } else {
                return Step::NotADate;
            }
        } else {
            return Step::NotADate;
        }
    } else {
        return Step::NotADate;
    }
    // The time, after a blank (or a T after yyyy-mm-dd); a malformed one makes the whole text no date.
    const bool blank = blankSeen || r.peek() == ' ';
    r.skipBlanks();
    if (r.atEnd()) return date;
    if (!blank && !(isoDate && r.accept('T'))) return Step::NotADate;
    const Step time = readTime(r, t, fractionDigits);
    if (time == Step::NotADate) return time;
    return date == Step::Read ? time : date;
}

std::string twoDigits(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", value % 100);
    return buffer;
}

std::string fourDigits(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04d", value);
    return buffer;
}

std::string clock(const DateTime& t, bool milliseconds, char separator) {
    char buffer[24];
    if (milliseconds) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d%c%03d", t.hour, t.minute, t.second, separator, t.millisecond);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    }
    return buffer;
}

// mon dd yyyy hh:miAM, or hh:mi:ss:mmmAM with `seconds`: the day and hour padded with a blank.
std::string defaultText(const DateTime& t, bool seconds) {
    const int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buffer[48];
    if (seconds) {
        std::snprintf(buffer, sizeof buffer, "%s %2d %04d %2d:%02d:%02d:%03d%s", kMonths[static_cast<std::size_t>(t.month - 1)],
                      t.day, t.year, hour, t.minute, t.second, t.millisecond, t.hour < 12 ? "AM" : "PM");
    } else {
        std::snprintf(buffer, sizeof buffer, "%s %2d %04d %2d:%02d%s", kMonths[static_cast<std::size_t>(t.month - 1)], t.day,
                      t.year, hour, t.minute, t.hour < 12 ? "AM" : "PM");
    }
    return buffer;
}

}  // namespace

std::optional<DatePart> datePartNamed(std::string_view name) {
    struct Name {
        std::string_view name;
        DatePart part;
    };
    static constexpr std::array kNames = {
        Name{"year", DatePart::Year},          Name{"yy", DatePart::Year},          Name{"yyyy", DatePart::Year},
        Name{"quarter", DatePart::Quarter},    Name{"qq", DatePart::Quarter},       Name{"q", DatePart::Quarter},
        Name{"month", DatePart::Month},        Name{"mm", DatePart::Month},         Name{"m", DatePart::Month},
        Name{"dayofyear", DatePart::DayOfYear}, Name{"dy", DatePart::DayOfYear},     Name{"y", DatePart::DayOfYear},
        Name{"day", DatePart::Day},            Name{"dd", DatePart::Day},           Name{"d", DatePart::Day},
        Name{"week", DatePart::Week},          Name{"wk", DatePart::Week},          Name{"ww", DatePart::Week},
        Name{"weekday", DatePart::Weekday},    Name{"dw", DatePart::Weekday},       Name{"w", DatePart::Weekday},
        Name{"hour", DatePart::Hour},          Name{"hh", DatePart::Hour},          Name{"minute", DatePart::Minute},
        Name{"mi", DatePart::Minute},          Name{"n", DatePart::Minute},         Name{"second", DatePart::Second},
        Name{"ss", DatePart::Second},          Name{"s", DatePart::Second},         Name{"millisecond", DatePart::Millisecond},
        Name{"ms", DatePart::Millisecond},
    };
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Name& n : kNames) {
        if (n.name == lower) return n.part;
    }
    return std::nullopt;
}

std::string_view datePartName(DatePart part) {
    static constexpr std::array<std::string_view, 11> kFull = {"year", "quarter", "month",  "dayofyear", "day",        "week",
                                                               "weekday", "hour", "minute", "second",    "millisecond"};
    return kFull[static_cast<std::size_t>(part)];
}

std::optional<DayOrder> dayOrderOfStyle(std::optional<int> style) {
    if (!style) return DayOrder::Mdy;
    switch (*style) {
        case 0: case 100: case 1: case 101: case 7: case 107: case 8: case 108: case 9: case 109:
        case 10: case 110: case 14: case 114: case 22: case 24: case 25:
            return DayOrder::Mdy;
        case 3: case 103: case 4: case 104: case 5: case 105: case 6: case 106: case 13: case 113:
            return DayOrder::Dmy;
        case 2: case 102: case 11: case 111: case 12: case 112: case 20: case 120: case 21: case 121:
        case 23: case 126:
            return DayOrder::Ymd;
        default: return std::nullopt;
    }
}

DateReading readDateTime(std::string_view text, DayOrder order, int fractionDigits) {
    DateReading reading;
    switch (readText(text, order, fractionDigits, reading.value)) {
        case Step::Read: reading.outcome = DateReading::Outcome::Read; break;
        case Step::NotADate: reading.outcome = DateReading::Outcome::NotADate; break;
        case Step::OutOfRange: reading.outcome = DateReading::Outcome::OutOfRange; break;
    }
    return reading;
}

DateTime dateTimeOrThrow(std::string_view text, DayOrder order, int fractionDigits) {
    const DateReading reading = readDateTime(text, order, fractionDigits);
    if (reading.outcome == DateReading::Outcome::NotADate) failNotADate();
    if (reading.outcome == DateReading::Outcome::OutOfRange) failDateOutOfRange();
    return reading.value;
}

std::optional<std::string> dateText(const DateTime& t, int style) {
    const std::string mm = twoDigits(t.month), dd = twoDigits(t.day);
    const std::string yy = twoDigits(t.year), yyyy = fourDigits(t.year);
    const bool century = style >= 100;
    const std::string& year = century ? yyyy : yy;
    const std::string mon = kMonths[static_cast<std::size_t>(t.month - 1)];
    switch (style) {
        case 0: case 100: return defaultText(t, false);
        case 9: case 109: return defaultText(t, true);
        case 1: case 101: return mm + "/" + dd + "/" + year;
        case 2: case 102: return year + "." + mm + "." + dd;
        case 3: case 103: return dd + "/" + mm + "/" + year;
        case 4: case 104: return dd + "." + mm + "." + year;
        case 5: case 105: return dd + "-" + mm + "-" + year;
        case 6: case 106: return dd + " " + mon + " " + year;
        case 7: case 107: return mon + " " + dd + ", " + year;
        case 8: case 108: case 24: return clock(t, false, ':');
        case 10: case 110: return mm + "-" + dd + "-" + year;
        case 11: case 111: return year + "/" + mm + "/" + dd;
        case 12: case 112: return year + mm + dd;
        case 13: case 113: return dd + " " + mon + " " + yyyy + " " + clock(t, true, ':');
        case 14: case 114: return clock(t, true, ':');
        case 20: case 120: return yyyy + "-" + mm + "-" + dd + " " + clock(t, false, ':');
        case 21: case 121: case 25: return yyyy + "-" + mm + "-" + dd + " " + clock(t, true, '.');
        case 23: return yyyy + "-" + mm + "-" + dd;
        case 126: return yyyy + "-" + mm + "-" + dd + "T" + clock(t, t.millisecond != 0, '.');
        default: return std::nullopt;
    }
}

std::string isoText(const DateTime& t) { return *dateText(t, 121); }

std::optional<DateTime> storedAsDateTime(const DateTime& value) {
    const DateTime stored = fromInstant(tickInstant(nearestTick(instant(value))));
    if (!inRange(stored)) return std::nullopt;
    return stored;
}

DateTime storedAsDateTimeOrThrow(const DateTime& value) {
    const auto stored = storedAsDateTime(value);
    if (!stored) failDateOutOfRange();
    return *stored;
}

DateTime addToDate(DatePart part, std::int64_t number, const DateTime& date) {
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        throw Error(8115, "Arithmetic overflow error converting expression to data type int.", std::string(kSource));
    }
    // Counted in DATETIME's ticks: from the date's tick, and milliseconds to the nearest tick.
    const std::int64_t tick = nearestTick(instant(date));
    DateTime result = fromInstant(tickInstant(tick));
    std::int64_t months = 0;
    std::int64_t seconds = 0;
    switch (part) {
        case DatePart::Year: months = number * 12; break;
        case DatePart::Quarter: months = number * 3; break;
        case DatePart::Month: months = number; break;
        case DatePart::DayOfYear:
        case DatePart::Day:
        case DatePart::Weekday: seconds = number * 86'400; break;
        case DatePart::Week: seconds = number * 7 * 86'400; break;
        case DatePart::Hour: seconds = number * 3'600; break;
        case DatePart::Minute: seconds = number * 60; break;
        case DatePart::Second: seconds = number; break;
        case DatePart::Millisecond: break;
    }
    if (months != 0) {
        const std::int64_t total = result.year * 12LL + (result.month - 1) + months;
        const std::int64_t year = floorDivide(total, 12);
        if (year < 1753 || year > 9999) {
            throw Error(517, "Adding a value to a 'datetime' column caused an overflow.", std::string(kSource));
        }
        result.year = static_cast<int>(year);
        result.month = static_cast<int>(total - year * 12) + 1;
        // The day is kept where the month has it, else the month's last day.
        while (!detail::isValidDate(result.year, result.month, result.day)) --result.day;
        return result;
    }
    const std::int64_t step = part == DatePart::Millisecond ? nearestTick(number) : seconds * kTicksPerSecond;
    result = fromInstant(tickInstant(tick + step));
    if (!inRange(result)) throw Error(517, "Adding a value to a 'datetime' column caused an overflow.", std::string(kSource));
    return result;
}

std::int64_t dateDifference(DatePart part, const DateTime& start, const DateTime& end) {
    const auto days = [](const DateTime& t) { return daysFromCivil(t.year, t.month, t.day); };
    std::int64_t count = 0;
    switch (part) {
        case DatePart::Year: count = end.year - start.year; break;
        case DatePart::Quarter: count = (end.year * 4LL + (end.month - 1) / 3) - (start.year * 4LL + (start.month - 1) / 3); break;
        case DatePart::Month: count = (end.year * 12LL + end.month) - (start.year * 12LL + start.month); break;
        case DatePart::DayOfYear:
        case DatePart::Day:
        case DatePart::Weekday: count = days(end) - days(start); break;
        case DatePart::Week:  // 1970-01-04, day 3, was a Sunday
            count = floorDivide(days(end) - 3, 7) - floorDivide(days(start) - 3, 7);
            break;
        case DatePart::Hour: count = floorDivide(instant(end), 3'600'000) - floorDivide(instant(start), 3'600'000); break;
        case DatePart::Minute: count = floorDivide(instant(end), 60'000) - floorDivide(instant(start), 60'000); break;
        case DatePart::Second: count = floorDivide(instant(end), 1000) - floorDivide(instant(start), 1000); break;
        case DatePart::Millisecond: count = instant(end) - instant(start); break;
    }
    if (count < std::numeric_limits<std::int32_t>::min() || count > std::numeric_limits<std::int32_t>::max()) {
        throw Error(535,
                    "The datediff function resulted in an overflow. The number of dateparts separating two date/time "
                    "instances is too large. Try to use datediff with a less precise datepart.",
                    std::string(kSource));
    }
    return count;
}

void failNotADate() {
    throw Error(241, "Conversion failed when converting date and/or time from character string.", std::string(kSource));
}

void failDateOutOfRange() {
    throw Error(242, "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.",
                std::string(kSource));
}

}  // namespace vamrules::tsql
