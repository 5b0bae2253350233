// Text of numbers by the server's styles, and text read as a number or a date; see conversions.hpp.
#include "tsql/conversions.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "tsql/dates.hpp"
#include "tsql/diagnostics.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {

// printf's exponent ("e+08", "e-05") written with the three digits the server writes ("e+008").
std::string threeDigitExponent(std::string text) {
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string digits = text.substr(e + 2);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return text.substr(0, e + 2) + digits;
}

std::string printed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string withThousands(const std::string& text) {
    const std::size_t start = text[0] == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    std::string whole = text.substr(start, point - start);
    for (std::size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, ",");
    return text.substr(0, start) + whole + text.substr(point);
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

[[noreturn]] void failOverflow(std::string_view from, const SqlType& to) {
    throw Error(8115, "Arithmetic overflow error converting " + std::string(from) + " to data type " + typeWord(to) + ".",
                std::string(kSource));
}

void checkInteger(std::string_view text, bool national, const SqlType& to) {
    if (text.empty()) return;
    if (to.kind == TypeKind::Bit && (text == "true" || text == "TRUE" || text == "True" || text == "false" ||
                                     text == "FALSE" || text == "False")) {
        return;
    }
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        throw Error(245,
                    std::string("Conversion failed when converting the ") + (national ? "nvarchar" : "varchar") + " value '" +
                        std::string(text) + "' to data type " + typeWord(to) + ".",
                    std::string(kSource));
    }
    struct Range {
        TypeKind kind;
        std::int64_t low, high;
    };
    static constexpr Range kRanges[] = {{TypeKind::TinyInt, 0, 255}, {TypeKind::SmallInt, -32768, 32767},
                                        {TypeKind::Int, -2147483648LL, 2147483647LL}};
    for (const Range& r : kRanges) {
        if (r.kind == to.kind && (value < r.low || value > r.high)) failOverflow("expression", to);
    }
}

void checkNumber(std::string_view text, bool national, const SqlType& to) {
    const std::string from = national ? "nvarchar" : "varchar";
    const auto refused = [&] {
        throw Error(8114, "Error converting data type " + from + " to " + typeWord(to) + ".", std::string(kSource));
    };
    if (text.empty()) {
        if (to.kind == TypeKind::Decimal) refused();  // '' is 0 for every number but NUMERIC
        return;
    }
    const auto number = Decimal::parse(text);
    if (!number) refused();
    if (to.kind == TypeKind::Decimal && !number->fitsIn(to.precision, to.scale)) failOverflow("numeric", to);
    if (to.kind == TypeKind::Money && !number->fitsIn(19, 4)) failOverflow("expression", to);
    if (to.kind == TypeKind::SmallMoney && !number->fitsIn(10, 4)) failOverflow("expression", to);
}

}  // namespace

std::string typeWord(const SqlType& type) {
    std::string word = type.text().substr(0, type.text().find('('));
    for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return word;
}

void checkTextConversion(std::string_view given, bool national, const SqlType& to, DayOrder order) {
    const std::string_view text = withoutBlanks(given);
    switch (to.kind) {
        case TypeKind::Bit:
        case TypeKind::TinyInt:
        case TypeKind::SmallInt:
        case TypeKind::Int:
        case TypeKind::BigInt: return checkInteger(text, national, to);
        case TypeKind::Decimal:
        case TypeKind::Money:
        case TypeKind::SmallMoney:
        case TypeKind::Real:
        case TypeKind::Float: return checkNumber(text, national, to);
        case TypeKind::DateTime:
        case TypeKind::SmallDateTime:
        case TypeKind::Date: {
            const int fraction = to.kind == TypeKind::Date ? kDateFractionDigits : kDateTimeFractionDigits;
            const DateTime date = dateTimeOrThrow(given, order, fraction);
            if (to.kind == TypeKind::DateTime) storedAsDateTimeOrThrow(date);
            return;
        }
        default: return;
    }
}

std::optional<std::string> moneyText(const Decimal& value, int style) {
    switch (style) {
        case 0: return value.rescaled(2).toString();
        case 1: return withThousands(value.rescaled(2).toString());
        case 2:
        case 126: return value.rescaled(4).toString();
        default: return std::nullopt;
    }
}

std::optional<std::string> floatText(double value, int style) {
    switch (style) {
        case 0: return threeDigitExponent(printed("%.6g", value));
        case 1: return threeDigitExponent(printed("%.7e", value));
        case 2:
        case 126: return threeDigitExponent(printed("%.15e", value));
        default: return std::nullopt;
    }
}

std::string fittedNumberText(std::string text, int length, NumberKind kind, bool national) {
    if (length < 0 || static_cast<int>(text.size()) <= length) return text;
    if (kind == NumberKind::Integer && !national) return "*";
    static constexpr const char* kFrom[] = {"expression", "numeric", "expression", "float"};
    throw Error(8115,
                std::string("Arithmetic overflow error converting ") + kFrom[static_cast<int>(kind)] + " to data type " +
                    (national ? "nvarchar." : "varchar."),
                std::string(kSource));
}

void failStyle(int style, std::string_view from) {
    throw Error(281,
                std::to_string(style) + " is not a valid style number when converting from " + std::string(from) +
                    " to a character string.",
                std::string(kSource));
}

void failStyleToDate(int style) {
    throw Error(281, std::to_string(style) + " is not a valid style number when converting to datetime.", std::string(kSource));
}

}  // namespace vamrules::tsql
