// The command's server engines: PostgreSQL and ODBC opened from their modules the first time a URL
// names them (backends/server_engines.hpp), so that a command on SQLite never loads libpq or the ODBC
// driver manager. A missing module, or a missing library it needs, stops the command with the file
// named, as a missing Qt presenter module does.
#include <stdexcept>
#include <string>

#include "backends/server_engines.hpp"
#include "module_loader.hpp"

namespace vamrules {
namespace {

struct EngineModule {
    std::string file;
    engine_module::OpenFunction* open = nullptr;
};

EngineModule LoadEngineModule(ServerEngine engine) {
    for (const engine_module::Module& module : engine_module::kModules) {
        if (module.engine != engine) continue;
        const std::string title = std::string(module.title) + " engine";
        const std::string neededBy = engine == ServerEngine::kPostgres ? "a postgresql:// URL" : "an odbc: URL";
        const cli::LoadedModule loaded = cli::LoadModule(module.file, module.entry, title, neededBy);
        return {loaded.file.string(), reinterpret_cast<engine_module::OpenFunction*>(loaded.entry)};
    }
    throw std::logic_error("no module for this server engine");
}

// Each module is loaded once, by the first connection that needs it (a failed load is tried again).
template <ServerEngine engine>
const EngineModule& LoadedEngineModule() {
    static const EngineModule module = LoadEngineModule(engine);
    return module;
}

}  // namespace

std::shared_ptr<Connection> openServerEngine(ServerEngine engine, const std::string& target) {
    const EngineModule& module = engine == ServerEngine::kPostgres ? LoadedEngineModule<ServerEngine::kPostgres>()
                                                                   : LoadedEngineModule<ServerEngine::kOdbc>();
    engine_module::Answer answer;
    module.open(engine_module::Request{.target = &target}, answer);
    if (answer.version != engine_module::kVersion) {
        throw std::runtime_error("the server engine module " + module.file + " belongs to another build of vamrules");
    }
    if (answer.error) std::rethrow_exception(answer.error);
    return answer.connection;
}

}  // namespace vamrules
