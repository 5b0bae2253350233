// The rules for putting host values into SQL text. Text values go between single quotes with each
// quote doubled. Table and column names a host gives are checked before they enter the text: a
// name carrying quotes, brackets, semicolons, comment marks or blanks inside it is refused. WHERE
// fragments a host passes are SQL by design and go in as they are.
#pragma once

#include <string>
#include <string_view>

namespace vamrules::frame {

// "'" + value with every "'" doubled + "'".
std::string Quoted(std::string_view value);
// The value with every "'" doubled, for text that the caller puts between quotes itself.
std::string EscapeQuotes(std::string_view value);
// The value as a LIKE pattern that matches only itself, quotes doubled: %, _ and [ each written as a
// one-character set ("[%]"), for text the caller puts between quotes before its own wildcard.
std::string EscapeLikeWildcards(std::string_view value);

// The name unchanged (surrounding blanks removed), or Error(kInvalidArgument) naming it (its first
// characters, control characters written as \xNN) and what is wrong: each dot-separated part must be
// an identifier of letters, digits and "_" (not starting with a digit), at most 128 characters. A name may carry a schema ("dbo.Goods") and the "#"/"##" scratch prefix; `what` says
// which parameter it came from ("sDataTable").
std::string CheckedName(std::string_view name, std::string_view what = "name");
// A comma-separated list of names, each checked; blanks around the commas are allowed.
std::string CheckedNameList(std::string_view names, std::string_view what = "column list");

}  // namespace vamrules::frame
