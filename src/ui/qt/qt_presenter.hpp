// The Qt 6 Widgets presenter: real modal message boxes and window dialogs, column fitting with the
// application font, and exported workbooks opened with the desktop's default application. It
// records what it showed as the headless presenter does, so a host can report it either way.
// Needs a QApplication on the calling thread.
#pragma once

#include <string>

#include "ui/headless_presenter.hpp"
#include "ui/presenter.hpp"

namespace vamrules::ui::qt {

class QtPresenter : public Presenter {
public:
    Answer showMessage(const MessageBox& box) override;
    void showModal(Window& window) override;
    void openDocument(const std::string& path) override;
    std::function<int(std::string_view text, bool bold)> textMeasure() const override;

    const WindowLog& log() const { return recorder_.windows().log(); }
    // What was shown, in the headless presenter's record form (messages with their answers, windows).
    const HeadlessPresenter& recorder() const { return recorder_; }

private:
    WindowLog& windowLog() { return recorder_.windows().log(); }
    mutable HeadlessPresenter recorder_;
};

// True when the process can open windows a user sees: a display, and a Qt platform other than
// offscreen or minimal (QT_QPA_PLATFORM before the application exists).
bool DisplayAvailable();

}  // namespace vamrules::ui::qt
