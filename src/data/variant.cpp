// Variant: the conversions between kinds, following COM's rules where the business code relies on
// them (Boolean True is -1, integers round half to even, text is trimmed before it is read as a
// number, Empty reads as zero and Null refuses). Exact numerics convert through Decimal so that no
// binary-float noise enters them.
#include "vamrules/variant.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/date_serial.hpp"
#include "data/text_case.hpp"
#include "vamrules/error.hpp"

namespace vamrules {
namespace {

using detail::equalsNoCase;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

[[noreturn]] void mismatch(std::string_view what) {
    throw Error(errc::kTypeMismatch, "Type mismatch: " + std::string(what), "Variant");
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<double> readDouble(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A number with `digits` significant digits, as COM prints a Double (15) or a Single (7).
std::string formatFloating(double value, int digits) {
    if (value == 0) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    std::string text(buffer);
    const bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    const auto e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    std::string mantissa = text.substr(0, 1) + text.substr(2, e - 2);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    std::string result;
    if (exponent >= digits || exponent < -4) {
        result = mantissa.substr(0, 1);
        if (mantissa.size() > 1) result += "." + mantissa.substr(1);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        result += suffix;
    } else if (exponent >= 0) {
        result = mantissa;
        if (static_cast<int>(result.size()) <= exponent) result.append(exponent + 1 - result.size(), '0');
        if (static_cast<int>(result.size()) > exponent + 1) result.insert(exponent + 1, ".");
    } else {
        result = "0." + std::string(-exponent - 1, '0') + mantissa;
    }
    return negative ? "-" + result : result;
}

std::string trimmedDecimalText(const Decimal& value) {
    std::string text = value.toString();
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The shortest decimal that reads back as the same float: 0.1f is 0.1, not 0.100000001490116.
Decimal singleToDecimal(float value) {
    if (!std::isfinite(value)) return Decimal::fromDouble(value);  // throws the overflow error
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    auto parsed = Decimal::parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    if (!parsed) throw Error(errc::kOverflow, "Overflow: " + std::string(buffer, end) + " needs more than 38 digits", "Variant");
    return *parsed;
}

std::int64_t roundHalfEven(const Decimal& value) {
    const std::int64_t truncated = value.toInt64();
    const Decimal twiceFraction = (value - Decimal(truncated)) * Decimal(2);
    const auto away = twiceFraction.sign() < 0 ? -twiceFraction : twiceFraction;
    const int direction = value.sign();
    if (away > Decimal(1) || (away == Decimal(1) && truncated % 2 != 0)) {
        if ((direction > 0 && truncated == std::numeric_limits<std::int64_t>::max()) ||
            (direction < 0 && truncated == std::numeric_limits<std::int64_t>::min()))
            throw Error(errc::kOverflow, "Overflow: " + value.toString() + " does not fit in a 64-bit integer", "Variant");
        return truncated + direction;
    }
    return truncated;
}

std::int64_t roundHalfEven(double value) {
    const double rounded = std::nearbyint(value);  // the default rounding mode is half to even
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        throw Error(errc::kOverflow, "Overflow: the number does not fit in a 64-bit integer", "Variant");
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

Variant Variant::null() {
    Variant v;
    v.value_ = NullTag{};
    return v;
}

Variant Variant::currency(Decimal v) {
    Variant result;
    result.value_ = CurrencyValue{v.rescaled(4)};
    return result;
}

Variant Variant::guid(std::string text) {
    Variant result;
    result.value_ = GuidValue{std::move(text)};
    return result;
}

VariantType Variant::type() const {
    // The alternatives of value_ are declared in the order of VariantType.
    return static_cast<VariantType>(value_.index());
}

bool Variant::isNumeric() const {
    switch (type()) {
        case VariantType::Int16: case VariantType::Int32: case VariantType::Int64: case VariantType::Single:
        case VariantType::Double: case VariantType::Decimal: case VariantType::Currency:
            return true;
        default:
            return false;
    }
}

std::string Variant::toText() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](NullTag) { return std::string(); },
                          [](bool v) { return std::string(v ? "True" : "False"); },
                          [](std::int16_t v) { return std::to_string(v); },
                          [](std::int32_t v) { return std::to_string(v); },
                          [](std::int64_t v) { return std::to_string(v); },
                          [](float v) { return formatFloating(v, 7); },
                          [](double v) { return formatFloating(v, 15); },
                          [](const Decimal& v) { return v.toString(); },
                          [](const CurrencyValue& v) { return trimmedDecimalText(v.value); },
                          [](const std::string& v) { return v; },
                          [](const DateTime& v) { return v.text(); },
                          [](const GuidValue& v) { return v.text; },
                      },
                      value_);
}

Decimal Variant::toDecimal() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return Decimal(); },
                          [](NullTag) -> Decimal { mismatch("Null cannot be read as a number"); },
                          [](bool v) { return Decimal(v ? -1 : 0); },
                          [](std::int16_t v) { return Decimal(v); },
                          [](std::int32_t v) { return Decimal(v); },
                          [](std::int64_t v) { return Decimal(v); },
                          [](float v) { return singleToDecimal(v); },
                          [](double v) { return Decimal::fromDouble(v); },
                          [](const Decimal& v) { return v; },
                          [](const CurrencyValue& v) { return v.value; },
                          [](const std::string& v) {
                              if (auto exact = Decimal::parse(trimmed(v))) return *exact;
                              if (auto approximate = readDouble(v)) return Decimal::fromDouble(*approximate);
                              mismatch("\"" + v + "\" is not a number");
                          },
                          [](const DateTime& v) { return Decimal::fromDouble(detail::toOleSerial(v)); },
                          [](const GuidValue&) -> Decimal { mismatch("a GUID is not a number"); },
                      },
                      value_);
}

