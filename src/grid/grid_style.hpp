// The standard look every window gives its grid: read-only cells, rows and columns the user can
// resize, columns the user can sort by clicking a header and move by dragging it.
#pragma once

#include "grid/grid.hpp"

namespace vamrules::grid {

void SetupGridStyle(Grid& grid);

}  // namespace vamrules::grid
