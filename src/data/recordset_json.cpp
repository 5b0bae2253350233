// The JSON form of values and record sets (see include/vamrules/json.hpp), and Recordset::save and
// load, which use it. The text is written here by hand so that numbers keep their own digits;
// strings are escaped by nlohmann/json; reading goes through the digit-keeping JsonNode tree.
#include "vamrules/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "data/json_tree.hpp"
#include "data/recordset_impl.hpp"
#include "vamrules/error.hpp"

namespace vamrules {
namespace {

using detail::JsonNode;
using Kind = JsonNode::Kind;

constexpr const char* kSource = "Recordset JSON";

[[noreturn]] void notTheFormat(const std::string& fault) {
    throw Error(errc::kInvalidArgument, "Not a record set in JSON: " + fault, kSource);
}

std::string jsonString(const std::string& text) {
    // Bytes that are not UTF-8 become U+FFFD rather than making the whole output unreadable.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class Float>
std::string shortestNumber(Float value) {
    if (!std::isfinite(value)) return "null";  // JSON has no infinity
    if (value == 0) return "0";  // "-0" would read back as the integer 0: the same number, written so
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return std::string(buffer, end);
}

bool isExactNumeric(DataType type) { return type == DataType::Numeric || type == DataType::Decimal; }

bool isKnownType(std::int64_t code) {
    static constexpr int kCodes[] = {0, 2, 3, 4, 5, 6, 7, 11, 12, 14, 16, 20, 72, 129, 130, 131, 133, 134, 135, 200, 201, 202, 203};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

std::int64_t integerOf(const JsonNode& node, const std::string& what) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(node.text.data(), node.text.data() + node.text.size(), value);
    if (node.kind != Kind::Integer || error != std::errc() || end != node.text.data() + node.text.size())
        notTheFormat(what + " must be an integer");
    return value;
}

// A number as the field wants it read: exact numerics from their digits, never through a double.
Variant numberFor(const JsonNode& node, DataType type, const std::string& where) {
    if (isExactNumeric(type) || type == DataType::Currency) {
        auto exact = Decimal::parse(node.text);
        if (!exact) notTheFormat(where + ": " + node.text + " has more than 38 digits");
        return *exact;
    }
    double floating = 0;
    std::from_chars(node.text.data(), node.text.data() + node.text.size(), floating);
    if (node.kind == Kind::Number) return Variant(floating);
    std::int64_t integer = 0;
    const auto [end, error] = std::from_chars(node.text.data(), node.text.data() + node.text.size(), integer);
    if (error != std::errc()) return Variant(floating);  // beyond 64 bits
    if (integer >= INT32_MIN && integer <= INT32_MAX) return Variant(static_cast<std::int32_t>(integer));
    return Variant(integer);
}

Variant plainValue(const JsonNode& node, DataType type, const std::string& where) {
    switch (node.kind) {
        case Kind::Null: return Variant::null();
        case Kind::Boolean: return Variant(node.flag);
        case Kind::Integer:
        case Kind::Number: return numberFor(node, type, where);
        case Kind::String: return Variant(node.text);
        case Kind::Object: {
            const JsonNode* empty = node.member("empty");
            if (node.members.size() == 1 && empty && empty->kind == Kind::Boolean && empty->flag) return Variant();
            break;
        }
        case Kind::Array: break;
    }
    notTheFormat(where + ": " + JsonNode::kindName(node.kind) + " is not a value");
}

// The value in the field's type, as a field write would store it; Empty stays Empty.
Variant valueFor(const JsonNode& node, const FieldDefinition* field, const std::string& where) {
    Variant value = plainValue(node, field ? field->type : DataType::Variant, where);
    if (!field || value.isEmpty()) return value;
    try {
        return convertedForField(value, *field);
    } catch (const Error& e) {
        notTheFormat(where + ": " + e.description());
    }
}

const JsonNode& required(const JsonNode& object, const char* name, Kind kind, const std::string& where) {
    const JsonNode* node = object.member(name);
    if (!node) notTheFormat(where + " has no \"" + name + "\"");
    if (node->kind != kind && !(kind == Kind::Number && node->kind == Kind::Integer))
        notTheFormat(where + ": \"" + name + "\" must be " + JsonNode::kindName(kind));
    return *node;
}

FieldDefinition fieldFrom(const JsonNode& node, std::size_t index) {
    const std::string where = "field " + std::to_string(index);
    if (node.kind != Kind::Object) notTheFormat(where + " must be an object");
    FieldDefinition field;
    field.name = required(node, "name", Kind::String, where).text;
    if (field.name.empty()) notTheFormat(where + " has an empty name");
    const std::int64_t type = integerOf(required(node, "type", Kind::Integer, where), where + " type");
    if (!isKnownType(type)) notTheFormat(where + " (" + field.name + ") has the unknown type code " + std::to_string(type));
    field.type = static_cast<DataType>(type);
    if (const JsonNode* size = node.member("size")) field.definedSize = static_cast<int>(integerOf(*size, where + " size"));
    if (const JsonNode* table = node.member("table"); table && table->kind == Kind::String) field.baseTable = table->text;
    if (const JsonNode* precision = node.member("precision")) field.precision = static_cast<int>(integerOf(*precision, where + " precision"));
    if (const JsonNode* scale = node.member("scale")) field.scale = static_cast<int>(integerOf(*scale, where + " scale"));
    if (const JsonNode* key = node.member("key"); key && key->kind == Kind::Boolean) field.key = key->flag;
    return field;
}

}  // namespace

std::string variantToJson(const Variant& value) {
    switch (value.type()) {
        case VariantType::Empty: return R"({"empty":true})";
        case VariantType::Null: return "null";
        case VariantType::Boolean: return value.toBool() ? "true" : "false";
        case VariantType::Int16:
        case VariantType::Int32:
        case VariantType::Int64:
        case VariantType::Decimal:
        case VariantType::Currency: return value.toDecimal().toString();
        case VariantType::Single: return shortestNumber(static_cast<float>(value.toDouble()));
        case VariantType::Double: return shortestNumber(value.toDouble());
        case VariantType::Text:
        case VariantType::DateTime:
        case VariantType::Guid: return jsonString(value.toText());
    }
    return "null";
}

Variant variantFromJson(std::string_view json, const FieldDefinition* field) {
    return valueFor(detail::parseJson(json), field, "the value");
}

std::string recordsetToJson(const Recordset& recordset) {
    if (!recordset.isOpen()) throw Error(errc::kClosed, "Operation is not allowed when the object is closed.", kSource);
    const Recordset::Impl& impl = *recordset.impl_;
    const RowStore& store = *impl.store;

    std::string out = R"({"fields":[)";
    for (std::size_t i = 0; i < store.fields.size(); ++i) {
        const FieldDefinition& field = store.fields[i];
        out += i ? ",{" : "{";
        out += R"("name":)" + jsonString(field.name) + R"(,"type":)" + std::to_string(static_cast<int>(field.type)) +
               R"(,"size":)" + std::to_string(field.definedSize) + R"(,"table":)" + jsonString(field.baseTable);
        if (isExactNumeric(field.type))
            out += R"(,"precision":)" + std::to_string(field.precision) + R"(,"scale":)" + std::to_string(field.scale);
        if (field.key) out += R"(,"key":true)";
        out += "}";
    }
    out += R"(],"rows":[)";
    std::int64_t written = 0, position = -1;
    for (std::size_t r = 0; r < store.rows.size(); ++r) {
        if (impl.where == Recordset::Impl::Where::Row && impl.row == r) position = written;  // a deleted current row: where it was
        const StoredRow& row = store.rows[r];
        if (row.deleted) continue;
        out += written++ ? ",[" : "[";
        for (std::size_t f = 0; f < row.values.size(); ++f) out += (f ? "," : "") + variantToJson(row.values[f]);
        out += "]";
    }
    if (impl.where == Recordset::Impl::Where::Eof) position = written;
    out += R"(],"filter":)" + jsonString(impl.filterText) + R"(,"position":)" + std::to_string(position) + "}";
    return out;
}

Recordset recordsetFromJson(std::string_view json, LockType lock) {
    const JsonNode root = detail::parseJson(json);
    if (root.kind != Kind::Object) notTheFormat("the text is " + std::string(JsonNode::kindName(root.kind)) + ", not an object");

    std::vector<FieldDefinition> fields;
    for (const JsonNode& node : required(root, "fields", Kind::Array, "the record set").items) fields.push_back(fieldFrom(node, fields.size()));

    std::vector<std::vector<Variant>> rows;
    for (const JsonNode& node : required(root, "rows", Kind::Array, "the record set").items) {
        const std::string where = "row " + std::to_string(rows.size());
        if (node.kind != Kind::Array) notTheFormat(where + " must be an array");
        if (node.items.size() != fields.size())
            notTheFormat(where + " has " + std::to_string(node.items.size()) + " values for " + std::to_string(fields.size()) + " fields");
        auto& values = rows.emplace_back();
        for (std::size_t f = 0; f < fields.size(); ++f) values.push_back(valueFor(node.items[f], &fields[f], where + ", field " + fields[f].name));
    }

    const auto count = static_cast<std::int64_t>(rows.size());
    Recordset recordset = Recordset::fromRows(std::move(fields), std::move(rows), CursorType::Static, lock);
    if (const JsonNode* filter = root.member("filter")) {
        if (filter->kind != Kind::String) notTheFormat("\"filter\" must be a string");
        recordset.setFilter(filter->text);
    }
    if (const JsonNode* node = root.member("position")) {
        const std::int64_t position = integerOf(*node, "\"position\"");
        if (position < -1 || position > count)
            notTheFormat("\"position\" " + std::to_string(position) + " is outside -1.." + std::to_string(count));
        Recordset::Impl& impl = *recordset.impl_;
        impl.where = position == -1 ? Recordset::Impl::Where::Bof : position == count ? Recordset::Impl::Where::Eof : Recordset::Impl::Where::Row;
        impl.row = position >= 0 && position < count ? static_cast<std::size_t>(position) : 0;  // a fresh store: index = row
    }
    return recordset;
}

void Recordset::save(const std::filesystem::path& file) const {
    const std::string text = recordsetToJson(*this);
    // Written beside the file and then renamed over it, so a failed save never leaves half a file.
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) throw Error(errc::kInvalidArgument, "Cannot write the record set file " + file.string(), "Recordset.Save");
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    if (error) {
        const std::string reason = error.message();
        std::filesystem::remove(partial, error);
        throw Error(errc::kInvalidArgument, "Cannot write the record set file " + file.string() + ": " + reason, "Recordset.Save");
    }
}

Recordset Recordset::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(errc::kInvalidArgument, "Cannot read the record set file " + file.string() + ": it cannot be opened", "Recordset.Load");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return recordsetFromJson(text.str());
    } catch (const Error& e) {
        throw Error(e.number(), file.string() + ": " + e.description(), "Recordset.Load");
    }
}

}  // namespace vamrules
