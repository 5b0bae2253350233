// The JSON pieces shared by the call and script reports; see report_json.hpp.
#include "server/report_json.hpp"

#include "vamrules/json.hpp"

namespace vamrules::server {

std::string JsonString(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ErrorJson(const Error& error) {
    return "{\"number\":" + std::to_string(error.number()) + ",\"description\":" + JsonString(error.description()) +
           ",\"source\":" + JsonString(error.source()) + "}";
}

std::string RowJson(const Recordset& recordset) {
    if (!recordset.isOpen() || recordset.bof() || recordset.eof()) return "null";
    std::string row = "{";
    for (std::size_t i = 0; i < recordset.fieldCount(); ++i) {
        const Field field = recordset.field(i);
        row += std::string(i ? "," : "") + JsonString(field.name()) + ":" + variantToJson(field.value());
    }
    return row + "}";
}

std::string EventJson(std::string_view event, const std::vector<Recordset*>& rows) {
    return "{\"name\":" + JsonString(event) + ",\"row\":" + (rows.empty() ? std::string("null") : RowJson(*rows.back())) +
           "}";
}

std::string ValueJson(const Value& value) {
    if (const auto* variant = std::get_if<Variant>(&value)) return variantToJson(*variant);
    if (const auto* array = std::get_if<VariantArray>(&value)) {
        std::string text = "[";
        for (std::size_t i = 0; i < array->size(); ++i) text += (i ? "," : "") + variantToJson((*array)[i]);
        return text + "]";
    }
    if (const auto* recordset = std::get_if<Recordset>(&value)) return recordsetToJson(*recordset);
    return "null";
}

Value ArgumentFromJson(std::string_view name, const nlohmann::json& value) {
    try {
        if (!value.is_array()) return variantFromJson(value.dump());
        VariantArray array;
        for (const auto& element : value) array.push_back(variantFromJson(element.dump()));
        return array;
    } catch (const Error& error) {
        throw CallError("Argument " + std::string(name) + ": " + error.description());
    }
}

}  // namespace vamrules::server
