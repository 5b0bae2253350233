// The bill-list window's behaviour: preparation, marking, layout on resize, export and closing.
#include "business/bill_list_window.hpp"

#include "frame/statements.hpp"
#include "grid/grid_layout.hpp"
#include "grid/grid_style.hpp"
#include "grid/grid_window.hpp"

namespace vamrules::business {

namespace {

constexpr int kClientWidth = 7875, kClientHeight = 5205;

// The first field of the first row as text; empty when there is no row.
std::string FirstValue(const std::string& sql) {
    Recordset recordset = frame::Query(sql);
    return recordset.eof() ? std::string() : recordset.field(std::size_t{0}).value().toText();
}

}  // namespace

BillListWindow::BillListWindow(const BillList& list)
    : ui::Window(std::string(list.name), std::string(list.caption), kClientWidth, kClientHeight), list_(list) {
    fg1_.move(0, 0, kClientWidth, 4725);
    grid::UsePresenterTextMeasure(fg1_);
    addControl(ui::Control{.name = "fg1", .kind = ui::ControlKind::Grid, .caption = {}, .rect = {}, .tag = {},
                           .cancel = false, .dockTop = true, .grid = &fg1_});
    addControl(ui::Control{.name = "CmdExcel", .kind = ui::ControlKind::Button, .caption = "&E.导出",
                           .rect = {5700, 4800, 1050, 390}, .tag = {}, .cancel = false, .dockTop = false, .grid = nullptr});
    addControl(ui::Control{.name = "CmdExit", .kind = ui::ControlKind::Button, .caption = "&C.退出",
                           .rect = {6825, 4800, 1050, 390}, .tag = {}, .cancel = true, .dockTop = false, .grid = nullptr});
}

void BillListWindow::load() {
    auto winPos = std::make_unique<grid::RecordWinPos>();
    winPos->setObjForm(this);
    winPos->setFileName("ZelRules.INI");
    winPos->Load();

    grid::SetupGridStyle(fg1_);
    fg1_.settings().windowSetting = 0;
    data_ = frame::Open(list_.listSql(keys_), CursorType::Static, LockType::ReadOnly);
    fg1_.setDataSource(data_);
    formatCurrencyColumns();
    fg1_.autoSize(1, fg1_.cols() - 1);
    grid::LoadGridLayout(fg1_, name(), layoutFileName(), true);
    if (list_.lowestPriceSql) markLowestPriceBill();
    // Kept only once the window is ready: a window that failed to load saves no position.
    winPos_ = std::move(winPos);
}

void BillListWindow::formatCurrencyColumns() {
    for (std::string_view caption : list_.currencyColumns) {
        const int col = fg1_.colIndex(caption);
        fg1_.setColFormat(col, "currency");
        fg1_.setColAlignment(col, grid::Alignment::RightCenter);
    }
}

// Data rows only: the header row shows the column's caption, never a bill.
void BillListWindow::markLowestPriceBill() {
    const std::string billId = FirstValue(list_.lowestPriceSql(keys_));
    if (billId.empty()) return;
    const int billCol = fg1_.colIndex(list_.billColumn);
    for (int row = fg1_.fixedRows(); row < fg1_.rows(); ++row) {
        if (fg1_.textMatrix(row, billCol) == billId) fg1_.setCellForeColor({row, 0, row, fg1_.cols() - 1}, grid::kRed);
    }
}

void BillListWindow::onResize() { grid::LayOutListWindow(*this, fg1_); }

void BillListWindow::onClick(const std::string& control) {
    if (control == "CmdExcel") exportToSpreadsheet();
    if (control == "CmdExit") unload();
}

// Every line from the first, whatever row an earlier export left the record set on.
void BillListWindow::exportToSpreadsheet() {
    grid::ExportListToSpreadsheet(*this, data_, fg1_);
}

void BillListWindow::onUnload() {
    grid::SaveListLayout(*this, fg1_, layoutFileName());
    grid::SaveWindowPosition(winPos_);
}

}  // namespace vamrules::business
