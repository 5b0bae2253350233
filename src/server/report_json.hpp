// JSON pieces of the reports that the command-line host prints for a member call and for a script:
// errors, event rows, argument values. Assembled as text because values keep their exact digits
// (0.10 stays 0.10), which a JSON library's numbers would not.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/registry.hpp"

namespace vamrules::server {

std::string JsonString(std::string_view text);
// {"number": N, "description": "...", "source": "..."}
std::string ErrorJson(const Error& error);
// The current row as {"Field": value, ...}; null at BOF or EOF or on a closed record set.
std::string RowJson(const Recordset& recordset);
// {"name": "BeforeSaveGoods", "row": {...}}: the row is the last record set the event passes.
std::string EventJson(std::string_view event, const std::vector<Recordset*>& rows);
// A value, an array of values or a record set.
std::string ValueJson(const Value& value);
// A JSON argument: a scalar becomes a Variant, an array a VariantArray of scalars. CallError naming
// the argument for anything else.
Value ArgumentFromJson(std::string_view name, const nlohmann::json& value);

}  // namespace vamrules::server
