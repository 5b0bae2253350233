// Comparing names and words without regard to case, as COM and ADO compare field names, parameter
// names and keywords. Only ASCII letters have case here; other bytes (UTF-8 Chinese) compare as they are.
#pragma once

#include <cctype>
#include <string_view>

namespace vamrules::detail {

inline bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace vamrules::detail
