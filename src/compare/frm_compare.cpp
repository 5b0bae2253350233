// The difference window's behaviour: preparation, layout on resize, export and closing.
#include "compare/frm_compare.hpp"

#include "frame/errors.hpp"
#include "frame/record_routines.hpp"
#include "grid/grid_layout.hpp"
#include "grid/grid_style.hpp"
#include "grid/to_excel.hpp"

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

void frmCompare::onResize() {
    const int width = clientWidth();
    const int height = clientHeight();
    // Each step on its own: in a very small window the grid refuses a negative height.
    try {
        fg1_.setHeight(height - 500);
    } catch (const std::exception&) {
    }
    for (const auto& [button, offset] : {std::pair{"CmdExcel", 2300}, std::pair{"CmdExit", 1100}}) {
        try {
            ui::Control& c = control(button);
            c.setBounds(ui::Rect{width - offset, height - 400, c.rect.width, c.rect.height});
        } catch (const std::exception&) {
        }
    }
}

void frmCompare::onClick(const std::string& control) {
    if (control == "CmdExcel") exportToSpreadsheet();
    if (control == "CmdExit") unload();
}

// Every row from the first: after the carton highlighting the record set stands after its end.
void frmCompare::exportToSpreadsheet() {
    try {
        frame::MoveFirstIfAny(data_);
        grid::clsToExcel exporter;
        exporter.ToExcel(caption(), data_, static_cast<std::int16_t>(fg1_.cols() - 1));
    } catch (...) {
        frame::HandlingError pending(0);
        frame::ShowErrorMessage("导出到电子表格失败。", caption());
    }
}

void frmCompare::onUnload() {
    if (winPos_) {
        winPos_->Save();
        winPos_.reset();
    }
    try {
        grid::SaveGridLayout(fg1_, name(), layoutFileName());
    } catch (...) {
        frame::HandlingError pending(0);
        frame::ShowErrorMessage("保存表格布局失败。", caption());
    }
}

}  // namespace vamrules::compare
