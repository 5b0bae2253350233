// The one literal writer and name quoter for generated T-SQL.
#include "data/sql_literal.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "vamrules/error.hpp"

namespace vamrules {
namespace {

std::string quoted(std::string_view text) {
    bool ascii = true;
    std::string result;
    result.reserve(text.size() + 3);
    result += '\'';
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        result += c;
        if (c == '\'') result += '\'';
    }
    result += '\'';
    return ascii ? result : "N" + result;
}

// The shortest decimal that reads back as the same number, in plain digits; beyond 38 digits the
// exponent form, which T-SQL reads as a float.
template <class Float>
std::string floatingLiteral(Float value) {
    if (!std::isfinite(value)) throw Error(errc::kInvalidArgument, "An infinite or undefined number cannot be written into SQL", "sqlLiteral");
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    const std::string_view shortest(buffer, static_cast<std::size_t>(end - buffer));
    if (auto exact = Decimal::parse(shortest)) return exact->toString();
    return std::string(shortest);
}

void refuseName(std::string_view name, const std::string& why) {
    throw Error(errc::kInvalidArgument, "The name \"" + std::string(name) + "\" cannot be used in SQL: " + why, "bracketedName");
}

}  // namespace

std::string sqlLiteral(const Variant& value) {
    switch (value.type()) {
        case VariantType::Empty:
        case VariantType::Null:
            return "NULL";
        case VariantType::Boolean:
            return value.toBool() ? "1" : "0";
        case VariantType::Single:
            return floatingLiteral(static_cast<float>(value.toDouble()));
        case VariantType::Double:
            return floatingLiteral(value.toDouble());
        case VariantType::Int16:
        case VariantType::Int32:
        case VariantType::Int64:
        case VariantType::Decimal:
        case VariantType::Currency:
            return value.toDecimal().toString();
        case VariantType::DateTime: {
            const DateTime d = value.toDateTime();
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d %02d:%02d:%02d.%03d'", d.year, d.month, d.day, d.hour, d.minute,
                          d.second, d.millisecond);
            return buffer;
        }
        case VariantType::Text:
        case VariantType::Guid:
            return quoted(value.toText());
    }
    return "NULL";
}

std::string bracketedName(std::string_view name) {
    if (name.empty()) refuseName(name, "it is empty");
    std::string result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        const std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty()) refuseName(name, "it has an empty part");
        for (char c : part) {
            if (c == '\'' || c == '"' || c == '[' || c == ']' || c == ';' || c == '`') refuseName(name, std::string("it contains ") + c);
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0') refuseName(name, "it contains a blank");
        }
        if (part.find("--") != std::string_view::npos || part.find("/*") != std::string_view::npos ||
            part.find("*/") != std::string_view::npos)
            refuseName(name, "it contains a comment mark");
        if (!result.empty()) result += '.';
        result += "[" + std::string(part) + "]";
        if (dot == std::string_view::npos) return result;
        start = dot + 1;
    }
}

}  // namespace vamrules
