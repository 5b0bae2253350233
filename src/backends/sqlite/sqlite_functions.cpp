// The adapter's SQL functions on SQLite; see sqlite_functions.hpp. Each function body may throw
// vamrules::Error; one wrapper turns that into SQLite's error with the server's number in front.
// Type names given as text ('NUMERIC(9,0)') are parsed once per statement through SQLite's
// auxiliary data of a constant argument.
#include "backends/sqlite/sqlite_functions.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "backends/sqlite/text_collation.hpp"
#include "tsql/conversions.hpp"
#include "tsql/dates.hpp"
#include "tsql/types.hpp"
#include "vamrules/decimal.hpp"
#include "vamrules/error.hpp"
#include "vamrules/variant.hpp"

namespace vamrules::sqlite {

namespace {

using tsql::SqlType;
using tsql::TypeKind;

// Prefix of every error text the wrappers hand to SQLite; functionError strips it to get the
// number back, so "tsql#8134#Divide by zero error encountered." becomes number 8134 with that
// description.
constexpr std::string_view kMarker = "tsql#";

// ---- server errors ----
[[noreturn]] void fail(long number, std::string description) { throw Error(number, std::move(description), "SQLite"); }
// Each helper raises an Error with source "SQLite"; guarded turns it into the marked text that
// functionError reads back.
[[noreturn]] void divideByZero() { fail(8134, "Divide by zero error encountered."); }
[[noreturn]] void numericOverflow(std::string_view to) {
    fail(8115, "Arithmetic overflow error converting numeric to data type " + std::string(to) + ".");
}
// Same number 8115 as numericOverflow but worded for an expression; convertValue uses
// numericOverflow only for NUMERIC targets and this one for the other targets.
[[noreturn]] void expressionOverflow(std::string_view to) {
    fail(8115, "Arithmetic overflow error converting expression to data type " + std::string(to) + ".");
}

// ---- reading and returning values ----
std::string_view textOf(sqlite3_value* value) {
    // sqlite3_value_text turns an integer or float into its text form and gives null for NULL; the
    // byte count is read after it so it matches the converted text, and a null gives an empty
    // view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))) : std::string_view();
}

// Only blanks and tabs are stripped, at both ends.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Blank-only text counts as zero before Decimal::parse sees it; other text that is no number gives
// nullopt, which decimalOf turns into error 8114.
std::optional<Decimal> parseNumber(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return Decimal(0);  // the server reads '' as 0 in arithmetic
    return Decimal::parse(text);
}

// The exact value of a number (or of text that reads as one); nullopt for NULL.
std::optional<Decimal> decimalOf(sqlite3_value* value, std::string_view typeName = "numeric") {
    // Integers convert exactly, floats go through Decimal::fromDouble, and text or any other
    // storage class goes through parseNumber; a parse failure names typeName in the message, e.g.
    // "... varchar to int." when integerOf calls it.
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL: return std::nullopt;
        case SQLITE_INTEGER: return Decimal(static_cast<std::int64_t>(sqlite3_value_int64(value)));
        case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_value_double(value));
        default: {
            if (auto number = parseNumber(textOf(value))) return number;
            fail(8114, "Error converting data type varchar to " + std::string(typeName) + ".");
        }
    }
}

// Whole values come back as SQLite integers and everything else as a double: 12.00 rescales to 12
// and returns integer 12, while 12.5 is not whole and returns the double 12.5; if toInt64 throws
// an Error, the catch falls through to the double.
void resultDecimal(sqlite3_context* context, const Decimal& value) {
    const Decimal whole = value.rescaled(0);
    if (whole == value) {
        try {
            sqlite3_result_int64(context, whole.toInt64());
            return;
        } catch (const Error&) {
        }
    }
    sqlite3_result_double(context, value.toDouble());
}

int scaleArgument(sqlite3_value* value) { return sqlite3_value_int(value); }

// ---- the wrapper ----
using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// Each body gets its own instantiation, a plain function pointer SQLite can store, and exceptions
// are caught here so none propagates back into SQLite's C frames; they become result errors
// instead.
template <Body body>
void guarded(sqlite3_context* context, int argc, sqlite3_value** argv) {
    try {
        body(context, argc, argv);
    } catch (const Error& e) {
        long number = e.number();
        std::string description = e.description();
        if (e.source() == "Decimal") {  // the value left the 38 digits a NUMERIC can hold
            number = 8115;
            description = "Arithmetic overflow error converting expression to data type numeric.";
        }
        // The length is passed explicitly, and SQLite copies the message, so the local string may
        // go when this returns.
        std::string message = std::string(kMarker) + std::to_string(number) + "#" + description;
        sqlite3_result_error(context, message.c_str(), static_cast<int>(message.size()));
    } catch (const std::exception& e) {
        // Other standard exceptions pass their text without the marker, so functionError returns
        // nullopt for them; -1 makes SQLite read up to the terminating zero.
        sqlite3_result_error(context, e.what(), -1);
    }
}

// Only the first count arguments are checked, never more than argc, so a later optional argument
// such as a scale or an escape may be NULL without making the result NULL.
bool anyNull(int argc, sqlite3_value** argv, int count) {
    for (int i = 0; i < std::min(argc, count); ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    }
    return false;
}

// ---- exact arithmetic ----
template <char op>
void exactArithmetic(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // NULL in either operand makes the result NULL before any parsing.
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    const Decimal a = *decimalOf(argv[0]);
    const Decimal b = *decimalOf(argv[1]);
    const int scale = scaleArgument(argv[2]);  // -1: as the values come (types unknown when printed)
    Decimal result;
    // The operator is a template argument, so each registered function effectively runs a single
    // branch.
    switch (op) {
        case '+': result = a + b; break;
        case '-': result = a - b; break;
        case '*': result = a * b; break;
        case '%': {  // the remainder takes the dividend's sign, as the server's does
            if (b.isZero()) divideByZero();
            // Both mantissas are brought to the larger scale before the integer remainder: 5.5 % 2
            // becomes 55 % 20 = 15 at scale 1, i.e. 1.5, and C++'s % gives -7 % 3 = -1, the
            // dividend's sign.
            const int common = std::max(a.scale(), b.scale());
            result = Decimal::fromParts(a.rescaled(common).mantissa() % b.rescaled(common).mantissa(), common);
            break;
        }
        default: {
            if (b.isZero()) divideByZero();
            // With unknown types and two SQLite integers the division is the integer one, cut
            // toward zero: 7 / 2 is 3 and -7 / 2 is -3.
            if (scale < 0 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
                sqlite3_result_int64(context, sqlite3_value_int64(argv[0]) / sqlite3_value_int64(argv[1]));
                return;
            }
            // Otherwise the result gets the given scale, or at least six decimals when the scale
            // is unknown: 1.5 / 0.25 divides at max(6, 1 + 2 + 1) = 6.
            result = Decimal::divide(a, b, scale < 0 ? std::max(6, a.scale() + b.scale() + 1) : scale);
        }
    }
    // A known scale fixes the result's decimals for every operator, e.g. a result 2.5 requested at
    // scale 3 becomes 2.500; resultDecimal still returns it as an integer or a double.
    if (scale >= 0 && result.scale() != scale) result = result.rescaled(scale);
    resultDecimal(context, result);
}

