#include "commands.hpp"

namespace vamrules::cli {
void addDbCommand(CLI::App& app, int& /*exitCode*/) { app.add_subcommand("db", "Create and look after the reference database"); }
}  // namespace vamrules::cli
