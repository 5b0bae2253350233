// Finding and opening vamrules-qt.so. It is opened once and never closed: Qt keeps threads and
// exit handlers of its own, and the presenter it gives lives until the process ends.
#include "qt_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace vamrules::cli {
namespace {

namespace fs = std::filesystem;

// The places the module may be, the first that exists wins.
std::vector<fs::path> ModuleCandidates() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = error ? fs::path(".") : program.parent_path();
    std::vector<fs::path> candidates{folder / ui::qt::kPresenterModuleFile};
#ifdef VAMRULES_QT_MODULE_INSTALLED_DIR
    candidates.push_back((folder / VAMRULES_QT_MODULE_INSTALLED_DIR / ui::qt::kPresenterModuleFile).lexically_normal());
#endif
    return candidates;
}

struct LoadedModule {
    fs::path file;
    ui::qt::OpenPresenterFunction* open = nullptr;
};

LoadedModule LoadModule() {
    const std::vector<fs::path> candidates = ModuleCandidates();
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
        throw std::runtime_error("the Qt presenter module " + module.string() + " cannot be loaded (" + ::dlerror() +
                                 "); --ui qt needs it");
    }
    void* entry = ::dlsym(handle, ui::qt::kPresenterModuleEntry);
    if (entry == nullptr) {
        throw std::runtime_error("the Qt presenter module " + module.string() + " has no entry point " +
                                 ui::qt::kPresenterModuleEntry);
    }
    return {module, reinterpret_cast<ui::qt::OpenPresenterFunction*>(entry)};
}

}  // namespace

bool QtModuleBuilt() {
#ifdef VAMRULES_WITH_QT
    return true;
#else
    return false;
#endif
}

ui::qt::OpenedPresenter OpenQtPresenter(const ui::qt::PresenterRequest& request) {
    static const LoadedModule module = LoadModule();
    ui::qt::OpenedPresenter opened;
    module.open(request, opened);
    if (opened.version != ui::qt::kPresenterModuleVersion) {
        throw std::runtime_error("the Qt presenter module " + module.file.string() +
                                 " belongs to another build of vamrules");
    }
    return opened;
}

}  // namespace vamrules::cli
