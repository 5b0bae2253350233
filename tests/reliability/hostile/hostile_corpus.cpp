// Reading corpus.json; see hostile_corpus.hpp.
#include "hostile_corpus.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vamrules::testing {
namespace {

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t at = 0; at < hex.size();) {
        if (hex[at] == ' ') {
            ++at;
            continue;
        }
        bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
        at += 2;
    }
    return bytes;
}

std::string labelOf(const std::string& text) {
    std::string label;
    for (std::size_t i = 0; i < text.size() && i < 32; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            label += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0x0F];
        } else {
            label += text[i];
        }
    }
    if (text.size() > 32) label += "...(" + std::to_string(text.size()) + " bytes)";
    return "\"" + label + "\"";
}

bool isUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                            : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                             : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        if (lead == 0xE0 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return false;  // overlong
        if (lead == 0xED && static_cast<unsigned char>(text[at + 1]) >= 0xA0) return false;  // surrogate
        if (lead == 0xF0 && static_cast<unsigned char>(text[at + 1]) < 0x90) return false;  // overlong
        at += length;
    }
    return true;
}

std::vector<HostileValue> load() {
    const char* source = std::getenv("VAMRULES_SOURCE_DIR");
    const std::string path = std::string(source ? source : ".") + "/tests/reliability/hostile/corpus.json";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the hostile corpus " + path + " (set VAMRULES_SOURCE_DIR)");
    std::vector<HostileValue> corpus;
    for (const nlohmann::json& entry : nlohmann::json::parse(in)) {
        HostileValue value;
        if (entry.is_string()) {
            value.text = entry.get<std::string>();
        } else if (entry.contains("hex")) {
            value.text = fromHex(entry["hex"].get<std::string>());
        } else if (entry.contains("repeat")) {
            for (int i = 0; i < entry["times"].get<int>(); ++i) value.text += entry["repeat"].get<std::string>();
        } else {
            value.text = entry["text"].get<std::string>();
            value.plainName = entry.value("name", false);
        }
        value.label = labelOf(value.text);
        corpus.push_back(std::move(value));
    }
    return corpus;
}

}  // namespace

const std::vector<HostileValue>& HostileCorpus() {
    static const std::vector<HostileValue> corpus = load();
    return corpus;
}

bool IsUnstorable(const std::string& text) { return text.find('\0') != std::string::npos || !isUtf8(text); }

std::string TrimmedBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace vamrules::testing
