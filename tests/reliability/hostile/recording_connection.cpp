// See recording_connection.hpp.
#include "recording_connection.hpp"

#include <algorithm>

namespace vamrules::testing {

std::vector<Recordset> RecordingConnection::execute(std::string_view tsql) {
    sent_.emplace_back(tsql);
    return underlying().execute(tsql);
}

Recordset RecordingConnection::openRecordset(std::string_view source, CursorType cursor, LockType lock) {
    sent_.emplace_back(source);
    return underlying().openRecordset(source, cursor, lock);
}

std::vector<Recordset> RecordingConnection::callProcedure(std::string_view name, Parameters& parameters) {
    sent_.emplace_back(name);
    for (const auto& [key, value] : parameters.entries())
        if (value.type() == VariantType::Text) procedureValues_.push_back(value.toText());
    return underlying().callProcedure(name, parameters);
}

bool RecordingConnection::reachedAsLiteral(const std::string& value) const {
    std::string literal = "'";
    for (const char c : value) literal += c == '\'' ? std::string("''") : std::string(1, c);
    return std::any_of(sent_.begin(), sent_.end(), [&](const std::string& text) { return text.find(literal) != std::string::npos; }) ||
           std::find(procedureValues_.begin(), procedureValues_.end(), value) != procedureValues_.end();
}

}  // namespace vamrules::testing