// a + b when the types were unknown when printed: text and text concatenate, anything else adds.
void plus(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // '1' + '2' gives '12' because both arguments are TEXT; '1' + 2 reads the text as a number and
    // gives 3, and text that is no number fails with 8114.
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        std::string joined(textOf(argv[0]));
        joined += textOf(argv[1]);
        sqlite3_result_text(context, joined.data(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
        return;
    }
    resultDecimal(context, *decimalOf(argv[0]) + *decimalOf(argv[1]));
}

// Integers pass through; any other value is read as an exact number with "int" in its conversion
// error, then narrowed by Decimal::toInt64.
std::int64_t integerOf(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_INTEGER) return sqlite3_value_int64(value);
    return decimalOf(value, "int")->toInt64();
}

// Both operands become 64-bit integers first; the divisor is read and checked before the dividend,
// so a zero divisor raises 8134 before the dividend is read.
void integerDivide(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    const std::int64_t b = integerOf(argv[1]);
    if (b == 0) divideByZero();
    sqlite3_result_int64(context, integerOf(argv[0]) / b);
}

// As integerDivide; C++'s % gives the remainder the dividend's sign, so -7 % 2 is -1.
void integerModulo(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    const std::int64_t b = integerOf(argv[1]);
    if (b == 0) divideByZero();
    sqlite3_result_int64(context, integerOf(argv[0]) % b);
}

// Both sides are read as doubles whatever their storage class; a zero divisor raises 8134 where
// plain floating division would give an infinity.
void floatDivide(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0) divideByZero();
    sqlite3_result_double(context, sqlite3_value_double(argv[0]) / b);
}

// ---- conversions ----
// The type named by a constant text argument, parsed once per statement: SQLite keeps the parsed
// form as the argument's auxiliary data, which may only be set once the function is done with it.
class TypeArgument {
public:
    // A cached SqlType from an earlier row is used through its pointer; otherwise the text is
    // parsed into parsed_, and type_ pointing at parsed_ marks that the destructor must hand a
    // copy to SQLite.
    TypeArgument(sqlite3_context* context, sqlite3_value** argv, int index) : context_(context), index_(index) {
        if (auto* cached = static_cast<SqlType*>(sqlite3_get_auxdata(context, index))) {
            type_ = cached;
        } else {
            parsed_ = tsql::parseDeclaredType(textOf(argv[index]));
            type_ = &parsed_;
        }
    }
    // The heap copy belongs to SQLite from here on and is deleted by the lambda when SQLite drops
    // it; a type that came from the cache stores nothing.
    ~TypeArgument() {
        if (type_ == &parsed_) {
            sqlite3_set_auxdata(context_, index_, new SqlType(parsed_), [](void* p) { delete static_cast<SqlType*>(p); });
        }
    }
    TypeArgument(const TypeArgument&) = delete;
    TypeArgument& operator=(const TypeArgument&) = delete;
    const SqlType& get() const { return *type_; }

private:
    sqlite3_context* context_;
    int index_;
    SqlType parsed_;
    const SqlType* type_ = nullptr;
};

// Characters of text as the server counts them: bytes of the double-byte code page for
// CHAR/VARCHAR (a character outside ASCII takes two), characters for NCHAR/NVARCHAR.
int serverLength(std::string_view text, bool national) {
    // Continuation bytes (10xxxxxx) are skipped, so each UTF-8 character is counted once at its
    // lead byte: "aé" is 3 for VARCHAR and 2 for NVARCHAR.
    int length = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;
        length += (c < 0x80 || national) ? 1 : 2;
    }
    return length;
}

// The longest head of text that takes at most `limit` of the server's length.
std::string_view headWithin(std::string_view text, int limit, bool national) {
    // Walks whole UTF-8 characters and stops before the first that would pass the limit, so a
    // character is never split: "aéb" with limit 2 gives "a", since 'é' would bring the length to
    // 3.
    int length = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int width = (c < 0x80 || national) ? 1 : 2;
        if (length + width > limit) break;
        length += width;
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        i = next;
    }
    return text.substr(0, i);
}

// Integers with a positive source scale get that many decimals, 5 at scale 2 becoming "5.00";
// floats go through Decimal::fromDouble and are rescaled only when a scale is given.
std::string numberText(sqlite3_value* value, int scale) {
    if (sqlite3_value_type(value) == SQLITE_INTEGER) {
        if (scale > 0) return Decimal(static_cast<std::int64_t>(sqlite3_value_int64(value))).rescaled(scale).toString();
        return std::to_string(sqlite3_value_int64(value));
    }
    Decimal number = Decimal::fromDouble(sqlite3_value_double(value));
    return scale >= 0 ? number.rescaled(scale).toString() : number.toString();
}

