// The standard look every window gives its grid: read-only cells, rows and columns the user can
// resize, columns the user can sort by clicking a header and move by dragging it.
#pragma once

#include "grid/grid.hpp"

namespace vamrules::grid {

void SetupGridStyle(Grid& grid);

// Fits columns with the current presenter's font when it has one (the fixed measure otherwise).
void UsePresenterTextMeasure(Grid& grid);

}  // namespace vamrules::grid
