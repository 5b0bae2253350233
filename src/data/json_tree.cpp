// Building a JsonNode tree from nlohmann/json's SAX events.
#include "data/json_tree.hpp"

#include <nlohmann/json.hpp>

#include "vamrules/error.hpp"

namespace vamrules::detail {
namespace {

// A SAX handler that builds a JsonNode tree. open_ points at the containers not yet closed,
// innermost last, and each finished value is placed into the innermost one.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonNode root;
    std::string error;

    bool null() override { return add(JsonNode{}); }
    bool boolean(bool value) override {
        JsonNode node;
        node.kind = JsonNode::Kind::Boolean;
        node.flag = value;
        return add(std::move(node));
    }
    // Integers are kept as decimal text, not as a number type.
    bool number_integer(number_integer_t value) override { return addNumber(JsonNode::Kind::Integer, std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return addNumber(JsonNode::Kind::Integer, std::to_string(value)); }
    // The number's text as written in the input is kept, not the parsed double.
    bool number_float(number_float_t, const string_t& text) override { return addNumber(JsonNode::Kind::Number, text); }
    bool string(string_t& value) override {
        JsonNode node;
        node.kind = JsonNode::Kind::String;
        node.text = std::move(value);
        return add(std::move(node));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(JsonNode::Kind::Object); }
    // The key waits here until add places the next value under it.
    bool key(string_t& name) override {
        pendingKey_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonNode::Kind::Array); }
    bool end_array() override { return close(); }
    // Returning false ends parsing, so sax_parse returns false and error carries the message.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        error = "not valid JSON at byte " + std::to_string(position) + " (" + e.what() + ")";
        return false;
    }

private:
    bool addNumber(JsonNode::Kind kind, std::string text) {
        JsonNode node;
        node.kind = kind;
        node.text = std::move(text);
        return add(std::move(node));
    }
    // Places a finished node in its container, or makes it the root.
    bool add(JsonNode node) {
        // With no container open, the value becomes the root.
        if (open_.empty()) {
            root = std::move(node);
        } else if (open_.back()->kind == JsonNode::Kind::Array) {
            open_.back()->items.push_back(std::move(node));
        } else {
            open_.back()->members.emplace_back(std::move(pendingKey_), std::move(node));
        }
        return true;
    }
    bool open(JsonNode::Kind kind) {
        JsonNode node;
        node.kind = kind;
        add(std::move(node));
        // add has just placed the new container at the back of its parent, or as the root, and
        // this pointer finds it there.
        JsonNode* placed = open_.empty() ? &root
                           : open_.back()->kind == JsonNode::Kind::Array ? &open_.back()->items.back()
                                                                          : &open_.back()->members.back().second;
        open_.push_back(placed);  // containers only grow at the back, and an open one is always the last
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<JsonNode*> open_;
    std::string pendingKey_;
};

}  // namespace

JsonNode::JsonNode() = default;

// Members are searched in order, so with a duplicate key the first one wins.
const JsonNode* JsonNode::member(std::string_view name) const {
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}

const char* JsonNode::kindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return "a Boolean";
        // Integer and Number share one name.
        case Kind::Integer:
        case Kind::Number: return "a number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "a value";
}

JsonNode parseJson(std::string_view text) {
    TreeBuilder builder;
    // A parse failure throws with the handler's message. On success the root is moved out.
    if (!nlohmann::json::sax_parse(text, &builder)) throw Error(errc::kInvalidArgument, "The text is " + builder.error, "JSON");
    return std::move(builder.root);
}

}  // namespace vamrules::detail
