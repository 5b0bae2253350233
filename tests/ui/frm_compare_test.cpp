// The difference window, headless: carton highlighting, layout and position kept per comparison
// title across showings, Esc, export and resizing, and failures that must not end the host.
#include "compare/show_compare_result.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "compare/frm_compare.hpp"
#include "frame/ini_file.hpp"
#include "grid/grid_fixture.hpp"
#include "grid/text_width.hpp"
#include "grid/xlsx_reader.hpp"
#include "vamrules/error.hpp"

namespace vamrules::compare {
namespace {

using testing::MakeRecordset;
using ui::WindowAction;

const std::string kPurchaseTitle = "采购单与仓库收货单的差异";
const std::string kSortingTitle = "配货单与出货单的差异";

Recordset CartonResult() {
    std::vector<std::vector<Variant>> rows;
    const std::vector<Variant> allotted{4, 0, 2, 7, Variant::null(), 1};
    for (std::size_t k = 0; k < allotted.size(); ++k) rows.push_back({"G" + std::to_string(k + 1), allotted[k], 3});
    return MakeRecordset({{"货号", DataType::VarChar}, {"配货数", DataType::Integer}, {"装箱数", DataType::Integer}}, std::move(rows));
}

class FrmCompareTest : public testing::ComponentFolderTest {
protected:
    void script(const nlohmann::json& windows) { presenter().loadScript({{"windows", windows}}); }
    const ui::WindowRecord& shown(std::size_t index) { return presenter().shownWindows().at(index); }
    std::string position(const std::string& key) {
        return frame::ReadIniValue(key, "WindowLocation", (folder() / "ZelRules.INI").string()).toText();
    }
};

TEST_F(FrmCompareTest, CartonComparisonHighlightsRowsWhoseAllottedQuantityIsZero) {
    ShowCompareResult(CartonResult(), "装箱单与配货单的差异", frmCompare::kCartonBillType);
    const ui::WindowRecord& window = shown(0);
    EXPECT_EQ(window.name, "frmCompare");
    EXPECT_EQ(window.caption, "装箱单与配货单的差异");
    EXPECT_EQ(window.columns, (std::vector<std::string>{"货号", "配货数", "装箱数"}));
    ASSERT_EQ(window.rows.size(), 6u);
    std::set<std::pair<int, int>> styled;
    for (const ui::StyledCell& cell : window.styles) {
        EXPECT_EQ(cell.style.foreColor, grid::kRed);
        EXPECT_TRUE(cell.style.bold);
        styled.insert({cell.row, cell.col});
    }
    std::set<std::pair<int, int>> expected;
    for (int row : {2, 5}) {
        for (int col = 0; col < 4; ++col) expected.insert({row, col});
    }
    EXPECT_EQ(styled, expected) << "records 2 (0) and 5 (Null), every column, nothing else";
}

TEST_F(FrmCompareTest, OtherComparisonsNeverReadTheAllottedQuantity) {
    ShowCompareResult(CartonResult(), kSortingTitle, 0);
    EXPECT_TRUE(shown(0).styles.empty());

    const Recordset without = MakeRecordset({{"货号", DataType::VarChar}}, {{"G1"}});
    EXPECT_NO_THROW(ShowCompareResult(without, kSortingTitle, 0));
    EXPECT_THROW(ShowCompareResult(without, kSortingTitle, frmCompare::kCartonBillType), Error)
        << "a failure while preparing reaches the caller";
    EXPECT_EQ(presenter().shownWindows().size(), 2u) << "and nothing is shown";
}

TEST_F(FrmCompareTest, ADraggedColumnStaysInFrontButItsWidthIsFittedAgain) {
    script(nlohmann::json::parse(R"([[{"action": "move_column", "column": "装箱数", "to": 1},
                                      {"action": "column_width", "column": "装箱数", "width": 5000}], []])"));
    ShowCompareResult(CartonResult(), kPurchaseTitle, 0);
    ShowCompareResult(CartonResult(), kPurchaseTitle, 0);

    const ui::WindowRecord& second = shown(1);
    EXPECT_EQ(second.columns, (std::vector<std::string>{"装箱数", "货号", "配货数"}));
    EXPECT_EQ(second.widths.front(), 3 * grid::kWideCharTwips + grid::kAutoSizePadding) << "fitted to 装箱数, not 5000";
    EXPECT_EQ(second.rows.front().front(), "3");
    EXPECT_TRUE(std::filesystem::exists(folder() / "Data" / "Form" / (kPurchaseTitle + ".DAT")));
}

TEST_F(FrmCompareTest, EachComparisonTitleKeepsItsOwnPositionAndLayout) {
    script(nlohmann::json::parse(R"([[{"action": "resize", "width": 12000, "height": 9000},
                                      {"action": "move_column", "column": "配货数", "to": 1}], [], []])"));
    ShowCompareResult(CartonResult(), kPurchaseTitle, 0);
    ShowCompareResult(CartonResult(), kSortingTitle, 0);
    ShowCompareResult(CartonResult(), kPurchaseTitle, 0);

