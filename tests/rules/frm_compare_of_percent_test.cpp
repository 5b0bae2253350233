// The tolerance window, headless: the percentage picture and unfitted widths, column layout and
// position kept per caption (allowance and grouping), Esc, repeated exports of every row, resizing,
// and a layout that cannot be saved (shown, and the position is still saved).
#include "rules/frm_compare_of_percent.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "frame/ini_file.hpp"
#include "grid/grid_fixture.hpp"
#include "grid/xlsx_reader.hpp"

namespace vamrules::rules {
namespace {

const std::string kFivePercent = "采购收货数(含采购退货)允许超出采购数5%";
const std::string kTenPercent = "采购收货数(含采购退货)允许超出采购数10%";
const std::string kFivePercentByGoods = "采购收货数(含采购退货)允许超出采购数5%(按货号)";

Recordset Report() {
    return testing::MakeRecordset({{"货号", DataType::VarChar}, {"采购数", DataType::Integer}, {"超出数", DataType::Integer},
                                   {"超出百分比", DataType::Numeric}},
                                  {{"YS24T001", 100, 6, Decimal::parse("0.06").value()},
                                   {"QL24W001", Variant::null(), 3, Variant::null()},
                                   {"QL24K001", 10, 10, Decimal::parse("1.00").value()}});
}

class FrmCompareOfPercentTest : public testing::ComponentFolderTest {
protected:
    void script(const nlohmann::json& windows) { presenter().loadScript({{"windows", windows}}); }
    // As the tolerance check shows it: caption, Process while hidden, modal, unloaded once closed.
    void show(const std::string& caption, const Recordset& report = Report()) {
        frmCompareOfPercent window;
        window.setCaption(caption);
        window.Process(report);
        frame::CurrentPresenter().showModal(window);
        window.unload();
    }
    const ui::WindowRecord& shown(std::size_t index) { return presenter().shownWindows().at(index); }
    std::string position(const std::string& key) {
        return frame::ReadIniValue(key, "WindowLocation", (folder() / "ZelRules.INI").string()).toText();
    }
    int width(const ui::WindowRecord& window, const std::string& column) {
        for (std::size_t i = 0; i < window.columns.size(); ++i) {
            if (window.columns[i] == column) return window.widths.at(i);
        }
        ADD_FAILURE() << "no column " << column;
        return -1;
    }
};

TEST_F(FrmCompareOfPercentTest, ShowsPercentagesThroughThePictureWithDefaultWidths) {
    show(kFivePercent);
    const ui::WindowRecord& window = shown(0);
    EXPECT_EQ(window.name, "frmCompareOfPercent");
    EXPECT_EQ(window.caption, kFivePercent);
    ASSERT_EQ(window.rows.size(), 3u);
    EXPECT_EQ(window.rows[0].back(), "6%");
    EXPECT_EQ(window.rows[1].back(), "");
    EXPECT_EQ(window.rows[2].back(), "100%");
    for (const int w : window.widths) EXPECT_EQ(w, grid::kDefaultColWidth) << "widths are not fitted to the contents";
}

TEST_F(FrmCompareOfPercentTest, EachCaptionKeepsItsOwnLayoutAndPosition) {
    script(nlohmann::json::parse(R"([[{"action": "resize", "width": 9000, "height": 7000},
                                      {"action": "column_width", "column": "超出数", "width": 2000},
                                      {"action": "move_column", "column": "超出百分比", "to": 1}], [], [], []])"));
    show(kFivePercent);
    show(kTenPercent);
    show(kFivePercentByGoods);
    show(kFivePercent);

    for (std::size_t other : {1u, 2u}) {
        EXPECT_EQ(shown(other).columns.front(), "货号") << shown(other).caption;
        EXPECT_EQ(width(shown(other), "超出数"), grid::kDefaultColWidth) << shown(other).caption;
        EXPECT_NE(shown(other).rect.width, 9000) << shown(other).caption;
    }
    EXPECT_EQ(shown(3).columns.front(), "超出百分比");
    EXPECT_EQ(width(shown(3), "超出数"), 2000);
    EXPECT_EQ(shown(3).rect.width, 9000);
    EXPECT_EQ(shown(3).rect.height, 7000);
    for (const std::string& caption : {kFivePercent, kTenPercent, kFivePercentByGoods}) {
        EXPECT_TRUE(std::filesystem::exists(folder() / "Data" / "Form" / (caption + ".DAT"))) << caption;
    }
    EXPECT_NE(position(kFivePercent), position(kTenPercent));
    EXPECT_NE(position(kFivePercent), position(kFivePercentByGoods));
}

TEST_F(FrmCompareOfPercentTest, EscClosesAndEveryExportCopiesEveryRow) {
    script(nlohmann::json::parse(R"([[{"action": "export"}, {"action": "export"}, {"action": "esc"},
                                      {"action": "export"}]])"));
    show(kFivePercent);
    const auto& exports = shown(0).exports;
    ASSERT_EQ(exports.size(), 2u) << "two exports while open; Esc closed the window before the third";
    for (const std::string& path : exports) {
        const testing::Workbook book(path);
        EXPECT_EQ(book.cell("A1")->text, kFivePercent);
        EXPECT_EQ(book.cell("A4")->text, "YS24T001") << path;
        EXPECT_EQ(book.lastRow(), 6) << path;
    }
    EXPECT_FALSE(position(kFivePercent).empty()) << "closing saved the position";
}

TEST_F(FrmCompareOfPercentTest, ResizingPlacesGridAndButtonsAndSkipsWhatCannotFit) {
    frmCompareOfPercent window;
    window.move(0, 0, 10000, 8000);
    const int width = 10000 - ui::kDefaultFrameWidth, height = 8000 - ui::kDefaultFrameHeight;
    EXPECT_EQ(window.fg1().height(), height - 500);
    EXPECT_EQ(window.fg1().width(), width) << "docked at the top, full width";
    EXPECT_EQ(window.control("CmdExcel").rect, (ui::Rect{width - 2300, height - 400, 1050, 390}));
    EXPECT_EQ(window.control("CmdExit").rect, (ui::Rect{width - 1100, height - 400, 1050, 390}));
    EXPECT_TRUE(window.control("CmdExit").cancel);

    window.move(0, 0, 3000, 900);  // too small for the grid
    EXPECT_EQ(window.fg1().height(), height - 500);
    EXPECT_EQ(window.control("CmdExit").rect.top, 900 - ui::kDefaultFrameHeight - 400);
}

TEST_F(FrmCompareOfPercentTest, ALayoutThatCannotBeSavedIsShownAndThePositionStillSaved) {
    std::filesystem::create_directories(folder() / "Data");
    std::ofstream(folder() / "Data" / "Form") << "a file where the layout folder should be";
    EXPECT_NO_THROW(show(kFivePercent));
    ASSERT_EQ(presenter().messages().size(), 1u);
    EXPECT_EQ(presenter().messages()[0].box.text.rfind("保存表格布局失败。", 0), 0u);
    EXPECT_FALSE(position(kFivePercent).empty());
}

}  // namespace
}  // namespace vamrules::rules
