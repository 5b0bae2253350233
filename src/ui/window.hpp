// A modal window of the component: a plain object that owns its behaviour (binding, highlighting,
// layout, export, closing). It has a name, a caption, controls placed in twips, an outer rectangle
// and a state; presenters draw it and deliver the user's actions through click(), pressEscape(),
// requestClose(), move() and setState(). A window is unloaded once: onUnload() runs, then it is
// closed and its presenter's modal loop ends.
//
// Sizes: left/top/width/height are the outer rectangle (as stored in the position file); the
// client area is that minus the frame (border and title bar), which the presenter sets.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/grid_view.hpp"

namespace vamrules::ui {

class Presenter;

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };
enum class ControlKind { Grid, Button };

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Button;
    std::string caption;     // "&E.导出": the ampersand marks the access key
    Rect rect;               // twips, in the client area; a grid keeps its own placement instead
    std::string tag;
    bool cancel = false;     // Esc presses it
    bool dockTop = false;    // kept at the top edge, full client width
    GridView* grid = nullptr;  // the grid a Grid control shows

    Rect bounds() const;
    void setBounds(const Rect& bounds);  // raises for a negative size
};

// Frame of a window without a real screen: 8-pixel borders and a 31-pixel title bar.
inline constexpr int kDefaultFrameWidth = 2 * 8 * kTwipsPerPixel;
inline constexpr int kDefaultFrameHeight = (31 + 8) * kTwipsPerPixel;

class Window {
public:
    Window(std::string name, std::string caption, int clientWidth, int clientHeight);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }

    int left() const { return rect_.left; }
    int top() const { return rect_.top; }
    int width() const { return rect_.width; }
    int height() const { return rect_.height; }
    const Rect& rect() const { return rect_; }
    int clientWidth() const { return rect_.width - frameWidth_; }    // negative in a window smaller than its frame
    int clientHeight() const { return rect_.height - frameHeight_; }
    // Sizes below zero are taken as zero; a change of size lays the window out again.
    void move(int left, int top, int width, int height);
    void setLeft(int twips) { move(twips, top(), width(), height()); }
    void setTop(int twips) { move(left(), twips, width(), height()); }
    void setWidth(int twips) { move(left(), top(), twips, height()); }
    void setHeight(int twips) { move(left(), top(), width(), twips); }
    // False until something gave the window a position; the presenter then centres it.
    bool placed() const { return placed_; }
    void setFrameSize(int width, int height);

    WindowState state() const { return state_; }
    void setState(WindowState state);

    std::vector<Control>& controls() { return controls_; }
    const std::vector<Control>& controls() const { return controls_; }
    Control& control(std::string_view name);  // throws Error(kNotFound)
    const Control* cancelControl() const;
    std::vector<const GridView*> grids() const;

    // The user's actions. A failure inside a handler is shown in a message box by the presenter
    // that shows the window (or rethrown when none does): it never ends the host.
    void click(std::string_view control);
    void pressEscape();   // presses the cancel button, when the window has one
    void requestClose();  // the close box: unloads the window

    void unload();  // runs onUnload() once; the window is closed afterwards
    // Sizes docked controls to the client area, then runs onResize(). Presenters call it when they
    // first show the window; every change of size or state calls it too.
    void layOut();
    bool closed() const { return closed_; }

    // Set by a presenter while the window is shown modally.
    void attach(Presenter* presenter) { presenter_ = presenter; }
    Presenter* presenter() const { return presenter_; }

protected:
    Control& addControl(Control control);
    // Called after every change of size or state; docked controls are sized first.
    virtual void onResize() {}
    virtual void onClick(const std::string& /*control*/) {}
    virtual void onUnload() {}

private:
    void guarded(const std::string& what, const std::function<void()>& action);

    std::string name_;
    std::string caption_;
    Rect rect_;
    int frameWidth_ = kDefaultFrameWidth;
    int frameHeight_ = kDefaultFrameHeight;
    bool placed_ = false;
    WindowState state_ = WindowState::Normal;
    std::vector<Control> controls_;
    bool unloading_ = false;
    bool closed_ = false;
    Presenter* presenter_ = nullptr;
};

}  // namespace vamrules::ui