std::string dateTimeText(const DateTime& d, bool minutes) {
    DateTime t = d;
    if (minutes) {  // SMALLDATETIME keeps minutes, rounding seconds of 29.999 and more up
        // Seconds and milliseconds are compared as one count: 10:15:29.999 gives 29999 and moves
        // up to 10:16, while 10:15:29.998 stays at 10:15.
        bool up = t.second * 1000 + t.millisecond >= 29999;
        t.second = 0;
        t.millisecond = 0;
        if (up) {
            // Carried through a day count so 23:59:30 moves to the next day.
            std::tm parts{};
            parts.tm_year = t.year - 1900;
            parts.tm_mon = t.month - 1;
            parts.tm_mday = t.day;
            parts.tm_hour = t.hour;
            parts.tm_min = t.minute + 1;
            // timegm normalises the fields it is given, so minute 60 becomes the next hour and, at
            // 23:59, the next day's 00:00; its return value is not needed.
            timegm(&parts);
            t.year = parts.tm_year + 1900;
            t.month = parts.tm_mon + 1;
            t.day = parts.tm_mday;
            t.hour = parts.tm_hour;
            t.minute = parts.tm_min;
        }
    }
    // The text is always "YYYY-MM-DD hh:mm:ss.mmm" with three millisecond digits; callers cut its
    // first 10 characters for a DATE.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return buffer;
}

DateTime dateFromDays(double days) {
    // Day 0 is 1900-01-01, as the server counts when a number becomes a date.
    constexpr std::int64_t kEpochOffset = 2208988800LL;  // seconds from 1900-01-01 to 1970-01-01
    // Days become milliseconds rounded to the nearest one, then seconds since 1970 for gmtime_r:
    // 1.5 days is 129600000 ms, which gives 1900-01-02 12:00:00.000.
    const std::int64_t milliseconds = std::llround(days * 86400000.0);
    std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000 - kEpochOffset);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    DateTime d;
    d.year = parts.tm_year + 1900;
    d.month = parts.tm_mon + 1;
    d.day = parts.tm_mday;
    d.hour = parts.tm_hour;
    d.minute = parts.tm_min;
    d.second = parts.tm_sec;
    // The milliseconds come from the rounded count, not from gmtime_r, which only knows whole
    // seconds.
    d.millisecond = static_cast<int>(milliseconds % 1000);
    return d;
}

// A date as the functions receive it: the adapter's text (or any text the server reads as a date
// in the given order, its fraction of a second as long as the type read allows), or a number of
// days since 1900-01-01.
DateTime dateOf(sqlite3_value* value, tsql::DayOrder order = tsql::DayOrder::Mdy,
                int fractionDigits = tsql::kDateTimeFractionDigits) {
    // Text is parsed by the server's rules in the given day order; any other storage class is
    // taken as a count of days, so 0 is 1900-01-01 and 0.5 its noon.
    if (sqlite3_value_type(value) == SQLITE_TEXT) return tsql::dateTimeOrThrow(textOf(value), order, fractionDigits);
    return dateFromDays(sqlite3_value_double(value));
}

