// SetupGridStyle: the standard settings, in the order the windows have always set them.
#include "grid/grid_style.hpp"

#include "frame/shared_state.hpp"

namespace vamrules::grid {

void SetupGridStyle(Grid& grid) {
    ui::GridSettings& s = grid.settings();
    s.rowHeightMin = 280;
    s.autoSearch = 2;
    s.autoResize = true;
    s.editable = 0;
    s.backColorBkg = Rgb{0xFF, 0xFF, 0xFF};
    s.outlineBar = 0;
    s.allowUserResizing = 3;
    s.autoSizeMode = 0;
    s.gridLinesFixed = 14;
    s.explorerBar = 7;
    s.scrollTrack = true;
}

void UsePresenterTextMeasure(Grid& grid) {
    if (auto measure = frame::CurrentPresenter().textMeasure()) grid.setTextMeasure(std::move(measure));
}

}  // namespace vamrules::grid
