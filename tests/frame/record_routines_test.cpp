// Record-set and value routines on local record sets.
#include <gtest/gtest.h>

#include "frame/record_routines.hpp"
#include "vamrules/error.hpp"

namespace vamrules::frame {
namespace {

Recordset goods(std::initializer_list<const char*> numbers) {
    Recordset rows;
    rows.appendField("Goods_No", DataType::VarChar, 20);
    rows.open();
    for (const char* number : numbers) {
        rows.addNew();
        rows.setValue("Goods_No", Variant(number));
        rows.update();
    }
    return rows;
}

TEST(DeleteAllRows, DeletesTheVisibleRowsOrAllOfThem) {
    Recordset empty = goods({});
    DeleteAllRows(empty, true);
    EXPECT_EQ(empty.recordCount(), 0);

    Recordset filtered = goods({"A", "B", "A"});
    filtered.setFilter("Goods_No = 'A'");
    DeleteAllRows(filtered, false);
    filtered.setFilter("");
    EXPECT_EQ(filtered.recordCount(), 1) << "only the rows under the filter went";
    EXPECT_EQ(filtered.value("Goods_No"), Variant("B"));

    Recordset all = goods({"A", "B", "C"});
    all.setFilter("Goods_No = 'B'");
    DeleteAllRows(all, true);
    EXPECT_EQ(all.recordCount(), 0);
}

TEST(RecordsetRoutines, CloseMoveFirstAndHasFieldNeverFailOnOddInput) {
    Recordset rows = goods({"A", "B"});
    rows.moveNext();
    MoveFirstIfAny(rows);
    EXPECT_EQ(rows.value("Goods_No"), Variant("A"));
    EXPECT_TRUE(HasField(rows, "GOODS_NO"));
    EXPECT_FALSE(HasField(rows, "Goods"));

    CloseRecordset(rows);
    EXPECT_FALSE(rows.isOpen());
    CloseRecordset(rows);
    MoveFirstIfAny(rows);
    DeleteAllRows(rows, true);
}

TEST(ValueRoutines, NullToZeroAndDateText) {
    EXPECT_EQ(NullToZero(Variant::null()), Variant(std::int16_t{0}));
    EXPECT_EQ(NullToZero(Variant("")), Variant(""));
    EXPECT_TRUE(NullToZero(Variant()).isEmpty());
    EXPECT_EQ(FormatDateText(Variant("2024/3/5")), "2024-03-05");
    EXPECT_EQ(FormatDateText(Variant(DateTime{2024, 12, 31, 23, 59, 0, 0})), "2024-12-31");
    EXPECT_THROW(FormatDateText(Variant("not a date")), Error);
}

}  // namespace
}  // namespace vamrules::frame