// CAST/CONVERT (strict false) and the check of a value stored into a column (strict true).
void convertValue(sqlite3_context* context, int argc, sqlite3_value** argv, bool strict) {
    sqlite3_value* value = argv[0];
    // NULL converts to NULL for every target type, before the type argument is read.
    if (sqlite3_value_type(value) == SQLITE_NULL) return sqlite3_result_null(context);
    const TypeArgument argument(context, argv, 1);
    const SqlType& type = argument.get();
    // The optional third argument is the scale the value had in its source type, -1 when absent;
    // it only shapes how numbers are written as text.
    const int sourceScale = argc > 2 ? sqlite3_value_int(argv[2]) : -1;
    const int valueType = sqlite3_value_type(value);
    switch (type.kind) {
        case TypeKind::Decimal:
        case TypeKind::Money:
        case TypeKind::SmallMoney: {
            // MONEY is checked as NUMERIC(19,4) and SMALLMONEY as NUMERIC(10,4).
            const int precision = type.kind == TypeKind::Decimal ? type.precision : (type.kind == TypeKind::Money ? 19 : 10);
            const int scale = type.kind == TypeKind::Decimal ? type.scale : 4;
            // Blank text is 0 as MONEY but no NUMERIC at all, as on the server.
            if (type.kind == TypeKind::Decimal && valueType == SQLITE_TEXT && trimmed(textOf(value)).empty()) {
                fail(8114, "Error converting data type varchar to " + tsql::typeWord(type) + ".");
            }
            const Decimal number = *decimalOf(value, tsql::typeWord(type));
            // A value that passes is rescaled to the target scale, so CAST('12.5' AS NUMERIC(5,2))
            // is 12.50, returned as the double 12.5, and CAST(3 AS NUMERIC(9,0)) returns the
            // integer 3.
            if (!number.fitsIn(precision, scale)) {
                if (type.kind == TypeKind::Decimal) numericOverflow(tsql::typeWord(type));
                expressionOverflow(tsql::typeWord(type));
            }
            return resultDecimal(context, number.rescaled(scale));
        }
        case TypeKind::Bit:
        case TypeKind::TinyInt:
        case TypeKind::SmallInt:
        case TypeKind::Int:
        case TypeKind::BigInt: {
            std::int64_t integer = 0;
            if (valueType == SQLITE_INTEGER) {
                integer = sqlite3_value_int64(value);
            } else if (valueType == SQLITE_FLOAT) {
                double number = std::trunc(sqlite3_value_double(value));  // the server cuts toward zero
                // The bound keeps the truncated double inside the 64-bit range before the cast;
                // larger magnitudes raise 8115 for the target type.
                if (std::fabs(number) > 9.2e18) expressionOverflow(tsql::typeWord(type));
                integer = static_cast<std::int64_t>(number);
            } else {
                std::string_view text = trimmed(textOf(value));
                // Only these three spellings of true and false are words for BIT; other text must
                // be an integer.
                if (type.kind == TypeKind::Bit && (text == "true" || text == "TRUE" || text == "True")) {
                    integer = 1;
                } else if (type.kind == TypeKind::Bit && (text == "false" || text == "FALSE" || text == "False")) {
                    integer = 0;
                } else {
                    std::string_view digits = text;
                    // A leading '+' is dropped because std::from_chars does not accept one; a '-'
                    // is read by from_chars itself.
                    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
                    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), integer);
                    // Blank text converts to 0 whatever the parse reported; text with anything
                    // left after the digits, such as '12.5' or '1e3', fails with 245.
                    if (text.empty()) {
                        integer = 0;
                    } else if (error != std::errc() || end != digits.data() + digits.size()) {
                        fail(245, "Conversion failed when converting the varchar value '" + std::string(text) +
                                      "' to data type " + tsql::typeWord(type) + ".");
                    }
                }
            }
            // Rows are BIT, TINYINT, SMALLINT and INT; BIT never reaches the range check, and
            // BIGINT has no row since the value is already 64-bit.
            static constexpr std::int64_t kLimits[][2] = {{0, 1}, {0, 255}, {-32768, 32767}, {-2147483648LL, 2147483647LL}};
            if (type.kind == TypeKind::Bit) {
                // BIT has no range: any non-zero value, 5 or -1, becomes 1.
                integer = integer != 0;
            } else if (type.kind != TypeKind::BigInt) {
                // e.g. CAST(300 AS TINYINT) finds 300 above 255 and raises 8115.
                int row = type.kind == TypeKind::TinyInt ? 1 : (type.kind == TypeKind::SmallInt ? 2 : 3);
                if (integer < kLimits[row][0] || integer > kLimits[row][1]) expressionOverflow(tsql::typeWord(type));
            }
            return sqlite3_result_int64(context, integer);
        }
        case TypeKind::Real:
        case TypeKind::Float: {
            // Text goes through parseNumber, so blank text is 0.0 and other unreadable text raises
            // 8114; integers and floats are read as doubles directly.
            if (valueType == SQLITE_TEXT) {
                auto number = parseNumber(textOf(value));
                if (!number) fail(8114, "Error converting data type varchar to float.");
                return sqlite3_result_double(context, number->toDouble());
            }
            return sqlite3_result_double(context, sqlite3_value_double(value));
        }
        case TypeKind::Char:
        case TypeKind::VarChar:
        case TypeKind::Text:
        case TypeKind::NChar:
        case TypeKind::NVarChar:
        case TypeKind::NText: {
            std::string text = (valueType == SQLITE_INTEGER || valueType == SQLITE_FLOAT) ? numberText(value, sourceScale)
                                                                                          : std::string(textOf(value));
            const bool national = type.kind == TypeKind::NChar || type.kind == TypeKind::NVarChar;
            // TEXT, NTEXT and a length of 0 or less are never cut or checked.
            const bool limited = type.length > 0 && type.kind != TypeKind::Text && type.kind != TypeKind::NText;
            if (limited && serverLength(text, national) > type.length) {
                std::string_view head = headWithin(text, type.length, national);
                // Only blanks past the cut are harmless: assigning 'ab  ' to VARCHAR(2) stores
                // 'ab', while 'abc' raises 8152, or 8115 when the value was a number.
                bool onlyBlanks = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(head.size()), text.end(),
                                              [](char c) { return c == ' '; });
                if (strict && !onlyBlanks) {
                    if (valueType != SQLITE_TEXT) expressionOverflow(tsql::typeWord(type));
                    fail(8152, "String or binary data would be truncated.");
                }
                if (valueType != SQLITE_TEXT) {  // a number is never cut: "*" or an overflow, as on the server
                    // An SQLite integer without a source scale is written as an integer, an
                    // integer with one or a float with one as a decimal, and a float without one
                    // as a float.
                    const bool integer = valueType == SQLITE_INTEGER && sourceScale < 0;
                    text = tsql::fittedNumberText(text, type.length,
                                                  integer ? tsql::NumberKind::Integer
                                                          : (valueType == SQLITE_INTEGER || sourceScale >= 0 ? tsql::NumberKind::Decimal
                                                                                                             : tsql::NumberKind::Float),
                                                  national);
                } else {
                    // Text is cut at a character boundary; in a strict check this is reached only
                    // when the rest was blanks.
                    text = std::string(head);
                }
            }
            // CHAR and NCHAR are padded with blanks to their server length: CAST('ab' AS CHAR(5))
            // gives 'ab   '; text already at or over the length gets nothing.
            if (type.kind == TypeKind::Char || type.kind == TypeKind::NChar) {
                text.append(static_cast<std::size_t>(std::max(0, type.length - serverLength(text, national))), ' ');
            }
            return sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        case TypeKind::DateTime:
        case TypeKind::SmallDateTime:
        case TypeKind::Date: {
            // A DATETIME is kept at its tick of 1/300 s; a DATE's day comes from the time as given.
            const int fraction = type.kind == TypeKind::Date ? tsql::kDateFractionDigits : tsql::kDateTimeFractionDigits;
            const DateTime read = dateOf(value, tsql::DayOrder::Mdy, fraction);
            // Only DATETIME is snapped to its storage tick; SMALLDATETIME is rounded to minutes by
            // dateTimeText, and DATE keeps the day as read before being cut to "YYYY-MM-DD".
            const DateTime date = type.kind == TypeKind::DateTime ? tsql::storedAsDateTimeOrThrow(read) : read;
            std::string text = dateTimeText(date, type.kind == TypeKind::SmallDateTime);
            if (type.kind == TypeKind::Date) text = text.substr(0, 10);
            return sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        // Targets of any other kind return the value unchanged, with its storage class.
        default: return sqlite3_result_value(context, value);
    }
}

// The same conversion; the two differ only in how text longer than the target is treated.
void castValue(sqlite3_context* context, int argc, sqlite3_value** argv) { convertValue(context, argc, argv, false); }
void assignValue(sqlite3_context* context, int argc, sqlite3_value** argv) { convertValue(context, argc, argv, true); }

