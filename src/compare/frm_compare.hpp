// frmCompare, the difference window: one grid listing a comparison's result, a button that exports
// it to a spreadsheet and one that closes the window (Esc presses it). Setting the data source
// prepares the whole window while it is hidden: position from the INI file, binding, the standard
// style, the carton highlighting (BillType 5: rows whose "配货数" is 0 in bold red) and the saved
// column layout. Closing saves the position first, then the layout. Per caption (the comparison's
// title) the window keeps its own position entry and layout file.
#pragma once

#include <cstdint>
#include <memory>

#include "grid/grid.hpp"
#include "grid/record_win_pos.hpp"
#include "ui/window.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::compare {

class frmCompare : public ui::Window {
public:
    static constexpr std::int32_t kCartonBillType = 5;

    frmCompare();

    void setBillType(std::int32_t billType) { billType_ = billType; }
    // Prepares the window; a failure here reaches the caller before anything is shown.
    void setDataSource(const Recordset& recordset);

    grid::Grid& fg1() { return fg1_; }
    const grid::Grid& fg1() const { return fg1_; }

protected:
    void onResize() override;
    void onClick(const std::string& control) override;
    void onUnload() override;

private:
    void highlightUnallocatedRows();
    void exportToSpreadsheet();
    std::string layoutFileName() const { return caption() + ".DAT"; }

    grid::Grid fg1_;
    Recordset data_;
    std::int32_t billType_ = 0;
    std::unique_ptr<grid::RecordWinPos> winPos_;
};

}  // namespace vamrules::compare
