// The grid model: binding, column moves, formats, styles, sizing and sorting.
#include "grid/grid.hpp"

#include <gtest/gtest.h>

#include "grid/display_format.hpp"
#include "grid/grid_fixture.hpp"
#include "vamrules/error.hpp"

namespace vamrules::grid {
namespace {

using testing::MakeRecordset;

Recordset Goods() {
    return MakeRecordset({{"货号", DataType::VarChar}, {"数量", DataType::Integer}, {"金额", DataType::Numeric}},
                         {{"A01", 3, Decimal::fromParts(1250, 2)},
                          {"B02", Variant::null(), Decimal::fromParts(-30, 2)},
                          {"C03", 1, Decimal(1234567)}});
}

TEST(Grid, BindingShowsHeaderRowFixedColumnAndOneRowPerRecord) {
    Recordset goods = Goods();
    goods.moveLast();
    Grid grid;
    grid.setDataSource(goods);

    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.cols(), 4);
    EXPECT_EQ(grid.colKey(0), "");
    EXPECT_EQ(grid.colKey(2), "数量");
    EXPECT_EQ(grid.textMatrix(0, 1), "货号");
    EXPECT_EQ(grid.textMatrix(1, 0), "");
    EXPECT_EQ(grid.textMatrix(3, 1), "C03");
    EXPECT_EQ(grid.textMatrix(2, 2), "");  // Null
    EXPECT_EQ(grid.textMatrix(1, 3), "12.50");
    EXPECT_EQ(grid.colIndex("金额"), 3);
    EXPECT_EQ(grid.colIndex("no such"), -1);
    EXPECT_EQ(goods.absolutePosition(), 3) << "binding leaves the record set where it stood";
}

TEST(Grid, BindingShowsOnlyTheRowsTheFilterShows) {
    Recordset goods = Goods();
    goods.setFilter("货号 = 'B02'");
    Grid grid;
    grid.setDataSource(goods);
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.textMatrix(1, 1), "B02");
}

TEST(Grid, ColIndexIgnoresCase) {
    Grid grid;
    grid.setDataSource(MakeRecordset({{"Goods_No", DataType::VarChar}}, {}));
    EXPECT_EQ(grid.colIndex("GOODS_NO"), 1);
    EXPECT_EQ(grid.rows(), 1);
}

TEST(Grid, MovingAColumnCarriesItsCellsWidthAndStylesAndIndexesFollow) {
    Grid grid;
    grid.setDataSource(Goods());
    grid.setColWidth(3, 2000);
    grid.setCellForeColor({2, 3, 2, 3}, kRed);
    grid.setColPosition(3, 1);

    EXPECT_EQ(grid.colKey(1), "金额");
    EXPECT_EQ(grid.colKey(2), "货号");
    EXPECT_EQ(grid.colIndex("金额"), 1);
    EXPECT_EQ(grid.colWidth(1), 2000);
    EXPECT_EQ(grid.textMatrix(2, 1), "-0.30");
    EXPECT_EQ(grid.cellStyle(2, 1).foreColor, kRed);
    EXPECT_FALSE(grid.cellStyle(2, 3).foreColor.has_value());
    EXPECT_EQ(grid.colPos(0), 0);
    EXPECT_EQ(grid.colPos(2), kFixedColWidth + 2000);
}

TEST(Grid, CellStylesCoverTheBlockInEitherCornerOrder) {
    Grid grid;
    grid.setDataSource(Goods());
    grid.setCellFontBold({3, 3, 2, 0}, true);
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c) EXPECT_EQ(grid.cellStyle(r, c).bold, r >= 2) << r << "," << c;
    }
}

