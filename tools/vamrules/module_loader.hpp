// Finding and opening the modules the command opens only when a user asks for what they hold: the Qt
// presenter (vamrules-qt.so) and the server engines (vamrules-postgres.so, vamrules-odbc.so). A module
// is looked for beside the program (the build tree), then in the installed layout's folder
// (lib/<triplet>/vamrules beside bin/). It is opened once and never closed: what it makes (windows,
// connections) runs its code until the process ends.
#pragma once

#include <filesystem>
#include <string>

namespace vamrules::cli {

struct LoadedModule {
    std::filesystem::path file;
    void* entry = nullptr;
};

// Opens `file` and finds its entry point. Throws std::runtime_error naming the file when it is
// missing, cannot be loaded (a library it needs is missing: the loader's message names it) or has no
// such entry point; `what` names the module in that text and `neededBy` says who needs it.
LoadedModule LoadModule(const std::string& file, const char* entry, const std::string& what, const std::string& neededBy);

}  // namespace vamrules::cli