// Text read as a date in the day order of CONVERT's style: as a DATETIME, at its tick of 1/300 s;
// as a DATE, the day as written ('2024-01-05 23:59:59.999' is the 5th, where a DATETIME carries).
void readDateByStyle(sqlite3_context* context, int argc, sqlite3_value** argv, TypeKind kind) {
    sqlite3_value* value = argv[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) return sqlite3_result_null(context);
    std::optional<int> style;
    if (argc > 1) {  // a style read per row: NULL makes the date NULL, one that is no date style is 281
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(context);
        style = sqlite3_value_int(argv[1]);
    }
    // dayOrderOfStyle chooses the order from the style or from its absence; a result of nullopt
    // raises through failStyleToDate.
    const auto order = tsql::dayOrderOfStyle(style);
    if (!order) tsql::failStyleToDate(*style);
    std::string text;
    // A DATE is read with DATE fraction digits and cut to its day; a DATETIME goes through
    // storedAsDateTimeOrThrow before it is written.
    if (kind == TypeKind::Date) {
        text = dateTimeText(dateOf(value, *order, tsql::kDateFractionDigits), false).substr(0, 10);
    } else {
        text = dateTimeText(tsql::storedAsDateTimeOrThrow(dateOf(value, *order)), false);
    }
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// tsql_datetime(value [, style]) and tsql_date(value [, style]).
void toDateTime(sqlite3_context* context, int argc, sqlite3_value** argv) { readDateByStyle(context, argc, argv, TypeKind::DateTime); }
void toDate(sqlite3_context* context, int argc, sqlite3_value** argv) { readDateByStyle(context, argc, argv, TypeKind::Date); }

// ---- dates and styles ----
void resultText(sqlite3_context* context, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is destroyed when the function
    // returns.
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

tsql::DatePart datePartOf(sqlite3_value* value) {
    // The part name must be one datePartNamed knows; anything else raises 155 quoting the name.
    if (auto part = tsql::datePartNamed(textOf(value))) return *part;
    fail(155, "'" + std::string(textOf(value)) + "' is not a recognized datepart option.");
}

// DATEADD's number: cut toward zero, text read as an INT.
std::int64_t wholeNumberOf(sqlite3_value* value) {
    // Unlike convertValue's integer path, blank text is not 0 here: from_chars finds no digits and
    // the call fails with 245; floats are cut toward zero and held to the INT range.
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: return sqlite3_value_int64(value);
        case SQLITE_FLOAT: {
            const double number = std::trunc(sqlite3_value_double(value));
            if (std::fabs(number) > 2147483647.0) expressionOverflow("int");
            return static_cast<std::int64_t>(number);
        }
        default: {
            std::string_view text = trimmed(textOf(value));
            std::int64_t number = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc() || end != text.data() + text.size()) {
                fail(245, "Conversion failed when converting the varchar value '" + std::string(text) + "' to data type int.");
            }
            return number;
        }
    }
}

// tsql_dateadd(part, number, date)
void dateAdd(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(context);
    // The sum is returned as isoText's text, not dateTimeText's.
    const DateTime sum = tsql::addToDate(datePartOf(argv[0]), wholeNumberOf(argv[1]), dateOf(argv[2]));
    resultText(context, tsql::isoText(sum));
}

// tsql_datediff(part, start, end)
void dateDiff(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(context);
    // The start is the second argument and the end the third, both read in month-day-year order
    // when given as text.
    sqlite3_result_int64(context, tsql::dateDifference(datePartOf(argv[0]), dateOf(argv[1]), dateOf(argv[2])));
}

// tsql_text(value, 'VARCHAR(n)', source, style): a date ('date'), MONEY ('money') or FLOAT
// ('float') as text by CONVERT's style. A date's text is cut to the length (CONVERT(VARCHAR(10),
// d, 120) is the day); a number's is not, as on the server.
void textByStyle(sqlite3_context* context, int, sqlite3_value** argv) {
    // argv[1] is the target type, and argv[2] names the source as "date", "money" or anything
    // else, which is taken as float.
    sqlite3_value* value = argv[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) return sqlite3_result_null(context);
    const TypeArgument argument(context, argv, 1);
    const SqlType& type = argument.get();
    const std::string_view source = textOf(argv[2]);
    if (sqlite3_value_type(argv[3]) == SQLITE_NULL) return sqlite3_result_null(context);  // a style read per row
    const int style = sqlite3_value_int(argv[3]);
    const bool national = type.kind == TypeKind::NChar || type.kind == TypeKind::NVarChar;
    // -1 means no limit: TEXT, NTEXT and a non-positive length let the styled text through whole.
    const int length = type.length > 0 && type.kind != TypeKind::Text && type.kind != TypeKind::NText ? type.length : -1;
    std::string text;
    // A style the server does not know for the source is 281 (a constant one the printer refused already).
    const auto known = [&](std::optional<std::string> styled, std::string_view from) {
        if (!styled) tsql::failStyle(style, from);
        return *styled;
    };
    if (source == "date") {
        // Text dates here are read year first, where CAST reads them month first.
        text = known(tsql::dateText(dateOf(value, tsql::DayOrder::Ymd), style), "datetime");
        if (length >= 0) text = std::string(headWithin(text, length, national));
    } else if (source == "money") {
        // MONEY is read exactly through decimalOf, formatted by style, then fitted to the length
        // by fittedNumberText rather than cut.
        text = tsql::fittedNumberText(known(tsql::moneyText(*decimalOf(value, "money"), style), "money"), length,
                                      tsql::NumberKind::Money, national);
    } else {
        // Text is read through decimalOf so it fails with 8114 when it is no number; other values
        // are read straight as doubles.
        const double number = sqlite3_value_type(value) == SQLITE_TEXT ? decimalOf(value, "float")->toDouble() : sqlite3_value_double(value);
        text = tsql::fittedNumberText(known(tsql::floatText(number, style), "float"), length, tsql::NumberKind::Float, national);
    }
    // The same padding as convertValue: CHAR and NCHAR fill to their length with blanks.
    if (type.kind == TypeKind::Char || type.kind == TypeKind::NChar) {
        text.append(static_cast<std::size_t>(std::max(0, type.length - serverLength(text, national))), ' ');
    }
    resultText(context, text);
}

// tsql_char(code): the character of an ASCII code; NULL outside 1 to 127 (a byte of 128 to 255 is
// no character by itself in the double-byte code page, and no engine keeps a NUL in text).
void character(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(context);
    // The code is read like DATEADD's number, floats cut toward zero, so CHAR(65.9) reads code 65.
    const std::int64_t code = wholeNumberOf(argv[0]);
    if (code < 1 || code > 127) return sqlite3_result_null(context);
    resultText(context, std::string(1, static_cast<char>(code)));
}

// ---- string functions ----

void space(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(context);
    std::int64_t count = integerOf(argv[0]);
    if (count < 0) return sqlite3_result_null(context);  // the server gives NULL for a negative count
    // The count is capped at 8000 blanks: SPACE(10000) yields 8000.
    resultText(context, std::string(static_cast<std::size_t>(std::min<std::int64_t>(count, 8000)), ' '));
}

