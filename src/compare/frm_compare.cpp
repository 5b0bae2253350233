// The difference window's behaviour: preparation, layout on resize, export and closing.
#include "compare/frm_compare.hpp"

#include "frame/record_routines.hpp"
#include "grid/grid_layout.hpp"
#include "grid/grid_style.hpp"
#include "grid/grid_window.hpp"

namespace vamrules::compare {

namespace {

// The numeric value of a cell's text as the window reads it: empty or non-numeric text is 0.
bool IsZero(const std::string& text) {
    const auto number = Decimal::parse(text);
    return !number || number->isZero();
}

}  // namespace

frmCompare::frmCompare() : ui::Window("frmCompare", "差异数", 10590, 7305) {
    fg1_.move(0, 0, 10590, 6825);
    grid::UsePresenterTextMeasure(fg1_);
    addControl(ui::Control{.name = "fg1", .kind = ui::ControlKind::Grid, .caption = {}, .rect = {}, .tag = {},
                           .cancel = false, .dockTop = true, .grid = &fg1_});
    addControl(ui::Control{.name = "CmdExcel", .kind = ui::ControlKind::Button, .caption = "&E.导出",
                           .rect = {8415, 6885, 1050, 390}, .tag = "ALL", .cancel = false, .dockTop = false, .grid = nullptr});
    addControl(ui::Control{.name = "CmdExit", .kind = ui::ControlKind::Button, .caption = "&C.退出",
                           .rect = {9540, 6885, 1050, 390}, .tag = "ALL", .cancel = true, .dockTop = false, .grid = nullptr});
}

void frmCompare::setDataSource(const Recordset& recordset) {
    winPos_ = std::make_unique<grid::RecordWinPos>();
    winPos_->setObjForm(this);
    winPos_->setFileName("ZelRules.INI");
    winPos_->Load();

    data_ = recordset;
    fg1_.setDataSource(recordset);
    grid::SetupGridStyle(fg1_);
    fg1_.settings().windowSetting = 0;
    if (billType_ == kCartonBillType) highlightUnallocatedRows();
    grid::LoadGridLayout(fg1_, name(), layoutFileName(), true);
}

// Record k is grid row k; the walk ends after the last record.
void frmCompare::highlightUnallocatedRows() {
    frame::MoveFirstIfAny(data_);
    for (int row = 1; !data_.eof(); data_.moveNext(), ++row) {
        if (!IsZero(data_.value("配货数").toText())) continue;
        const grid::CellRange cells{row, 0, row, fg1_.cols() - 1};
        fg1_.setCellForeColor(cells, grid::kRed);
        fg1_.setCellFontBold(cells, true);
    }
}

void frmCompare::onResize() { grid::LayOutListWindow(*this, fg1_); }

void frmCompare::onClick(const std::string& control) {
    if (control == "CmdExcel") exportToSpreadsheet();
    if (control == "CmdExit") unload();
}

// Every row from the first: after the carton highlighting the record set stands after its end.
void frmCompare::exportToSpreadsheet() {
    grid::ExportListToSpreadsheet(*this, data_, fg1_);
}

void frmCompare::onUnload() {
    grid::SaveWindowPosition(winPos_);
    grid::SaveListLayout(*this, fg1_, layoutFileName());
}

}  // namespace vamrules::compare
