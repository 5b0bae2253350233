// The demo's screen: headless, or the Qt presenter of vamrules-qt.so with a timer that closes each
// modal dialog. The module is opened only when the demo may show windows.
#include "demo_presenter.hpp"

#include <iostream>
#include <stdexcept>

#include "qt_module.hpp"

namespace vamrules::cli::demo {
namespace {

DemoScreen Headless() {
    auto presenter = std::make_shared<ui::HeadlessPresenter>();
    return {presenter, presenter.get(), false};
}

}  // namespace

DemoScreen ChooseScreen(const std::string& ui, int windowSeconds) {
    if (ui != "headless" && QtModuleBuilt()) {
        ui::qt::PresenterRequest request;
        request.offscreenAllowed = ui == "qt";  // "auto" wants a display a user sees
        request.demo = true;
        request.closeAfterSeconds = windowSeconds;
        try {
            const ui::qt::OpenedPresenter qt = OpenQtPresenter(request);
            if (qt.presenter) return {qt.presenter, qt.recorder, true};
        } catch (const std::runtime_error& error) {
            if (ui == "qt") throw;  // asked for by name: an error, as for `call`
            std::cerr << "vamrules: " << error.what() << "; windows are shown headless\n";
            return Headless();
        }
    }
    if (ui == "qt") std::cerr << "vamrules: no display for --ui qt (or no Qt in this build); windows are shown headless\n";
    return Headless();
}

}  // namespace vamrules::cli::demo
