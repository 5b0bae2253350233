// What the business code asks of the screen: message boxes now, modal windows (grid windows) as
// their own objects. The host chooses the presenter: headless (records and answers from a script)
// or Qt. Business code includes this header only, never a toolkit's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vamrules::ui {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageBox {
    std::string title;
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

class Window;  // a modal window that owns its behaviour; the presenter only draws it

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows a modal message box and returns the button the user pressed.
    virtual Answer showMessage(const MessageBox& box) = 0;
    // Shows a window modally; returns when the user has closed it.
    virtual void showModal(Window& window) = 0;
    // Hands a file the component wrote (an exported workbook) to the user: a desktop presenter
    // opens it with the default application; every presenter reports the path.
    virtual void openDocument(const std::string& path) { (void)path; }
    // The width in twips of a text as the presenter draws it in a grid cell, for fitting columns
    // before a window is shown; empty when the presenter has no font of its own (headless).
    virtual std::function<int(std::string_view text, bool bold)> textMeasure() const { return {}; }
};

}  // namespace vamrules::ui
