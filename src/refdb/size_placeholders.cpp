// Placeholder expansion for the reference database's scripts; see size_placeholders.hpp.
#include "refdb/size_placeholders.hpp"

#include <vector>

#include "vamrules/error.hpp"

namespace vamrules::refdb {
namespace {

constexpr std::string_view kForEach = "FOR_EACH_SIZE";
constexpr std::string_view kEndForEach = "{END_FOR_EACH_SIZE}";

Error templateError(std::string message) {
    return Error(errc::kInvalidArgument, std::move(message), "expandSizePlaceholders");
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "S1 <piece>, S2 <piece>, ..." with the separator between the slots.
std::string eachSlot(int sizeCount, std::string_view separator, auto&& slotText) {
    std::string out;
    for (int i = 1; i <= sizeCount; ++i) {
        if (i > 1) out += separator;
        out += slotText(std::to_string(i));
    }
    return out;
}

// Splits "a, 'x,y', NULL" at the commas that stand outside quoted text.
std::vector<std::string_view> splitValues(std::string_view text) {
    std::vector<std::string_view> values;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\'') quoted = !quoted;
        if (i == text.size() || (text[i] == ',' && !quoted)) {
            values.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return values;
}

std::string sizeValues(std::string_view arguments, int sizeCount) {
    const auto given = splitValues(arguments);
    std::string out;
    for (int i = 0; i < sizeCount; ++i) {
        if (i > 0) out += ", ";
        out += i < static_cast<int>(given.size()) ? std::string(given[i]) : std::string("NULL");
    }
    return out;
}

std::string expandOne(std::string_view name, std::string_view arguments, int sizeCount) {
    if (name == "SIZE_COLUMNS") {
        if (arguments.empty()) throw templateError("{SIZE_COLUMNS} needs a column type");
        return eachSlot(sizeCount, ", ", [&](const std::string& i) { return "S" + i + " " + std::string(arguments); });
    }
    if (name == "SIZE_LIST") return eachSlot(sizeCount, ", ", [](const std::string& i) { return "S" + i; });
    if (name == "SIZE_VALUES") return sizeValues(arguments, sizeCount);
    if (name == "SIZE_SUM") return eachSlot(sizeCount, "+", [](const std::string& i) { return "ISNULL(S" + i + ",0)"; });
    if (name == "SIZE_COUNT") return std::to_string(sizeCount);
    throw templateError("Unknown placeholder {" + std::string(name) + "}");
}

std::string replaceSlotNumber(std::string_view body, int slot) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t found; (found = body.find("{N}", pos)) != std::string_view::npos; pos = found + 3) {
        out.append(body.substr(pos, found - pos)).append(std::to_string(slot));
    }
    return out.append(body.substr(pos));
}

}  // namespace

std::string expandSizePlaceholders(std::string_view script, int sizeCount) {
    std::string out;
    std::size_t pos = 0;
    while (pos < script.size()) {
        const auto open = script.find('{', pos);
        if (open == std::string_view::npos || open + 1 >= script.size()) break;
        if (script[open + 1] < 'A' || script[open + 1] > 'Z') {
            out.append(script.substr(pos, open + 1 - pos));
            pos = open + 1;
            continue;
        }
        const auto close = script.find('}', open);
        if (close == std::string_view::npos) throw templateError("Unclosed placeholder at: " + std::string(script.substr(open, 30)));
        out.append(script.substr(pos, open - pos));
        const std::string_view inner = script.substr(open + 1, close - open - 1);
        const auto blank = inner.find(' ');
        const std::string_view name = inner.substr(0, blank);
        const std::string_view arguments = blank == std::string_view::npos ? std::string_view() : trim(inner.substr(blank + 1));
        pos = close + 1;
        if (name != kForEach) {
            out += expandOne(name, arguments, sizeCount);
            continue;
        }
        const auto end = script.find(kEndForEach, pos);
        if (end == std::string_view::npos) throw templateError("{FOR_EACH_SIZE} without {END_FOR_EACH_SIZE}");
        const std::string_view body = trim(script.substr(pos, end - pos));
        const std::string joiner = "\n" + std::string(arguments) + "\n";
        out += eachSlot(sizeCount, joiner, [&](const std::string& i) {
            return expandSizePlaceholders(replaceSlotNumber(body, std::stoi(i)), sizeCount);
        });
        pos = end + kEndForEach.size();
    }
    out.append(script.substr(std::min(pos, script.size())));
    return out;
}

}  // namespace vamrules::refdb
