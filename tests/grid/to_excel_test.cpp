// The spreadsheet export, read back from the written .xlsx: title, captions by type, the border
// block, rows from the current record, the ProcessOther hook, and failures.
#include "grid/to_excel.hpp"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <fstream>

#include "frame/shared_state.hpp"
#include "grid/grid_fixture.hpp"
#include "grid/xlsx_reader.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules::grid {
namespace {

using testing::MakeRecordset;
using testing::Workbook;

// One side as Workbook::borders reports it, a style and a colour; a bordered cell has this on all
// four sides.
const std::string kBlueHair = "hair FF0000FF";

// Three rows of a text, an integer and a numeric field; the second row's integer is Null and its
// numeric is negative, and the first numeric, 12.50, is written to the sheet as 12.5.
Recordset Differences() {
    return MakeRecordset({{"货号", DataType::VarChar}, {"数量", DataType::Integer}, {"金额", DataType::Numeric}},
                         {{"A01", 3, Decimal::fromParts(1250, 2)}, {"B02", Variant::null(), Decimal(-4)}, {"C03", 1, Decimal(0)}});
}

class ToExcelTest : public testing::ComponentFolderTest {
protected:
    // The title is the same for every export; fixField defaults to 3, which covers every field of
    // Differences.
    std::filesystem::path exportOf(Recordset& data, std::int16_t fixField = 3) {
        return clsToExcel().ToExcel("采购单与仓库收货单的差异", data, fixField);
    }

    // The ASSERT leaves only this helper, so the calling test goes on to its next check.
    static void expectBordered(const Workbook& book, const std::string& reference) {
        const auto* cell = book.cell(reference);
        ASSERT_NE(cell, nullptr) << reference;
        EXPECT_EQ(book.borders(*cell), std::vector<std::string>(4, kBlueHair)) << reference;
    }
};

TEST_F(ToExcelTest, TitleCaptionsRowsAndBorderFollowTheLayout) {
    Recordset data = Differences();
    // The layout is row 1 for the title merged across one column per field, an empty row 2, the
    // captions in row 3 and one row per record from row 4, so three records end at row 6.
    const auto path = exportOf(data);
    EXPECT_EQ(path.parent_path(), folder() / "Export");
    EXPECT_EQ(path.filename().string().rfind("采购单与仓库收货单的差异_", 0), 0u) << path;
    EXPECT_EQ(presenter().windows().looseExports(), std::vector<std::string>{path.string()}) << "handed to the user";
    EXPECT_TRUE(data.eof()) << "the copy leaves the record set after its last row";

    const Workbook book(path);
    EXPECT_EQ(book.mergedRanges(), std::vector<std::string>{"A1:C1"});
    const auto* title = book.cell("A1");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "采购单与仓库收货单的差异");
    EXPECT_EQ(book.fontName(*title), "楷体");
    EXPECT_EQ(book.fontSize(*title), "24");
    EXPECT_EQ(book.horizontal(*title), "center");
    EXPECT_EQ(book.cell("A2"), nullptr) << "row 2 stays empty";

    // Captions align by field type: the VarChar and Integer captions align left and only the
    // Numeric one aligns right.
    const std::vector<std::pair<std::string, std::string>> captions{{"A3", "left"}, {"B3", "left"}, {"C3", "right"}};
    for (const auto& [reference, alignment] : captions) {
        const auto* caption = book.cell(reference);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(book.horizontal(*caption), alignment) << reference << ": only numeric (131) captions align right";
        EXPECT_EQ(book.vertical(*caption), "center");
    }
    EXPECT_EQ(book.cell("C3")->text, "金额");

    EXPECT_EQ(book.cell("A4")->text, "A01");
    EXPECT_EQ(book.cell("B4")->type, "n");
    EXPECT_EQ(book.cell("C4")->text, "12.5");
    EXPECT_EQ(book.cell("B5")->type, "blank") << "a Null is an empty cell";
    EXPECT_EQ(book.cell("A6")->text, "C03");
    EXPECT_EQ(book.lastRow(), 6);
    // The border block covers the captions and every data row, A3 through C6, including the blank
    // Null cell B5.
    for (const char* reference : {"A3", "C3", "B5", "A6", "C6"}) expectBordered(book, reference);
    // Fitted to the widest text plus 2 (the writer stores widths with its own padding of 0.71).
    EXPECT_NEAR(book.columnWidth(1), 6.71, 0.01) << "货号: 4 units";
    EXPECT_NEAR(book.columnWidth(3), 7.71, 0.01) << "12.50: 5 units";
}

