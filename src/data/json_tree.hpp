// A parsed JSON text that keeps every number's own digits. nlohmann/json reads the text (through its
// SAX interface); the tree keeps "0.10" as written so exact numerics keep their scale, which a
// double would lose.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vamrules::detail {

struct JsonNode {
    // Declared here and defaulted in the .cpp: a constructor defaulted inside the class makes clang
    // instantiate std::pair<std::string, JsonNode> while JsonNode is still incomplete.
    JsonNode();

    enum class Kind { Null, Boolean, Integer, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    std::string text;  // the digits of Integer and Number as written; the value of String
    std::vector<JsonNode> items;                            // Array
    std::vector<std::pair<std::string, JsonNode>> members;  // Object, in order

    const JsonNode* member(std::string_view name) const;  // nullptr when absent
    static const char* kindName(Kind kind);                // "a number", "an array", ...
};

// Throws Error(kInvalidArgument) saying where the text stops being JSON.
JsonNode parseJson(std::string_view text);

}  // namespace vamrules::detail
