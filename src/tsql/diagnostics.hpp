// The adapter's two kinds of failure, both Error(errc::kSyntax, ..., "vamrules.tsql") naming the
// construct and where it stands: text that is not T-SQL the adapter reads, and T-SQL it reads but
// cannot print for the target engine without changing its meaning. Every printer reports the
// second kind through unsupported(), so callers see one error shape whatever the engine.
#pragma once

#include <string>
#include <string_view>

#include "tsql/lexer.hpp"

namespace vamrules::tsql {

inline constexpr std::string_view kSource = "vamrules.tsql";

[[noreturn]] void syntaxError(std::string_view near, const Position& position);
[[noreturn]] void unsupported(std::string_view construct, const Position& position, std::string_view engine);

}  // namespace vamrules::tsql
