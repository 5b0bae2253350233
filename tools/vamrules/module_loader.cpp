// Finding a module from the program's own place and opening it (module_loader.hpp).
#include "module_loader.hpp"

#include <dlfcn.h>

#include <stdexcept>
#include <system_error>
#include <vector>

namespace vamrules::cli {
namespace {

namespace fs = std::filesystem;

// The places the module may be, the first that exists wins.
std::vector<fs::path> ModuleCandidates(const std::string& file) {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = error ? fs::path(".") : program.parent_path();
    std::vector<fs::path> candidates{folder / file};
#ifdef VAMRULES_MODULE_INSTALLED_DIR
    candidates.push_back((folder / VAMRULES_MODULE_INSTALLED_DIR / file).lexically_normal());
#endif
    return candidates;
}

}  // namespace

LoadedModule LoadModule(const std::string& file, const char* entry, const std::string& what, const std::string& neededBy) {
    const std::vector<fs::path> candidates = ModuleCandidates(file);
    fs::path module = candidates.back();
    for (const fs::path& candidate : candidates) {
        if (fs::exists(candidate)) {
            module = candidate;
            break;
        }
    }
    // RTLD_NOW: a symbol the module misses is reported here, not as a crash in the middle of a call.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw std::runtime_error("the " + what + " module " + module.string() + " cannot be loaded (" + ::dlerror() +
                                 "); " + neededBy + " needs it");
    }
    void* found = ::dlsym(handle, entry);
    if (found == nullptr) {
        throw std::runtime_error("the " + what + " module " + module.string() + " has no entry point " + entry);
    }
    return {module, found};
}

}  // namespace vamrules::cli
