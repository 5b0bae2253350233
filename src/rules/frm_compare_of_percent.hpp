// frmCompareOfPercent, the tolerance window: one grid listing the receipt rows beyond the purchase
// allowance, a button that exports the grid to a spreadsheet and one that closes the window (Esc
// presses it). The caller sets the caption (it carries the allowance, and "(按货号)" for the check
// per goods number), calls Process while the window is hidden, then shows it modally. Per caption
// the window keeps its own position entry in ZelRules.INI and its own layout file; closing saves
// the layout first, then the position. Column widths are the grid's defaults until a layout has
// been stored: they are not fitted to the contents.
#pragma once

#include <memory>

#include "grid/grid.hpp"
#include "grid/record_win_pos.hpp"
#include "ui/window.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::rules {

class frmCompareOfPercent : public ui::Window {
public:
    frmCompareOfPercent();

    // Styles and binds the grid, formats "超出百分比" as "###.##%", restores the position stored
    // under the caption and the column layout. A failure reaches the caller.
    void Process(const Recordset& report);

    grid::Grid& fg1() { return fg1_; }
    const grid::Grid& fg1() const { return fg1_; }

protected:
    void onResize() override;
    void onClick(const std::string& control) override;
    void onUnload() override;

private:
    void exportToSpreadsheet();
    std::string layoutFileName() const { return caption() + ".DAT"; }

    grid::Grid fg1_;
    Recordset report_;
    std::unique_ptr<grid::RecordWinPos> winPos_;
};

}  // namespace vamrules::rules
