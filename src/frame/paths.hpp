// The component folder (where layout and INI files live) and folder creation. Paths use "/".
#pragma once

#include <string>

namespace vamrules::frame {

// The settings' component folder, else $VAMRULES_HOME, else $XDG_DATA_HOME/vamrules, else
// ~/.local/share/vamrules; always ending with "/".
std::string AppPathWithSlash();

// Creates the folder when it does not exist (one level: the parent must exist). Error when it
// cannot be made or a file stands in its place.
void EnsureFolder(const std::string& path);

}  // namespace vamrules::frame