// STR(number [, length [, decimals]]): the number rounded, right-justified in `length`
// characters (10 by default); decimals are given up before the whole part, stars when even that
// does not fit.
void str(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // Every given argument is checked, so a NULL length or decimals makes STR NULL.
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(context);
    const Decimal number = *decimalOf(argv[0], "float");
    const std::int64_t length = argc > 1 ? integerOf(argv[1]) : 10;
    // Decimals above 16 are held at 16; the next line turns lengths outside 1 to 8000 and negative
    // decimals into NULL.
    std::int64_t decimals = argc > 2 ? std::min<std::int64_t>(integerOf(argv[2]), 16) : 0;
    if (length <= 0 || length > 8000 || decimals < 0) return sqlite3_result_null(context);
    // Each pass drops one decimal until the text fits: STR(12.5, 4, 2) tries "12.50" (5
    // characters), then "12.5", which fills all 4 places; STR(12345, 3) ends at 0 decimals and
    // gives "***".
    for (;; --decimals) {
        std::string text = number.rescaled(static_cast<int>(decimals)).toString();
        if (static_cast<std::int64_t>(text.size()) <= length) {
            return resultText(context, std::string(static_cast<std::size_t>(length) - text.size(), ' ') + text);
        }
        if (decimals == 0) return resultText(context, std::string(static_cast<std::size_t>(length), '*'));
    }
}

// Counts lead bytes only, so a multi-byte UTF-8 character counts as one.
std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Gives the byte offset where the character with that zero-based index starts, or the text's size
// when there are fewer characters, so substr from it yields an empty text.
std::size_t offsetOfCharacter(std::string_view text, std::size_t character) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == character) return i;
            ++seen;
        }
    }
    return text.size();
}

void right(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    std::string_view text = textOf(argv[0]);
    const std::int64_t count = integerOf(argv[1]);
    if (count < 0) fail(536, "Invalid length parameter passed to the right function.");
    const std::size_t total = characterCount(text);
    // A count at or above the character count keeps the whole text; RIGHT('héllo', 2) skips 3
    // characters and returns "lo" from the byte offset of the fourth.
    const std::size_t skip = static_cast<std::uint64_t>(count) >= total ? 0 : total - static_cast<std::size_t>(count);
    resultText(context, std::string(text.substr(offsetOfCharacter(text, skip))));
}

// Only ASCII letters fold, so REPLACE and CHARINDEX compare other characters byte for byte.
char foldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::size_t findCaseless(std::string_view text, std::string_view pattern, std::size_t from) {
    // An empty pattern never matches, so REPLACE leaves the text as it is and CHARINDEX returns 0.
    if (pattern.empty() || pattern.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = from; i + pattern.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < pattern.size() && foldCase(text[i + k]) == foldCase(pattern[k])) ++k;
        if (k == pattern.size()) return i;
    }
    return std::string_view::npos;
}

// One UTF-8 character of text at `at`, as a code point, moving `at` past it.
char32_t nextCharacter(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The lead byte tells how many continuation bytes follow, the mask keeps its payload bits
    // (0x1F, 0x0F or 0x07), and a sequence cut short by the text's end returns what was read.
    char32_t c = byte(at++);
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    for (; more > 0 && at < text.size(); --more) c = (c << 6) | (byte(at++) & 0x3F);
    return c;
}

char32_t foldCharacter(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// The server's LIKE: % any run, _ one character, [abc] [a-c] [^a] one of a set, no case; the
// text's trailing blanks are left over when the pattern ends.
bool likeMatch(std::string_view text, std::size_t t, std::string_view pattern, std::size_t p, char32_t escape) {
    // Each step reads one pattern element at p and, for all but '%', consumes one text character;
    // t and p are byte offsets.
    while (p < pattern.size()) {
        std::size_t next = p;
        char32_t c = nextCharacter(pattern, next);
        // An escape character as the pattern's last character has nothing to escape and is matched
        // as itself below.
        if (c == escape && next < pattern.size()) {
            char32_t literal = nextCharacter(pattern, next);
            if (t >= text.size() || foldCharacter(nextCharacter(text, t)) != foldCharacter(literal)) return false;
            p = next;
            continue;
        }
        // '%' tries the rest of the pattern at every character boundary from t to the text's end,
        // the empty run first, by recursion.
        if (c == '%') {
            for (std::size_t from = t;;) {
                if (likeMatch(text, from, pattern, next, escape)) return true;
                if (from >= text.size()) return false;
                nextCharacter(text, from);
            }
        }
        // Every other pattern element needs one text character; at the text's end the match fails.
        if (t >= text.size()) return false;
        char32_t x = foldCharacter(nextCharacter(text, t));
        if (c == '[') {
            // A '[' with no later ']' is no set and falls through to match a literal '['.
            std::size_t close = pattern.find(']', next + 1);
            if (close != std::string_view::npos) {
                std::size_t at = next;
                // '^' right after '[' negates the set; ranges are low-high pairs compared by code
                // point after folding, as in [a-c].
                bool negated = pattern[at] == '^';
                if (negated) ++at;
                bool found = false;
                while (at < close) {
                    char32_t low = foldCharacter(nextCharacter(pattern, at));
                    char32_t high = low;
                    if (at + 1 < close && pattern[at] == '-') {
                        ++at;
                        high = foldCharacter(nextCharacter(pattern, at));
                    }
                    if (x >= low && x <= high) found = true;
                }
                // The character must be in a plain set and absent from a negated one.
                if (found == negated) return false;
                p = close + 1;
                continue;
            }
        }
        if (c != '_' && x != foldCharacter(c)) return false;
        p = next;
    }
    // Only blanks may be left in the text: 'abc  ' LIKE 'abc' is true, but 'abc' LIKE 'abc  ' is
    // false.
    return text.find_first_not_of(' ', t) == std::string_view::npos;
}

// tsql_datalength(text, unicode): bytes of NVARCHAR text in UTF-16, of VARCHAR text in the
// double-byte code page (one for ASCII, two for any other character).
void dataLength(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(context);
    const std::string_view text = textOf(argv[0]);
    // argv[1] selects the counting: non-zero for NVARCHAR, zero for VARCHAR.
    const bool unicode = sqlite3_value_int(argv[1]) != 0;
    std::int64_t bytes = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = nextCharacter(text, at);
        // 'a€' is 3 bytes as VARCHAR and 4 as NVARCHAR; a character above U+FFFF takes 4 in
        // either, as two UTF-16 units.
        bytes += c < 0x80 && !unicode ? 1 : c > 0xFFFF ? 4 : 2;
    }
    sqlite3_result_int64(context, bytes);
}

