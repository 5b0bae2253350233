// Opening vamrules-qt.so (module_loader.hpp). It is opened once and never closed: Qt keeps threads
// and exit handlers of its own, and the presenter it gives lives until the process ends.
#include "qt_module.hpp"

#include <filesystem>
#include <stdexcept>

#include "module_loader.hpp"

namespace vamrules::cli {
namespace {

struct QtModule {
    std::filesystem::path file;
    ui::qt::OpenPresenterFunction* open = nullptr;
};

QtModule LoadQtModule() {
    const LoadedModule module =
        LoadModule(ui::qt::kPresenterModuleFile, ui::qt::kPresenterModuleEntry, "Qt presenter", "--ui qt");
    return {module.file, reinterpret_cast<ui::qt::OpenPresenterFunction*>(module.entry)};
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
    static const QtModule module = LoadQtModule();
    ui::qt::OpenedPresenter opened;
    module.open(request, opened);
    if (opened.version != ui::qt::kPresenterModuleVersion) {
        throw std::runtime_error("the Qt presenter module " + module.file.string() +
                                 " belongs to another build of vamrules");
    }
    return opened;
}

}  // namespace vamrules::cli
