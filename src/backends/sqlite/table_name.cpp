// Checking and quoting table names; see table_name.hpp.
#include "backends/sqlite/table_name.hpp"

namespace vamrules::sqlite {
namespace {

constexpr std::size_t kMaxNameLength = 128;  // the server's limit for identifiers

bool isNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

bool isIdentifier(std::string_view name) {
    std::size_t hashes = 0;
    while (hashes < name.size() && hashes < 2 && name[hashes] == '#') ++hashes;
    const std::string_view body = name.substr(hashes);
    if (body.empty() || name.size() > kMaxNameLength) return false;
    if (body.front() >= '0' && body.front() <= '9') return false;
    for (const char c : body) {
        if (!isNameByte(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// "[x]" gives "x"; an unbracketed part is returned as it is.
std::string_view unbracket(std::string_view part) {
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') return part.substr(1, part.size() - 2);
    return part;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> bareTableName(std::string_view text) {
    std::string_view name = text;
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
        if (!equalsNoCase(unbracket(text.substr(0, dot)), "dbo")) return std::nullopt;
        name = text.substr(dot + 1);
    }
    name = unbracket(name);
    if (!isIdentifier(name)) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> openedTableName(std::string_view source) {
    const auto first = source.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    return bareTableName(source.substr(first, source.find_last_not_of(" \t\r\n") - first + 1));
}

std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace vamrules::sqlite
