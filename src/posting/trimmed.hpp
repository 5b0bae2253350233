// Host texts with the blanks around them removed, as the posting members take bill IDs, key names
// and goods numbers (VB's Trim: spaces only).
#pragma once

#include <string>
#include <string_view>

namespace vamrules::posting {

inline std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace vamrules::posting
