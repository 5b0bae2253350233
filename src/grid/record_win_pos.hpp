// RecordWinPos: remembers a window's position, size and state between showings in an INI file,
// section "WindowLocation", under the caption up to its first blank (so windows whose captions
// share a first word share one entry). The value is Left|Top|Width|Height|State in twips, for
// example 1200|800|7875|5205|0; a minimised window is never written. Neither method reports a
// failure: a step that fails leaves the window or the entry as it was.
#pragma once

#include <optional>
#include <string>

#include "ui/window.hpp"

namespace vamrules::grid {

class RecordWinPos {
public:
    void setObjForm(ui::Window* window) { window_ = window; }
    void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
    void setAppPath(std::string appPath) { appPath_ = std::move(appPath); }  // default: the component folder

    void Load();
    void Save();

private:
    std::string iniPath() const;

    ui::Window* window_ = nullptr;
    std::string fileName_ = "Quorin.Ini";
    std::optional<std::string> appPath_;
};

// The entry's key: the caption up to its first blank.
std::string WindowPositionKey(const std::string& caption);

}  // namespace vamrules::grid