void like(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    // No decoded character reaches this value, since nextCharacter yields at most 21 bits.
    char32_t escape = 0xFFFFFFFF;  // no escape character
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        std::string_view e = textOf(argv[2]);
        std::size_t at = 0;
        // Only the first character of the escape text counts; an empty or NULL escape leaves none.
        if (!e.empty()) escape = nextCharacter(e, at);
    }
    sqlite3_result_int(context, likeMatch(textOf(argv[0]), 0, textOf(argv[1]), 0, escape) ? 1 : 0);
}

void replace(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(context);
    std::string_view text = textOf(argv[0]);
    const std::string pattern(textOf(argv[1]));
    const std::string replacement(textOf(argv[2]));
    std::string out;
    std::size_t at = 0;
    // Matches are found left to right without overlap, ignoring ASCII case: REPLACE('aAa', 'a',
    // 'b') is 'bbb' and REPLACE('aaa', 'aa', 'b') is 'ba'.
    for (std::size_t found; (found = findCaseless(text, pattern, at)) != std::string_view::npos; at = found + pattern.size()) {
        out.append(text.substr(at, found - at));
        out += replacement;
    }
    out.append(text.substr(at));
    resultText(context, out);
}

void charIndex(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    std::string_view pattern = textOf(argv[0]);
    std::string_view text = textOf(argv[1]);
    std::int64_t start = argc > 2 ? integerOf(argv[2]) : 1;
    // A start below 1 counts from the first character; the byte offset of the match is turned back
    // into a 1-based character position, so CHARINDEX('b', 'abcb', 3) returns 4, and no match
    // returns 0.
    if (start < 1) start = 1;
    std::size_t found = findCaseless(text, pattern, offsetOfCharacter(text, static_cast<std::size_t>(start - 1)));
    sqlite3_result_int64(context, found == std::string_view::npos
                                      ? 0
                                      : static_cast<std::int64_t>(characterCount(text.substr(0, found))) + 1);
}

// ROUND(number, digits [, cut]): half away from zero at `digits` decimals (tens, hundreds for
// negative digits); a non-zero third argument cuts instead. The value keeps its kind.
void round(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(context);
    const Decimal number = *decimalOf(argv[0]);
    const std::int64_t digits = integerOf(argv[1]);
    const bool cut = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL && integerOf(argv[2]) != 0;
    // drop is how many decimals the mantissa loses; zero or less leaves the number as it is, and
    // more than 38 leaves no digit, giving 0.
    const std::int64_t drop = number.scale() - digits;
    Decimal result = number;
    if (drop > 38) {
        result = Decimal(0);
    } else if (drop > 0) {
        // factor is 10^drop, at most 10^38, which fits in 128 bits.
        __int128 factor = 1;
        for (std::int64_t i = 0; i < drop; ++i) factor *= 10;
        __int128 m = number.mantissa();
        __int128 kept = m / factor;
        __int128 rest = m % factor;
        // Half away from zero compares twice the rest with factor: ROUND(2.345, 2) keeps 234 of
        // mantissa 2345 with rest 5, and 10 >= 10 makes it 235, i.e. 2.350; -2.345 gives -2.350,
        // and ROUND(125, -1) gives 130.
        if (!cut && (rest < 0 ? -rest : rest) * 2 >= factor) kept += m < 0 ? -1 : 1;
        // The result keeps the input's scale, with zeros where digits were dropped.
        result = Decimal::fromParts(kept * factor, number.scale());
    }
    // A float argument comes back as a double, anything else through resultDecimal.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) return sqlite3_result_double(context, result.toDouble());
    resultDecimal(context, result);
}

void isNumeric(sqlite3_context* context, int, sqlite3_value** argv) {
    int type = sqlite3_value_type(argv[0]);
    // Numbers are always numeric; text must be non-blank after trimming and parse as a Decimal, so
    // ' 12 ' gives 1 and '' gives 0.
    bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT ||
                   (type == SQLITE_TEXT && !trimmed(textOf(argv[0])).empty() && Decimal::parse(trimmed(textOf(argv[0]))));
    sqlite3_result_int(context, numeric ? 1 : 0);
}

// ---- aggregates ----
// SQLite's aggregate memory is only 8-byte aligned, so the 128-bit sum is kept as bytes.
struct Total {  // zeroed by SQLite when a group starts
    // any records that a non-NULL value was added; count counts those values for the average.
    bool any;
    std::int64_t count;
    unsigned char mantissa[sizeof(__int128)];  // the running sum at `scale`
    int scale;
    int resultScale;  // tsql_avg: the result's scale, -1 for the integer average

    // memcpy moves the 16 bytes to and from a properly aligned __int128, so the aggregate memory
    // is never read as an __int128 in place.
    Decimal sum() const {
        __int128 m;
        std::memcpy(&m, mantissa, sizeof m);
        return Decimal::fromParts(m, scale);
    }
    void setSum(const Decimal& value) {
        const __int128 m = value.mantissa();
        std::memcpy(mantissa, &m, sizeof m);
        scale = value.scale();
    }
};

void totalStep(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // The first call for a group allocates the zeroed Total; a null result means that allocation
    // failed.
    auto* total = static_cast<Total*>(sqlite3_aggregate_context(context, sizeof(Total)));
    if (!total) return sqlite3_result_error_nomem(context);
    // tsql_avg passes its scale with every row, and it is stored each time.
    if (argc > 1) total->resultScale = sqlite3_value_int(argv[1]);
    auto value = decimalOf(argv[0]);
    // NULL rows neither add nor count, so the average divides by the number of non-NULL values.
    if (!value) return;
    total->setSum(total->sum() + *value);
    total->any = true;
    ++total->count;
}

void sumFinal(sqlite3_context* context) {
    // Size 0 asks for the context without allocating, so a group that never stepped gets null here
    // and returns NULL.
    auto* total = static_cast<Total*>(sqlite3_aggregate_context(context, 0));
    if (!total || !total->any) return sqlite3_result_null(context);  // SUM over no values (or only NULLs) is NULL
    resultDecimal(context, total->sum());
}

