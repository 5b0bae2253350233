// The tolerance window's behaviour: Process, layout on resize, export and closing.
#include "rules/frm_compare_of_percent.hpp"

#include <utility>

#include "frame/errors.hpp"
#include "frame/paths.hpp"
#include "frame/record_routines.hpp"
#include "grid/display_format.hpp"
#include "grid/grid_layout.hpp"
#include "grid/grid_style.hpp"
#include "grid/to_excel.hpp"

namespace vamrules::rules {

frmCompareOfPercent::frmCompareOfPercent()
    : ui::Window("frmCompareOfPercent", "采购收货数(含采购退货)允许超出采购数5%", 7875, 5205) {
    fg1_.move(0, 0, 7875, 4725);
    addControl(ui::Control{.name = "fg1", .kind = ui::ControlKind::Grid, .caption = {}, .rect = {}, .tag = {},
                           .cancel = false, .dockTop = true, .grid = &fg1_});
    addControl(ui::Control{.name = "CmdExcel", .kind = ui::ControlKind::Button, .caption = "&E.导出",
                           .rect = {5700, 4800, 1050, 390}, .tag = {}, .cancel = false, .dockTop = false, .grid = nullptr});
    addControl(ui::Control{.name = "CmdExit", .kind = ui::ControlKind::Button, .caption = "&C.退出",
                           .rect = {6825, 4800, 1050, 390}, .tag = {}, .cancel = true, .dockTop = false, .grid = nullptr});
}

void frmCompareOfPercent::Process(const Recordset& report) {
    grid::SetupGridStyle(fg1_);
    fg1_.settings().windowSetting = 0;
    report_ = report;
    fg1_.setDataSource(report);
    fg1_.setColFormat(fg1_.colIndex("超出百分比"), grid::kPercentFormat);

    winPos_ = std::make_unique<grid::RecordWinPos>();
    winPos_->setAppPath(frame::AppPathWithSlash());
    winPos_->setFileName("ZelRules.INI");
    winPos_->setObjForm(this);
    winPos_->Load();

    grid::LoadGridLayout(fg1_, name(), layoutFileName(), true);
}

void frmCompareOfPercent::onResize() {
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

void frmCompareOfPercent::onClick(const std::string& control) {
    if (control == "CmdExcel") exportToSpreadsheet();
    if (control == "CmdExit") unload();
}

// Every export starts from the first row: the copy leaves the record set after its last row, and a
// second export from there would write an empty sheet.
void frmCompareOfPercent::exportToSpreadsheet() {
    try {
        frame::MoveFirstIfAny(report_);
        grid::clsToExcel exporter;
        exporter.ToExcel(caption(), report_, static_cast<std::int16_t>(fg1_.cols() - 1));
    } catch (...) {
        frame::HandlingError pending(0);
        frame::ShowErrorMessage("导出到电子表格失败。", caption());
    }
}

// The layout first, then the position. A layout that cannot be saved is reported and the position
// is still saved.
void frmCompareOfPercent::onUnload() {
    try {
        grid::SaveGridLayout(fg1_, name(), layoutFileName());
    } catch (...) {
        frame::HandlingError pending(0);
        frame::ShowErrorMessage("保存表格布局失败。", caption());
    }
    if (winPos_) {
        winPos_->Save();
        winPos_.reset();
    }
}

}  // namespace vamrules::rules
