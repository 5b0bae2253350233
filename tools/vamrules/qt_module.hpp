// Opens the Qt presenter module (vamrules-qt.so) when a command asks for real windows. The program
// links no Qt; the module is looked for beside the program (the build tree) and then in the
// installed layout's library folder (lib/<triplet>/vamrules beside bin/).
#pragma once

#include "ui/qt/presenter_module.hpp"

namespace vamrules::cli {

// True when this build has the module (Qt 6 was found when it was built).
bool QtModuleBuilt();

// The presenter the request asks for; an empty one when the process has no screen for Qt. Throws
// std::runtime_error naming the file when the module is missing, cannot be loaded or is of another
// build.
ui::qt::OpenedPresenter OpenQtPresenter(const ui::qt::PresenterRequest& request);

}  // namespace vamrules::cli
