// The checks of DATEADD's and DATEDIFF's date part and of CONVERT's style; see functions.hpp.
#include "tsql/functions.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "tsql/conversions.hpp"
#include "tsql/dates.hpp"
#include "tsql/diagnostics.hpp"
#include "tsql/printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

std::string datePartLiteral(const Expr& call) {
    // The date part is written as a bare name (DATEADD(day, ...)), never as text or a column.
    const Expr& part = *call.args[0];
    std::optional<DatePart> named;
    if (part.kind == ExprKind::Column && part.qualifier.empty()) named = datePartNamed(part.text);
    if (!named) {
        std::string lower = call.upperName;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(c - 'A' + 'a'); });
        throw Error(155, "'" + part.text + "' is not a recognized " + lower + " option.", std::string(kSource));
    }
    return quoteString(datePartName(*named));
}

namespace {

[[noreturn]] void failStyleType(const SqlType& type) {
    throw Error(8116, "Argument data type " + typeWord(type) + " is invalid for argument 3 of convert function.", std::string(kSource));
}

[[noreturn]] void failIntOverflow() {
    throw Error(8115, "Arithmetic overflow error converting expression to data type int.", std::string(kSource));
}

// A constant whole-number expression's value: nullopt for NULL; `known` is cleared for an
// expression this does not evaluate (the engine reads it per row instead).
std::optional<std::int64_t> evaluate(const Expr& e, bool& known) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;  // far beyond any style, far within int64
    const auto checked = [](std::int64_t value) {
        if (value > kLimit || value < -kLimit) failIntOverflow();
        return value;
    };
    switch (e.kind) {
        case ExprKind::Null: return std::nullopt;
        case ExprKind::Number: {
            std::int64_t value = 0;
            auto [end, error] = std::from_chars(e.text.data(), e.text.data() + e.text.size(), value);
            if (error == std::errc::result_out_of_range) failIntOverflow();
            if (error != std::errc() || end != e.text.data() + e.text.size()) break;
            return checked(value);
        }
        case ExprKind::Unary: {
            if (e.text != "-" && e.text != "+") break;
            const auto operand = evaluate(*e.args[0], known);
            if (!known || !operand) return std::nullopt;
            return e.text == "-" ? -*operand : *operand;
        }
        case ExprKind::Binary: {
            const auto left = evaluate(*e.args[0], known);
            const auto right = evaluate(*e.args[1], known);
            if (!known || !left || !right) return std::nullopt;  // NULL in arithmetic is NULL
            if ((e.text == "/" || e.text == "%") && *right == 0) {
                throw Error(8134, "Divide by zero error encountered.", std::string(kSource));
            }
            if (e.text == "+") return checked(*left + *right);
            if (e.text == "-") return checked(*left - *right);
            if (e.text == "*") return checked(*left * *right);
            if (e.text == "/") return *left / *right;  // cut toward zero, as the server divides integers
            if (e.text == "%") return *left % *right;
            break;
        }
        case ExprKind::Cast:  // a whole number given another integer type
            if (e.args.size() == 1 && e.type.isInteger()) return evaluate(*e.args[0], known);
            break;
        default: break;
    }
    known = false;
    return std::nullopt;
}

}  // namespace

StyleValue conversionStyle(const Expr& style, const SqlType& type) {
    if (type.kind == TypeKind::Null) return StyleValue{true, std::nullopt};
    if (type.isKnown() && !type.isInteger()) failStyleType(type);
    bool known = true;
    const auto value = evaluate(style, known);
    if (!known) return {};
    if (!value) return StyleValue{true, std::nullopt};
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) failIntOverflow();
    return StyleValue{false, static_cast<int>(*value)};
}

void checkStyle(StyledSource source, int style) {
    switch (source) {
        case StyledSource::Date:
            if (!dateText(DateTime{2000, 1, 1, 0, 0, 0, 0}, style)) failStyle(style, "datetime");
            break;
        case StyledSource::Money:
            if (!moneyText(Decimal(0), style)) failStyle(style, "money");
            break;
        case StyledSource::Float:
            if (!floatText(0, style)) failStyle(style, "float");
            break;
    }
}

}  // namespace vamrules::tsql
