// Window positions in ZelRules.INI: the value's format, which fields a stored value applies, the
// shared entry of captions with one first word, and the states.
#include "grid/record_win_pos.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "frame/ini_file.hpp"
#include "grid/grid_fixture.hpp"

namespace vamrules::grid {
namespace {

class RecordWinPosTest : public testing::ComponentFolderTest {
protected:
    // Reads the raw stored string so a test can check the exact value format rather than what Load
    // makes of it.
    std::string stored(const std::string& key) {
        return frame::ReadIniValue(key, "WindowLocation", (folder() / "ZelRules.INI").string()).toText();
    }
    void store(const std::string& key, const std::string& value) {
        frame::WriteIniValue(value, key, "WindowLocation", (folder() / "ZelRules.INI").string());
    }
    // Each call builds a fresh RecordWinPos that is given only the window and the file name, so
    // the INI file is the only thing carried between a save and a later load; the checks below
    // read that file from folder(), so a position given no app path writes there.
    static void load(ui::Window& window) {
        RecordWinPos position;
        position.setObjForm(&window);
        position.setFileName("ZelRules.INI");
        position.Load();
    }
    static void save(ui::Window& window) {
        RecordWinPos position;
        position.setObjForm(&window);
        position.setFileName("ZelRules.INI");
        position.Save();
    }
};

// The key is the caption's text before its first space, and the value is
// left|top|width|height|state, with 0 for a normal window and 2 for a maximised one.
TEST_F(RecordWinPosTest, SaveWritesLeftTopWidthHeightAndStateUnderTheFirstWord) {
    ui::Window window("frmCompare", "采购单与仓库收货单的差异 (PU0001)", 7635, 4620);
    window.move(1200, 800, 7875, 5205);
    save(window);
    EXPECT_EQ(stored("采购单与仓库收货单的差异"), "1200|800|7875|5205|0");

    // Maximising changes only the last field: the stored rectangle stays the window's normal one.
    window.setState(ui::WindowState::Maximized);
    save(window);
    EXPECT_EQ(stored("采购单与仓库收货单的差异"), "1200|800|7875|5205|2");

    // The move to 0,0,100,100 would show in the value if a minimised window were written, so the
    // unchanged string shows that Save skipped it.
    window.setState(ui::WindowState::Minimized);
    window.move(0, 0, 100, 100);
    save(window);
    EXPECT_EQ(stored("采购单与仓库收货单的差异"), "1200|800|7875|5205|2") << "a minimised window leaves the entry";
}

TEST_F(RecordWinPosTest, LoadAppliesTheFieldsThatABarFollows) {
    struct Case {
        std::string value;
        ui::Rect rect;
        ui::WindowState state;
    };
    // Every case starts the window at this rectangle, so a field that Load does not apply shows up
    // as this value.
    const ui::Rect unchanged{10, 20, 3000, 2000};
    // A field is applied only when a bar follows it, so in "100|200|300" the width stays 3000;
    // leading spaces are tolerated and decimals are rounded (1200.4 to 1200, 799.6 to 800); after
    // the non-number "x" no later field is applied, not even the height 5205; a stored maximised
    // state applies no rectangle; a value with no bar changes nothing.
    const std::vector<Case> cases{
        {"1200|800|7875|5205|0", {1200, 800, 7875, 5205}, ui::WindowState::Normal},
        {" 1200|800|7875|5205 ", {1200, 800, 7875, unchanged.height}, ui::WindowState::Normal},
        {"100|200|300", {100, 200, unchanged.width, unchanged.height}, ui::WindowState::Normal},
        {"1200|800|7875|5205|2", unchanged, ui::WindowState::Maximized},
        {"1200.4|799.6|x|5205|0", {1200, 800, unchanged.width, unchanged.height}, ui::WindowState::Normal},
        {"garbage", unchanged, ui::WindowState::Normal},
        {"", unchanged, ui::WindowState::Normal},
    };
    for (const Case& c : cases) {
        store("Window", c.value);
        ui::Window window("frmX", "Window", 0, 0);
        window.move(unchanged.left, unchanged.top, unchanged.width, unchanged.height);
        load(window);
        EXPECT_EQ(window.rect(), c.rect) << c.value;
        EXPECT_EQ(window.state(), c.state) << c.value;
    }
}

// "单据列表 出货" and "单据列表 退货" both key on "单据列表", so the second window takes the first one's place;
// "差异" has no entry, and Load then leaves the window unplaced.
TEST_F(RecordWinPosTest, CaptionsSharingAFirstWordShareOneEntry) {
    ui::Window first("frmA", "单据列表 出货", 0, 0);
    first.move(1, 2, 3000, 4000);
    save(first);
    ui::Window second("frmB", "单据列表 退货", 0, 0);
    load(second);
    EXPECT_EQ(second.rect(), (ui::Rect{1, 2, 3000, 4000}));
    ui::Window other("frmC", "差异", 0, 0);
    load(other);
    EXPECT_FALSE(other.placed());
}

TEST_F(RecordWinPosTest, AFolderThatCannotBeWrittenIsNotReported) {
    ui::Window window("frmX", "Window", 0, 0);
    RecordWinPos position;
    position.setObjForm(&window);
    // The trailing empty part gives the path a closing separator, and the file created on the next
    // line makes that "folder" a regular file, so the INI cannot be written or read there; Save
    // and Load must still not throw.
    position.setAppPath((folder() / "file-not-folder" / "").string());
    std::ofstream(folder() / "file-not-folder") << "x";
    position.setFileName("ZelRules.INI");
    EXPECT_NO_THROW(position.Save());
    EXPECT_NO_THROW(position.Load());
}

}  // namespace
}  // namespace vamrules::grid
