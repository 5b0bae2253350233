// Batch splitting of T-SQL scripts at GO lines; see script_batches.hpp.
#include "refdb/script_batches.hpp"

namespace vamrules::refdb {
namespace {

std::string_view trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

bool isGo(std::string_view line) {
    const auto text = trimmed(line);
    return text.size() == 2 && (text[0] == 'G' || text[0] == 'g') && (text[1] == 'O' || text[1] == 'o');
}

bool holdsStatements(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const auto line = trimmed(text.substr(pos, end - pos));
        if (!line.empty() && !line.starts_with("--")) return true;
        pos = end + 1;
    }
    return false;
}

}  // namespace

std::vector<ScriptBatch> splitBatches(std::string_view script) {
    std::vector<ScriptBatch> batches;
    std::size_t batchStart = 0;
    int batchLine = 1;
    int line = 1;
    const auto finish = [&](std::size_t end) {
        const auto text = script.substr(batchStart, end - batchStart);
        if (holdsStatements(text)) batches.push_back({text, batchLine});
    };
    for (std::size_t pos = 0; pos < script.size(); ++line) {
        auto end = script.find('\n', pos);
        if (end == std::string_view::npos) end = script.size();
        if (isGo(script.substr(pos, end - pos))) {
            finish(pos);
            batchStart = std::min(end + 1, script.size());
            batchLine = line + 1;
        }
        pos = end + 1;
    }
    finish(script.size());
    return batches;
}

}  // namespace vamrules::refdb