    EXPECT_EQ(shown(1).columns.front(), "货号");
    EXPECT_NE(shown(1).rect.width, 12000);
    EXPECT_EQ(shown(2).columns.front(), "配货数");
    EXPECT_EQ(shown(2).rect.width, 12000);
    EXPECT_EQ(shown(2).rect.height, 9000);
    EXPECT_NE(position(kPurchaseTitle), position(kSortingTitle));
}

TEST_F(FrmCompareTest, AWindowClosedMaximisedReopensMaximised) {
    script(nlohmann::json::parse(R"([[{"action": "maximise"}], []])"));
    ShowCompareResult(CartonResult(), kPurchaseTitle, 0);
    EXPECT_EQ(position(kPurchaseTitle).back(), '2');
    ShowCompareResult(CartonResult(), kPurchaseTitle, 0);
    EXPECT_EQ(shown(1).state, ui::WindowState::Maximized);
    EXPECT_EQ(shown(1).rect, ui::HeadlessWindows::kScreen);
}

TEST_F(FrmCompareTest, EscClosesLikeTheExitButtonAndExportKeepsTheWindowOpen) {
    script(nlohmann::json::parse(R"([[{"action": "export"}, {"action": "export"}, {"action": "esc"},
                                      {"action": "export"}]])"));
    ShowCompareResult(CartonResult(), "装箱单与配货单的差异", frmCompare::kCartonBillType);

    const auto& exports = shown(0).exports;
    ASSERT_EQ(exports.size(), 2u) << "two exports while open; Esc closed the window before the third";
    EXPECT_FALSE(position("装箱单与配货单的差异").empty()) << "closing saved the position";
    const testing::Workbook book(exports[0]);
    EXPECT_EQ(book.cell("A1")->text, "装箱单与配货单的差异");
    EXPECT_EQ(book.cell("A4")->text, "G1") << "every row from the first, though highlighting walked to the end";
    EXPECT_EQ(book.lastRow(), 9);
}

TEST_F(FrmCompareTest, ResizingPlacesGridAndButtonsAndSkipsWhatCannotFit) {
    frmCompare window;
    window.move(0, 0, 12000, 9000);
    const int width = 12000 - ui::kDefaultFrameWidth, height = 9000 - ui::kDefaultFrameHeight;
    EXPECT_EQ(window.fg1().height(), height - 500);
    EXPECT_EQ(window.fg1().width(), width) << "docked at the top, full width";
    EXPECT_EQ(window.control("CmdExcel").rect, (ui::Rect{width - 2300, height - 400, 1050, 390}));
    EXPECT_EQ(window.control("CmdExit").rect, (ui::Rect{width - 1100, height - 400, 1050, 390}));

    window.move(0, 0, 3000, 900);  // too small for the grid
    EXPECT_EQ(window.fg1().height(), height - 500);
    EXPECT_EQ(window.control("CmdExit").rect.top, 900 - ui::kDefaultFrameHeight - 400);
}

TEST_F(FrmCompareTest, FailuresOfExportAndOfSavingTheLayoutAreShownNotThrown) {
    std::filesystem::create_directories(folder() / "Data");
    std::ofstream(folder() / "Data" / "Form") << "a file where the layout folder should be";
    std::ofstream(folder() / "Export") << "a file where the export folder should be";
    script(nlohmann::json::parse(R"([[{"action": "export"}, {"action": "click", "control": "CmdExit"}]])"));
    EXPECT_NO_THROW(ShowCompareResult(CartonResult(), kPurchaseTitle, 0));

    const auto& messages = presenter().messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& shownMessage : messages) {
        EXPECT_EQ(shownMessage.box.title, kPurchaseTitle);
        EXPECT_EQ(shownMessage.box.icon, ui::Icon::Critical);
    }
    EXPECT_EQ(messages[0].box.text.rfind("导出到电子表格失败。", 0), 0u) << messages[0].box.text;
    EXPECT_EQ(messages[1].box.text.rfind("保存表格布局失败。", 0), 0u) << messages[1].box.text;
}

}  // namespace
}  // namespace vamrules::compare
