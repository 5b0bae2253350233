// The validation members' ways of asking the database; see lookups.hpp.
#include "validate/lookups.hpp"

#include "frame/sql_text.hpp"
#include "frame/statements.hpp"

namespace vamrules::validate {

bool QueryHasRows(const std::string& sql) { return !frame::Query(sql).eof(); }

bool StaticCountAboveZero(const std::string& sql) {
    return frame::Open(sql, CursorType::Static, LockType::ReadOnly).recordCount() > 0;
}

std::string SqlText(std::string_view value) { return frame::EscapeQuotes(value); }

std::string SqlCode(const Variant& code) { return frame::EscapeQuotes(code.toText()); }

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string TrimmedText(const Variant& value) { return TrimBlanks(value.toText()); }

}  // namespace vamrules::validate
