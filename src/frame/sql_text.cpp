// Quoting and name checks. A name the host gives is accepted only when every part of it (parts are
// joined by ".") is an identifier: an optional "#"/"##" scratch prefix, then a letter or "_", then
// letters, digits and "_", at most 128 characters. Letters are ASCII letters and the letters of the
// Latin, Greek, Cyrillic, kana, Hangul and CJK blocks; everything else is refused, because outside
// brackets any other character can end a name and start SQL: quotes, brackets, ";", comment marks,
// blanks, but also "(", "=", "," or "%" ("(1)=(1)OR(Purchase_ID)" reads as a condition), and the
// look-alikes of quotes and semicolons that a code-page conversion may turn into the real ones.
#include "frame/sql_text.hpp"

#include <cstdint>
#include <optional>

#include "vamrules/error.hpp"

namespace vamrules::frame {
namespace {

constexpr std::size_t kMaxNameLength = 128;  // the server's limit for identifiers
constexpr std::size_t kShownLength = 40;     // characters of a refused name repeated in the message

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The code point starting at text[at] and its length in bytes; nullopt for bytes that are not UTF-8.
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) return std::pair{char32_t{lead}, std::size_t{1}};
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return std::nullopt;
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return std::pair{code, length};
}

bool isLetter(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kLetters[] = {
        {'A', 'Z'},       {'a', 'z'},       {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x024F},
        {0x0391, 0x03C9}, {0x0400, 0x04FF}, {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    };
    for (const Range& range : kLetters)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

// Why one dot-separated part is no identifier, or empty when it is one.
std::string partFault(std::string_view part) {
    std::size_t at = 0;
    while (at < part.size() && at < 2 && part[at] == '#') ++at;
    if (at == part.size()) return part.empty() ? "it has an empty part" : "it has no name after its # prefix";
    std::size_t characters = 0;
    for (bool first = true; at < part.size(); first = false) {
        const auto decoded = decodeUtf8(part, at);
        if (!decoded) return "it is not valid UTF-8 text";
        const auto [c, length] = *decoded;
        const bool allowed = isLetter(c) || c == '_' || (!first && c >= '0' && c <= '9');
        if (!allowed) {
            if (first && c >= '0' && c <= '9') return "it starts with a digit";
            if (c < 0x80) return std::string("it contains the character '") + static_cast<char>(c) + "'";
            return "it contains a character that is neither a letter, a digit nor '_'";
        }
        at += length;
        if (++characters > kMaxNameLength) return "it is longer than 128 characters";
    }
    return {};
}

// Empty when the name is acceptable, else why not. The marks that most often carry an attack are
// named as such; any other character outside an identifier gets the general reason.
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
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        const std::string fault = partFault(name.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (!fault.empty() || dot == std::string_view::npos) return fault;
        start = dot + 1;
    }
}

// The refused name as the message repeats it: its first characters, control characters and bytes
// that are not UTF-8 written as \xNN, so a message never carries them or runs on for pages.
std::string shown(std::string_view name) {
    std::string text;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++characters) {
        if (characters == kShownLength) return text + "...";
        const auto decoded = decodeUtf8(name, at);
        const auto byte = static_cast<unsigned char>(name[at]);
        if (!decoded || byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            text += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0x0F];
            ++at;
            continue;
        }
        text += name.substr(at, decoded->second);
        at += decoded->second;
    }
    return text;
}

[[noreturn]] void refuse(std::string_view name, std::string_view what, const std::string& fault) {
    throw Error(errc::kInvalidArgument,
                "Invalid " + std::string(what) + " \"" + shown(name) + "\": " + fault +
                    " (table and column names are letters, digits and '_', and may not contain quotes, brackets, "
                    "semicolons, comment marks or blanks)",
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

std::string EscapeLikeWildcards(std::string_view value) {
    std::string pattern;
    pattern.reserve(value.size() + 2);
    for (const char c : EscapeQuotes(value)) {
        if (c == '%' || c == '_' || c == '[') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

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
