// The bill-list window on its own, over a one-line list: layout on resize, and closing when the
// layout cannot be saved (the user is told, and the position is still kept).
#include <gtest/gtest.h>

#include <fstream>

#include "business/bill_lists.hpp"
#include "frame/ini_file.hpp"
#include "frame/shared_state.hpp"
#include "grid/grid_fixture.hpp"

namespace vamrules::business {
namespace {

std::string OneBill(const BillListKeys&) { return "SELECT 'CH1' AS 出货单, 12.5 AS 结算价"; }

const BillList kOneBill{.name = "frmWareOutBill", .caption = "出货单单据列表", .listSql = OneBill, .currencyColumns = {"结算价"}};

class BillListWindowTest : public testing::ComponentFolderTest {
protected:
    void SetUp() override {
        ComponentFolderTest::SetUp();
        frame::SetSharedConnection(openConnection("sqlite::memory:"));
    }
    void TearDown() override {
        frame::SetSharedConnection(nullptr);
        ComponentFolderTest::TearDown();
    }
};

TEST_F(BillListWindowTest, ResizingPlacesGridAndButtonsAndSkipsWhatCannotFit) {
    BillListWindow window(kOneBill);
    window.move(0, 0, 12000, 9000);
    const int width = 12000 - ui::kDefaultFrameWidth, height = 9000 - ui::kDefaultFrameHeight;
    EXPECT_EQ(window.fg1().height(), height - 500);
    EXPECT_EQ(window.fg1().width(), width) << "docked at the top, full width";
    EXPECT_EQ(window.control("CmdExcel").rect, (ui::Rect{width - 2300, height - 400, 1050, 390}));
    EXPECT_EQ(window.control("CmdExit").rect, (ui::Rect{width - 1100, height - 400, 1050, 390}));

    window.move(0, 0, 3000, 900);  // too small for the grid: its height stays, the buttons still move
    EXPECT_EQ(window.fg1().height(), height - 500);
    EXPECT_EQ(window.control("CmdExit").rect.top, 900 - ui::kDefaultFrameHeight - 400);
}

TEST_F(BillListWindowTest, ALayoutThatCannotBeSavedIsShownAndThePositionIsStillKept) {
    std::filesystem::create_directories(folder() / "Data");
    std::ofstream(folder() / "Data" / "Form") << "a file where the layout folder should be";
    presenter().loadScript({{"windows", nlohmann::json::parse(R"([[{"action": "resize", "width": 9000, "height": 7000}]])")}});
    EXPECT_NO_THROW(ShowBillList(kOneBill, {}));

    ASSERT_EQ(presenter().messages().size(), 1u);
    EXPECT_EQ(presenter().messages()[0].box.title, "出货单单据列表");
    EXPECT_EQ(presenter().messages()[0].box.text.rfind("保存表格布局失败。", 0), 0u);
    const std::string position = frame::ReadIniValue("出货单单据列表", "WindowLocation", (folder() / "ZelRules.INI").string()).toText();
    EXPECT_NE(position.find("|9000|7000|0"), std::string::npos) << position;
    EXPECT_EQ(presenter().shownWindows()[0].rows, (std::vector<std::vector<std::string>>{{"CH1", "¥12.50"}}));
}

}  // namespace
}  // namespace vamrules::business
