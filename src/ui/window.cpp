// The window object: geometry, controls, the user's actions and the unload life.
#include "ui/window.hpp"

#include <algorithm>

#include "ui/presenter.hpp"
#include "vamrules/error.hpp"

namespace vamrules::ui {

Rect Control::bounds() const {
    if (grid) return Rect{grid->left(), grid->top(), grid->width(), grid->height()};
    return rect;
}

void Control::setBounds(const Rect& bounds) {
    if (grid) {
        grid->move(bounds.left, bounds.top, bounds.width, bounds.height);
        return;
    }
    if (bounds.width < 0 || bounds.height < 0) {
        throw Error(errc::kInvalidArgument, "Control " + name + ": a size cannot be negative", "Window");
    }
    rect = bounds;
}

Window::Window(std::string name, std::string caption, int clientWidth, int clientHeight)
    : name_(std::move(name)), caption_(std::move(caption)),
      rect_{0, 0, clientWidth + kDefaultFrameWidth, clientHeight + kDefaultFrameHeight} {}

void Window::move(int left, int top, int width, int height) {
    const bool resized = std::max(width, 0) != rect_.width || std::max(height, 0) != rect_.height;
    rect_ = Rect{left, top, std::max(width, 0), std::max(height, 0)};
    placed_ = true;
    if (resized) layOut();
}

void Window::setFrameSize(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
}

void Window::setState(WindowState state) {
    if (state == state_) return;
    state_ = state;
    layOut();
}

Control& Window::control(std::string_view name) {
    const auto found = std::find_if(controls_.begin(), controls_.end(), [&](const Control& c) { return c.name == name; });
    if (found == controls_.end()) {
        throw Error(errc::kNotFound, "Window " + name_ + " has no control named " + std::string(name), "Window");
    }
    return *found;
}

const Control* Window::cancelControl() const {
    const auto found = std::find_if(controls_.begin(), controls_.end(), [](const Control& c) { return c.cancel; });
    return found == controls_.end() ? nullptr : &*found;
}

std::vector<const GridView*> Window::grids() const {
    std::vector<const GridView*> grids;
    for (const Control& c : controls_) {
        if (c.grid) grids.push_back(c.grid);
    }
    return grids;
}

Control& Window::addControl(Control control) {
    controls_.push_back(std::move(control));
    return controls_.back();
}

void Window::guarded(const std::string& what, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        if (!presenter_) throw;
        const auto* error = dynamic_cast<const Error*>(&e);
        presenter_->showMessage(MessageBox{caption_, what + ": " + (error ? error->description() : std::string(e.what())), Icon::Critical,
                                           Buttons::Ok});
    }
}

void Window::click(std::string_view name) {
    if (closed_) return;
    const std::string controlName(name);
    control(controlName);  // an unknown control is the caller's fault, not a handler's failure
    guarded(controlName, [&] { onClick(controlName); });
}

void Window::pressEscape() {
    if (const Control* cancel = cancelControl()) click(cancel->name);
}

void Window::requestClose() { unload(); }

void Window::unload() {
    if (closed_ || unloading_) return;
    unloading_ = true;
    guarded(name_, [&] { onUnload(); });
    unloading_ = false;
    closed_ = true;
}

void Window::layOut() {
    for (Control& c : controls_) {
        if (!c.dockTop) continue;
        try {
            const Rect b = c.bounds();
            c.setBounds(Rect{0, 0, std::max(clientWidth(), 0), b.height});
        } catch (const Error&) {
            // A docked control that refuses its size keeps the one it had.
        }
    }
    onResize();
}

}  // namespace vamrules::ui