TEST(Grid, IndexesOutOfRangeAreRefusedWithTheGridsName) {
    Grid grid;
    grid.setDataSource(Goods());
    const std::vector<std::function<void()>> faults{
        [&] { grid.colWidth(4); },          [&] { grid.setColPosition(1, 4); }, [&] { grid.textMatrix(4, 0); },
        [&] { grid.setCellFontBold({0, 0, 0, -1}, true); }, [&] { grid.setColWidth(1, -5); },
        [&] { grid.setColFormat(1, "0.00"); }, [&] { grid.setHeight(-1); },
    };
    for (const auto& fault : faults) {
        try {
            fault();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::kInvalidArgument);
            EXPECT_NE(e.description().find("fg1"), std::string::npos) << e.description();
        }
    }
}

TEST(DisplayFormat, CurrencyAndPercentPictures) {
    struct Case {
        Variant value;
        std::string_view format;
        std::string text;
    };
    const std::vector<Case> cases{
        {Decimal::fromParts(123456750, 2), kCurrencyFormat, "\xC2\xA5" "1,234,567.50"},
        {-0.3, kCurrencyFormat, "-\xC2\xA5" "0.30"},
        {Decimal::fromParts(5, 3), kCurrencyFormat, "\xC2\xA5" "0.01"},  // half away from zero
        {Decimal::fromParts(1234, 4), kPercentFormat, "12.34%"},
        {0.5, kPercentFormat, "50%"},
        {Decimal::fromParts(5, 3), kPercentFormat, "0.5%"},
        {0, kPercentFormat, "0%"},
        {Variant("0.25"), kPercentFormat, "25%"},
        {Variant("n/a"), kPercentFormat, "n/a"},
        {Variant::null(), kCurrencyFormat, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatCellText(c.value, c.format), c.text) << c.value.toText() << " " << c.format;
}

TEST(Grid, FormatsAndAlignmentApplyToTheColumn) {
    Grid grid;
    grid.setDataSource(Goods());
    grid.setColFormat(3, kCurrencyFormat);
    EXPECT_EQ(grid.textMatrix(1, 3), "\xC2\xA5" "12.50");
    EXPECT_EQ(grid.textMatrix(0, 3), "金额") << "the header keeps its caption";
    EXPECT_EQ(grid.cellAlignment(1, 1), Alignment::LeftCenter);
    EXPECT_EQ(grid.cellAlignment(1, 2), Alignment::RightCenter) << "numbers align right by default";
    grid.setColAlignment(1, Alignment::RightCenter);
    EXPECT_EQ(grid.cellAlignment(1, 1), Alignment::RightCenter);
}

TEST(Grid, AutoSizeFitsTheWidestTextWithWideCharactersCountedTwice) {
    Grid grid;
    grid.setDataSource(Goods());
    grid.setColFormat(3, kCurrencyFormat);
    grid.autoSize(0, grid.cols() - 1);
    EXPECT_EQ(grid.colWidth(0), kFixedColWidth);
    EXPECT_EQ(grid.colWidth(1), 2 * kWideCharTwips + kAutoSizePadding);  // "货号" is wider than "A01"
    EXPECT_EQ(grid.colWidth(3), 13 * kNarrowCharTwips + kAutoSizePadding);  // "¥1,234,567.00"

    grid.setTextMeasure([](std::string_view text, bool) { return static_cast<int>(text.size()) * 10; });
    grid.autoSize(1, 1);
    EXPECT_EQ(grid.colWidth(1), std::max(60 + kAutoSizePadding, kFixedColWidth));
}

TEST(Grid, SortingMovesWholeRowsWithTheirStyles) {
    Grid grid;
    grid.setDataSource(Goods());
    grid.setCellFontBold({3, 0, 3, 3}, true);  // C03
    grid.sort(3, false);                          // 金额 descending: C03, A01, B02
    EXPECT_EQ(grid.textMatrix(1, 1), "C03");
    EXPECT_TRUE(grid.cellStyle(1, 2).bold);
    EXPECT_EQ(grid.textMatrix(3, 1), "B02");
    grid.sort(2, true);  // 数量 ascending: the Null first
    EXPECT_EQ(grid.textMatrix(1, 1), "B02");
}

}  // namespace
}  // namespace vamrules::grid
