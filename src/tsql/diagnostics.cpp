// Wording of the adapter's errors; see diagnostics.hpp.
#include "tsql/diagnostics.hpp"

#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {
std::string where(const Position& position) {
    return "at line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}
}  // namespace

// Always throws and never returns, as the header's noreturn declaration promises.
void syntaxError(std::string_view near, const Position& position) {
    throw Error(errc::kSyntax, "Incorrect syntax near '" + std::string(near) + "' " + where(position) + ".",
                std::string(kSource));
}

// Uses the same code errc::kSyntax and source kSource as syntaxError, so only the wording tells
// the two failures apart.
void unsupported(std::string_view construct, const Position& position, std::string_view engine) {
    throw Error(errc::kSyntax,
                "The construct '" + std::string(construct) + "' " + where(position) + " cannot be run on " +
                    std::string(engine) + ".",
                std::string(kSource));
}

}  // namespace vamrules::tsql