// Rows are copied from the current record to the end, but the bordered block is sized by the
// record count.
TEST_F(ToExcelTest, RowsStartAtTheCurrentRecordWhileTheBorderSpansTheRecordCount) {
    Recordset data = Differences();
    // After one step, B02 and C03 fill rows 4 and 5, and row 6 stays blank yet bordered, because
    // three records still give a block ending at row 6.
    data.moveNext();
    const Workbook first(exportOf(data));
    EXPECT_EQ(first.cell("A4")->text, "B02");
    EXPECT_EQ(first.cell("A5")->text, "C03");
    EXPECT_EQ(first.cell("A6")->type, "blank");
    expectBordered(first, "C6");
    EXPECT_EQ(first.lastRow(), 6);

    // The first export left the record set at its end, so nothing is copied, while the border
    // still reaches row 6.
    const Workbook second(exportOf(data));  // not moved back in between
    EXPECT_EQ(second.cell("A4")->type, "blank") << "a second export copies no rows";
    expectBordered(second, "B6");
    EXPECT_EQ(second.lastRow(), 6);
}

// With no records and FixField 1, the title still merges across both fields and the sheet ends at
// the caption row; only the first field gets a caption, but both caption cells are bordered.
TEST_F(ToExcelTest, AnEmptyListGivesTitleAndBorderedCaptionsOnly) {
    Recordset empty = MakeRecordset({{"货号", DataType::VarChar}, {"差异数", DataType::Numeric}}, {});
    const Workbook book(exportOf(empty, 1));
    EXPECT_EQ(book.mergedRanges(), std::vector<std::string>{"A1:B1"});
    EXPECT_EQ(book.lastRow(), 3);
    expectBordered(book, "A3");
    expectBordered(book, "B3");
    EXPECT_EQ(book.cell("B3")->type, "blank") << "a field after FixField gets an empty caption";
}

TEST_F(ToExcelTest, ProcessOtherMayChangeTheSheetBeforeTheColumnsAreFitted) {
    // SizeCount is read from SysOption through the shared connection and handed to the hook as its
    // fourth argument, here 6.
    auto connection = openConnection("sqlite::memory:");
    connection->execute("CREATE TABLE SysOption (Name varchar(50), Data varchar(100))");
    connection->execute("INSERT INTO SysOption (Name, Data) VALUES ('SizeCount', '6')");
    frame::SetSharedConnection(connection);

    clsToExcel exporter;
    std::vector<int> seen;
    // The hook writes into the empty row 2 and widens column A to 50; the later width of 6.71
    // shows that column fitting runs after the hook and replaces its width.
    exporter.ProcessOther = [&](lxw_workbook*, lxw_worksheet* sheet, std::int16_t fixField, std::int16_t sizeCount) {
        seen = {fixField, sizeCount};
        worksheet_write_string(sheet, 1, 0, "a remark written by the owner", nullptr);
        worksheet_set_column(sheet, 0, 0, 50, nullptr);
    };
    Recordset data = Differences();
    const Workbook book(exporter.ToExcel("差异", data, 3));
    // The connection is cleared so later tests do not read this SysOption.
    frame::SetSharedConnection(nullptr);

    EXPECT_EQ(seen, (std::vector<int>{3, 6}));
    EXPECT_EQ(book.cell("A2")->text, "a remark written by the owner");
    EXPECT_NEAR(book.columnWidth(1), 6.71, 0.01) << "fitting comes after the hook";
}

TEST_F(ToExcelTest, EveryExportIsANewWorkbookAndAFailureRaisesWithoutLeavingAFile) {
    Recordset data = Differences();
    const auto first = exportOf(data);
    // The previous export left the record set at its end, so it is rewound before the second
    // export.
    data.moveFirst();
    const auto second = exportOf(data);
    // Two exports of the same title give two different files, and the first one is not
    // overwritten.
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));

    std::filesystem::remove_all(folder() / "Export");
    // A regular file named Export stands where the export folder belongs, so the folder cannot be
    // created and ToExcel must raise Error.
    std::ofstream(folder() / "Export") << "a file where the folder should be";
    data.moveFirst();
    EXPECT_THROW(exportOf(data), Error);
}

}  // namespace
}  // namespace vamrules::grid
