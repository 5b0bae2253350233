#include "commands.hpp"

namespace vamrules::cli {
void addSqlCommand(CLI::App& app, int& /*exitCode*/) { app.add_subcommand("sql", "Run T-SQL through the adapter and print JSON"); }
}  // namespace vamrules::cli
