// Quoting and name checks. The refused characters are those that could end a name and start other
// SQL: quotes of any kind, brackets, ";", comment marks and blanks or control characters inside.
#include "frame/sql_text.hpp"

#include "vamrules/error.hpp"

namespace vamrules::frame {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Empty when the name is acceptable, else why not.
std::string faultOf(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.find("--") != std::string_view::npos || name.find("/*") != std::string_view::npos ||
        name.find("*/") != std::string_view::npos)
        return "it contains a comment mark";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '"' || c == '`') return "it contains a quote";
        if (c == '[' || c == ']') return "it contains a bracket";
        if (c == ';') return "it contains a semicolon";
        if (c == ' ' || byte < 0x20 || byte == 0x7F) return "it contains a blank or control character";
    }
    return {};
}

[[noreturn]] void refuse(std::string_view name, std::string_view what, const std::string& fault) {
    throw Error(errc::kInvalidArgument,
                "Invalid " + std::string(what) + " \"" + std::string(name) + "\": " + fault +
                    " (table and column names may not contain quotes, brackets, semicolons, comment marks or blanks)",
                "vamrules");
}

}  // namespace

std::string EscapeQuotes(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size() + 2);
    for (const char c : value) {
        escaped += c;
        if (c == '\'') escaped += '\'';
    }
    return escaped;
}

std::string Quoted(std::string_view value) { return "'" + EscapeQuotes(value) + "'"; }

std::string CheckedName(std::string_view name, std::string_view what) {
    const std::string_view candidate = trimmed(name);
    if (const std::string fault = faultOf(candidate); !fault.empty()) refuse(name, what, fault);
    return std::string(candidate);
}

std::string CheckedNameList(std::string_view names, std::string_view what) {
    std::string checked;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = names.find(',', start);
        const std::string_view piece = names.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const std::string_view name = trimmed(piece);
        if (const std::string fault = faultOf(name); !fault.empty()) refuse(names, what, fault);
        if (!checked.empty()) checked += ',';
        checked += name;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return checked;
}

}  // namespace vamrules::frame