double Variant::toDouble() const {
    return std::visit(Overloaded{
                          [](float v) { return static_cast<double>(v); },
                          [](double v) { return v; },
                          [](const std::string& v) {
                              if (auto number = readDouble(v)) return *number;
                              mismatch("\"" + v + "\" is not a number");
                          },
                          [](const DateTime& v) { return detail::toOleSerial(v); },
                          [this](const auto&) { return toDecimal().toDouble(); },
                      },
                      value_);
}

std::int64_t Variant::toInt64() const {
    return std::visit(Overloaded{
                          [](bool v) -> std::int64_t { return v ? -1 : 0; },
                          [](std::int16_t v) -> std::int64_t { return v; },
                          [](std::int32_t v) -> std::int64_t { return v; },
                          [](std::int64_t v) { return v; },
                          [](float v) { return roundHalfEven(static_cast<double>(v)); },
                          [](double v) { return roundHalfEven(v); },
                          [](const DateTime& v) { return roundHalfEven(detail::toOleSerial(v)); },
                          [this](const auto&) { return roundHalfEven(toDecimal()); },
                      },
                      value_);
}

bool Variant::toBool() const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        const auto word = trimmed(*text);
        if (equalsNoCase(word, "True")) return true;
        if (equalsNoCase(word, "False")) return false;
        if (auto number = readDouble(word)) return *number != 0;
        mismatch("\"" + *text + "\" is not a Boolean");
    }
    if (const auto* flag = std::get_if<bool>(&value_)) return *flag;
    if (type() == VariantType::Double || type() == VariantType::Single || type() == VariantType::DateTime)
        return toDouble() != 0;
    return !toDecimal().isZero();
}

DateTime Variant::toDateTime() const {
    if (const auto* date = std::get_if<DateTime>(&value_)) return *date;
    if (const auto* text = std::get_if<std::string>(&value_)) {
        if (auto parsed = DateTime::parse(trimmed(*text))) return *parsed;
        mismatch("\"" + *text + "\" is not a date");
    }
    if (isEmpty()) return DateTime{};
    if (type() == VariantType::Boolean) mismatch("a Boolean is not a date");
    return detail::fromOleSerial(toDouble());
}

bool operator==(const Variant& a, const Variant& b) {
    if (a.isNumeric() && b.isNumeric()) {
        const auto floating = [](const Variant& v) { return v.type() == VariantType::Single || v.type() == VariantType::Double; };
        if (floating(a) || floating(b)) return a.toDouble() == b.toDouble();
        return a.toDecimal() == b.toDecimal();
    }
    if (a.value_.index() != b.value_.index()) return false;
    if (const auto* guid = std::get_if<Variant::GuidValue>(&a.value_))
        return equalsNoCase(guid->text, std::get<Variant::GuidValue>(b.value_).text);
    return a.value_ == b.value_;
}

}  // namespace vamrules
