// The entry point of vamrules-qt.so: the process's QApplication, made once and kept until the process
// ends, and a Qt presenter for the request: the scripted one, or the demo's, whose dialogs close
// themselves after a while so that the demo never waits for a user.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "ui/qt/presenter_module.hpp"
#include "ui/qt/qt_presenter.hpp"

namespace vamrules::ui::qt {
namespace {

// Closes the modal dialog that is open when the time is up; stopped when the dialog returns first.
class CloseTimer {
public:
    explicit CloseTimer(int seconds) {
        if (seconds <= 0) return;
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
        });
        timer_.start(seconds * 1000);
    }

private:
    QTimer timer_;
};

class TimedQtPresenter : public Presenter {
public:
    explicit TimedQtPresenter(int seconds) : seconds_(seconds) {}
    Answer showMessage(const MessageBox& box) override {
        CloseTimer timer(seconds_);
        return qt_.showMessage(box);
    }
    void showModal(Window& window) override {
        CloseTimer timer(seconds_);
        qt_.showModal(window);
    }
    void openDocument(const std::string& /*path*/) override {}  // the demo opens no spreadsheet
    std::function<int(std::string_view text, bool bold)> textMeasure() const override { return qt_.textMeasure(); }
    const HeadlessPresenter& recorder() const { return qt_.recorder(); }

private:
    int seconds_;
    QtPresenter qt_;
};

void MakeApplication() {
    static int argc = 1;
    static char name[] = "vamrules";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

}  // namespace
}  // namespace vamrules::ui::qt

extern "C" __attribute__((visibility("default"))) void vamrules_qt_open_presenter(
    const vamrules::ui::qt::PresenterRequest& request, vamrules::ui::qt::OpenedPresenter& opened) {
    using namespace vamrules::ui::qt;
    opened = {};
    if (request.version != kPresenterModuleVersion) return;  // the program sees the answer's version
    if (!DisplayAvailable() && !(request.offscreenAllowed && OffscreenPlatform())) return;
    MakeApplication();
    if (request.demo) {
        auto presenter = std::make_shared<TimedQtPresenter>(request.closeAfterSeconds);
        opened.recorder = &presenter->recorder();
        opened.presenter = std::move(presenter);
        return;
    }
    auto presenter = std::make_shared<QtPresenter>();
    if (request.script != nullptr) presenter->loadScript(*request.script);
    opened.recorder = &presenter->recorder();
    opened.presenter = std::move(presenter);
}
