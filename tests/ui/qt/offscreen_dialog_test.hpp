// The harness of the tests that show a window as a real Qt dialog on the offscreen platform: one
// QApplication for the suite, named after the test program, and a look-up of the visible dialog.
#pragma once

#include <QApplication>
#include <QDialog>

#include "grid/grid_fixture.hpp"

namespace vamrules::testing {

class OffscreenDialogTest : public ComponentFolderTest {
protected:
    // The application lives for the suite only: destroying it among static objects at exit crashes.
    // A suite calls it from its SetUpTestSuite() with a name that outlives the application.
    static void StartApplication(char* programName) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char* argv[] = {programName, nullptr};
        argv[0] = programName;
        application_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete application_;
        application_ = nullptr;
    }
    static inline QApplication* application_ = nullptr;
};

// The visible dialog with this object name; nullptr when none is shown.
inline QDialog* OpenDialog(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->objectName() == name) return dialog;
    }
    return nullptr;
}

}  // namespace vamrules::testing
