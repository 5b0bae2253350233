// Display formats of grid columns, computed on exact decimals so that 0.125 shows as 12.5%.
#include "grid/display_format.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "vamrules/decimal.hpp"
#include "vamrules/error.hpp"

namespace vamrules::grid {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// "1234567.50" -> "1,234,567.50" (the digits before the point grouped by three).
std::string GroupThousands(const std::string& digits) {
    const auto point = std::min(digits.find('.'), digits.size());
    std::string grouped;
    for (std::size_t i = 0; i < point; ++i) {
        if (i > 0 && (point - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped + digits.substr(point);
}

std::string TrimFractionZeros(std::string text) {
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::optional<Decimal> NumberOf(const Variant& value) {
    if (value.isNumeric()) return value.toDecimal();
    if (value.isText()) return Decimal::parse(value.toText());
    return std::nullopt;
}

}  // namespace

bool IsKnownDisplayFormat(std::string_view format) {
    return format.empty() || EqualsIgnoringCase(format, kCurrencyFormat) || format == kPercentFormat;
}

std::string FormatCellText(const Variant& value, std::string_view format) {
    if (format.empty()) return value.toText();
    const auto number = NumberOf(value);
    if (!number) return value.toText();
    if (EqualsIgnoringCase(format, kCurrencyFormat)) {
        const Decimal amount = number->rescaled(2);
        const Decimal magnitude = amount.sign() < 0 ? -amount : amount;
        return std::string(amount.sign() < 0 ? "-" : "") + "\xC2\xA5" + GroupThousands(magnitude.toString());
    }
    if (format == kPercentFormat) {
        const Decimal percent = (*number * Decimal(100)).rescaled(2);
        return (percent.isZero() ? std::string("0") : TrimFractionZeros(percent.toString())) + "%";
    }
    throw Error(errc::kInvalidArgument, "Unsupported display format \"" + std::string(format) + "\"", "Grid");
}

}  // namespace vamrules::grid
