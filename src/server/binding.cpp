// Conversions of argument values to parameter types. A value that does not convert is a CallError
// naming the parameter: the member is never entered with it.
#include "server/binding.hpp"

namespace vamrules::server::binding {

void wrongType(const ParamSpec& param, std::string_view expected, std::string_view detail) {
    // E.g. "Argument Count must be a number (invalid use of Null)"; the bracketed detail is left
    // out when it is empty.
    std::string text = "Argument " + param.name + " must be " + std::string(expected);
    if (!detail.empty()) text += " (" + std::string(detail) + ")";
    throw CallError(text);
}

const Variant& scalar(const Value& value, const ParamSpec& param) {
    // Only the Variant alternative passes; the returned reference points into `value`, so it lives
    // as long as that Value.
    const Variant* variant = std::get_if<Variant>(&value);
    if (!variant) wrongType(param, "a single value, not an array, record set or connection");
    return *variant;
}

bool comBoolean(const Variant& value, const ParamSpec& param) {
    // Null is refused before conversion, and a conversion Error is turned into a CallError
    // carrying its description.
    if (value.isNull()) wrongType(param, "True or False", "it is Null");
    try {
        return value.toBool();
    } catch (const Error& error) {
        wrongType(param, "True or False (-1 or 0)", error.description());
    }
}

std::string text(const Variant& value, const ParamSpec& param) {
    if (value.isNull()) wrongType(param, "text", "invalid use of Null");
    return value.toText();
}

std::int64_t integer(const Variant& value, const ParamSpec& param, std::int64_t least, std::int64_t greatest) {
    if (value.isNull()) wrongType(param, "a number", "invalid use of Null");
    std::int64_t number = 0;
    try {
        number = value.toInt64();
    } catch (const Error& error) {
        wrongType(param, "a whole number", error.description());
    }
    // The range is checked after conversion, so 70000 for a 16-bit parameter fails with "a whole
    // number from -32768 to 32767 (overflow: 70000)".
    if (number < least || number > greatest) {
        wrongType(param, "a whole number from " + std::to_string(least) + " to " + std::to_string(greatest),
                  "overflow: " + std::to_string(number));
    }
    return number;
}

double real(const Variant& value, const ParamSpec& param) {
    // Unlike integer, no range is checked here; float parameters narrow the double afterwards.
    if (value.isNull()) wrongType(param, "a number", "invalid use of Null");
    try {
        return value.toDouble();
    } catch (const Error& error) {
        wrongType(param, "a number", error.description());
    }
}

}  // namespace vamrules::server::binding