void averageFinal(sqlite3_context* context) {
    auto* total = static_cast<Total*>(sqlite3_aggregate_context(context, 0));
    if (!total || !total->any) return sqlite3_result_null(context);
    const Decimal sum = total->sum();
    // A negative resultScale gives the integer average, 7 over 2 rows being 3; otherwise the sum
    // is divided at that scale, 7 / 2 at scale 2 giving 3.50, returned as the double 3.5.
    if (total->resultScale < 0) return resultDecimal(context, Decimal(sum.toInt64() / total->count));
    resultDecimal(context, Decimal::divide(sum, Decimal(total->count), total->resultScale));
}

// Step callbacks have the scalar signature, so guarded is reused for them.
template <void (*step)(sqlite3_context*, int, sqlite3_value**)>
void guardedStep(sqlite3_context* context, int argc, sqlite3_value** argv) {
    guarded<step>(context, argc, argv);
}

// Final callbacks take only the context, so they get their own wrapper with the same rewrite of
// Decimal overflow to 8115.
template <void (*final)(sqlite3_context*)>
void guardedFinal(sqlite3_context* context) {
    try {
        final(context);
    } catch (const Error& e) {
        std::string message = std::string(kMarker) + std::to_string(e.source() == "Decimal" ? 8115 : e.number()) + "#" +
                              (e.source() == "Decimal" ? "Arithmetic overflow error converting expression to data type numeric."
                                                       : e.description());
        sqlite3_result_error(context, message.c_str(), static_cast<int>(message.size()));
    }
}

struct Scalar {
    const char* name;
    int args;  // -1: any number
    Body body;
};

// Every function is registered as deterministic, so SQLite may evaluate a call with constant
// arguments once.
constexpr int kDeterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;

// A call whose argument count differs from the listed one finds no function; -1 accepts any count,
// and those bodies read optional arguments by argc.
constexpr std::array kScalars = {
    Scalar{"tsql_add", 3, guarded<exactArithmetic<'+'>>},
    Scalar{"tsql_sub", 3, guarded<exactArithmetic<'-'>>},
    Scalar{"tsql_mul", 3, guarded<exactArithmetic<'*'>>},
    Scalar{"tsql_div", 3, guarded<exactArithmetic<'/'>>},
    Scalar{"tsql_mod", 3, guarded<exactArithmetic<'%'>>},
    Scalar{"tsql_plus", 2, guarded<plus>},
    Scalar{"tsql_idiv", 2, guarded<integerDivide>},
    Scalar{"tsql_imod", 2, guarded<integerModulo>},
    Scalar{"tsql_fdiv", 2, guarded<floatDivide>},
    Scalar{"tsql_cast", -1, guarded<castValue>},
    Scalar{"tsql_assign", -1, guarded<assignValue>},
    Scalar{"tsql_datetime", -1, guarded<toDateTime>},
    Scalar{"tsql_date", -1, guarded<toDate>},
    Scalar{"tsql_dateadd", 3, guarded<dateAdd>},
    Scalar{"tsql_datediff", 3, guarded<dateDiff>},
    Scalar{"tsql_text", 4, guarded<textByStyle>},
    Scalar{"tsql_char", 1, guarded<character>},
    Scalar{"tsql_space", 1, guarded<space>},
    Scalar{"tsql_str", -1, guarded<str>},
    Scalar{"tsql_right", 2, guarded<right>},
    Scalar{"tsql_replace", 3, guarded<replace>},
    Scalar{"tsql_like", -1, guarded<like>},
    Scalar{"tsql_charindex", -1, guarded<charIndex>},
    Scalar{"tsql_round", -1, guarded<round>},
    Scalar{"tsql_isnumeric", 1, guarded<isNumeric>},
    Scalar{"tsql_datalength", 2, guarded<dataLength>},
};

// Builds the same Error as throwEngineError, so a failed registration reports SQLite's extended
// code and message.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) throw Error(sqlite3_extended_errcode(db), sqlite3_errmsg(db), "SQLite");
}

}  // namespace

// Runs on a handle before statements use these names; the first name SQLite refuses throws and
// stops the registration.
void registerFunctions(sqlite3* db) {
    for (const Scalar& f : kScalars) {
        check(db, sqlite3_create_function_v2(db, f.name, f.args, kDeterministic, nullptr, f.body, nullptr, nullptr, nullptr));
    }
    check(db, sqlite3_create_function_v2(db, "tsql_sum", 1, kDeterministic, nullptr, nullptr, guardedStep<totalStep>,
                                         guardedFinal<sumFinal>, nullptr));
    check(db, sqlite3_create_function_v2(db, "tsql_avg", 2, kDeterministic, nullptr, nullptr, guardedStep<totalStep>,
                                         guardedFinal<averageFinal>, nullptr));
    // The "tsql" collation compares through compareText.
    check(db, sqlite3_create_collation_v2(db, "tsql", SQLITE_UTF8, nullptr, compareText, nullptr));
    // SQLite's Bloom filter on join keys (3.38 and later) hashes a text by its length, taking texts
    // that one collation finds equal to be equally long: under "tsql", 'W01' and 'W01  ' are one key
    // and a join of them found nothing. The optimization is turned off for the connection.
    constexpr int kBloomFilter = 0x00080000;  // SQLITE_BloomFilter of sqliteInt.h
    // Unlike the registrations, the result of this call is not checked.
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilter);
}

std::optional<FunctionError> functionError(std::string_view message) {
    // Text without the marker, such as a std::exception's or SQLite's own, gives nullopt.
    if (message.substr(0, kMarker.size()) != kMarker) return std::nullopt;
    message.remove_prefix(kMarker.size());
    std::size_t hash = message.find('#');
    if (hash == std::string_view::npos) return std::nullopt;
    long number = 0;
    // The number must be all digits up to the second '#'; "tsql#8134#Divide by zero error
    // encountered." yields 8134 and the text after it.
    auto [end, error] = std::from_chars(message.data(), message.data() + hash, number);
    if (error != std::errc() || end != message.data() + hash) return std::nullopt;
    return FunctionError{number, std::string(message.substr(hash + 1))};
}

}  // namespace vamrules::sqlite
