// The Qt presenter as a module (vamrules-qt.so) that a program opens only when a user asks for real
// windows, so that a program which never shows one never loads Qt. The module has one C entry
// point, found by name, that opens the presenter a request asks for. This header has no Qt in it:
// the program that opens the module includes it.
//
// Both sides are built together from this source tree (the request and the answer are C++ objects),
// and the program checks the version before it trusts a module it found.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/headless_presenter.hpp"
#include "ui/presenter.hpp"

namespace vamrules::ui::qt {

// Raised whenever the request or the answer below changes shape.
inline constexpr int kPresenterModuleVersion = 1;
inline constexpr char kPresenterModuleFile[] = "vamrules-qt.so";
inline constexpr char kPresenterModuleEntry[] = "vamrules_qt_open_presenter";

struct PresenterRequest {
    int version = kPresenterModuleVersion;
    // Qt's offscreen platform will do when QT_QPA_PLATFORM names it; otherwise only a display a user
    // sees opens the presenter.
    bool offscreenAllowed = true;
    const nlohmann::json* script = nullptr;  // the user's actions to play on the dialogs; null for none
    // The demo's presenter: each modal dialog closes itself after closeAfterSeconds (0: the user
    // closes it), and no document is opened.
    bool demo = false;
    int closeAfterSeconds = 0;
};

struct OpenedPresenter {
    int version = kPresenterModuleVersion;
    // Null when the process has no screen for Qt (no display, and no offscreen platform allowed).
    std::shared_ptr<Presenter> presenter;
    const HeadlessPresenter* recorder = nullptr;  // what the presenter showed, in the headless record form
};

// The entry point: makes the process's QApplication once, then a presenter for the request.
using OpenPresenterFunction = void(const PresenterRequest& request, OpenedPresenter& opened);

}  // namespace vamrules::ui::qt
