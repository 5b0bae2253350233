// Table names as hosts and the business code write them, checked before they enter SQL text.
// Accepted: a plain identifier (letters, digits, "_", and non-ASCII letters such as Chinese; not
// starting with a digit), optionally prefixed by "#" or "##" for temporary tables, optionally in
// [brackets], optionally after the owner "dbo." / "[dbo].". Anything else (blanks, quotes,
// semicolons, comment marks, other owners) is not a table name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vamrules::sqlite {

// The bare name ("##Z12", "Goods") when text is one table name as above; nullopt otherwise.
std::optional<std::string> bareTableName(std::string_view text);

// The bare name when what a host opens (a statement or a table) is one table name as above, blanks
// and line breaks around it aside; nullopt for a statement.
std::optional<std::string> openedTableName(std::string_view source);

// The name between double quotes for SQLite's SQL text, inner quotes doubled.
std::string quoteIdentifier(std::string_view name);

}  // namespace vamrules::sqlite
