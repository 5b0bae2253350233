// Recordset: navigation, filters, clones sharing rows, bookmarks, read-only clones and field writes.
#include "vamrules/recordset.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "vamrules/error.hpp"

namespace vamrules {
namespace {

FieldDefinition fieldOf(std::string name, DataType type, int precision = 0, int scale = 0) {
    FieldDefinition field;
    field.name = std::move(name);
    field.type = type;
    field.precision = precision;
    field.scale = scale;
    return field;
}

Decimal D(std::string_view text) { return *Decimal::parse(text); }

// Five goods lines of a bill, in the order the host added them.
Recordset goods(LockType lock = LockType::Optimistic) {
    return Recordset::fromRows(
        {fieldOf("Goods_No", DataType::VarChar), fieldOf("Grade", DataType::VarChar), fieldOf("Qty", DataType::Integer),
         fieldOf("Price", DataType::Numeric, 11, 2), fieldOf("BillDate", DataType::DBTimeStamp), fieldOf("Posted", DataType::Boolean)},
        {
            {"A01", "1", std::int32_t{5}, D("0.10"), *DateTime::parse("2024-01-05"), true},
            {"a02", "2", std::int32_t{5}, D("12.50"), *DateTime::parse("2024-01-06 10:30"), false},
            {"B01", Variant::null(), std::int32_t{7}, D("0.10"), *DateTime::parse("2024-01-05"), false},
            {"O'Neil", "1  ", std::int32_t{0}, D("3.00"), *DateTime::parse("2024-01-07"), true},
            {"A01", "2", std::int32_t{9}, Variant::null(), Variant::null(), false},
        },
        CursorType::Static, lock);
}

// The Goods_No of the rows visible from the current position on, ending at EOF.
std::string walk(Recordset& rs) {
    std::string seen;
    for (; !rs.eof(); rs.moveNext()) seen += (seen.empty() ? "" : ",") + rs.value("Goods_No").toText();
    return seen;
}

std::string visible(Recordset& rs) {
    rs.moveFirst();
    return walk(rs);
}

long errorNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

TEST(Recordset, NavigatesWithBofAndEofAsAdoDoes) {
    Recordset empty = Recordset::fromRows({fieldOf("X", DataType::Integer)}, {}, CursorType::Static, LockType::ReadOnly);
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recordCount(), 0);
    empty.moveLast();
    EXPECT_TRUE(empty.bof() && empty.eof());
    EXPECT_EQ(errorNumber([&] { (void)empty.value("X"); }), errc::kNoCurrentRecord);

    Recordset rs = goods();
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(walk(rs), "A01,a02,B01,O'Neil,A01");
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(errorNumber([&] { rs.moveNext(); }), errc::kNoCurrentRecord);
    rs.movePrevious();
    EXPECT_EQ(rs.value("qty").toInt64(), 9);  // names without regard to case
    EXPECT_EQ(rs.absolutePosition(), 5);
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(errorNumber([&] { rs.movePrevious(); }), errc::kNoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs.value("Goods_No").toText(), "A01");

    EXPECT_TRUE(rs.hasField("POSTED"));
    EXPECT_EQ(rs.field(3).definition().precision, 11);
    EXPECT_EQ(errorNumber([&] { (void)rs.field("Nope"); }), errc::kNotFound);
    EXPECT_EQ(errorNumber([&] { (void)rs.field(6); }), errc::kNotFound);
}

TEST(Recordset, FilterComparesAsAdoDoes) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"Goods_No = 'a01'", "A01,A01", 2},                    // text without regard to case
        {"[Goods_No] = 'A01' AND Grade = '2'", "A01", 1},
        {"Goods_No = 'o''neil'", "O'Neil", 1},                 // doubled quote inside the value
        {"Grade = '1'", "A01,O'Neil", 2},                      // trailing blanks of the stored value ignored
        {"Qty = 5", "A01,a02", 2},
        {"Qty = '5.0'", "A01,a02", 2},                         // a number column compares numerically
        {"Price = 0.1", "A01,B01", 2},
        {"BillDate = #2024-01-05#", "A01,B01", 2},
        {"BillDate = '2024-01-06 10:30:00'", "a02", 1},
        {"Posted = 'True'", "A01,O'Neil", 2},
        {"Posted = 0 and Qty = 7", "B01", 1},
        {"Grade = NULL", "B01", 1},
        {"Goods_No = 'Z99'", "", 0},
        {"  ", "A01,a02,B01,O'Neil,A01", 5},
    };
    Recordset rs = goods();
    for (auto [filter, expected, count] : cases) {
        rs.moveLast();
        rs.setFilter(filter);  // moves to the first visible row
        EXPECT_EQ(rs.filter(), filter);
        EXPECT_EQ(rs.recordCount(), count) << filter;
        EXPECT_EQ(rs.bof() && rs.eof(), count == 0) << filter;
        EXPECT_EQ(walk(rs), expected) << filter;
    }
}

TEST(Recordset, FilterItCannotReadNamesTheFaultAndKeepsTheOldFilter) {
    const std::pair<const char*, const char*> cases[] = {
        {"Nope = 'x'", "no field named 'Nope' at position 1"},
        {"Qty > 5", "only '=' comparisons are supported at position 5"},
        {"Qty 5", "expected '=' after the field name at position 5"},
        {"Goods_No = 'A01", "the quoted value is not closed at position 12"},
        {"Goods_No = A01", "neither a number nor text in single quotes at position 12"},
        {"Qty = 'many'", "'many' is not a number for field Qty at position 7"},
        {"BillDate = #someday#", "is not a date for field BillDate at position 12"},
        {"Qty = 5 OR Qty = 7", "expected AND or the end of the filter at position 9"},
        {"Qty = 5 AND", "expected a term after AND at position 12"},
        {"[Goods_No = 'A01'", "the field name in brackets is not closed at position 1"},
        {"Qty = ", "expected a value after '=' at position 7"},
    };
    Recordset rs = goods();
    rs.setFilter("Qty = 5");
    rs.moveNext();
    for (auto [filter, fault] : cases) {
        try {
            rs.setFilter(filter);
            ADD_FAILURE() << filter << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::kInvalidArgument);
            EXPECT_NE(e.description().find(fault), std::string::npos) << e.description();
        }
    }
    EXPECT_EQ(rs.filter(), "Qty = 5");
    EXPECT_EQ(rs.value("Goods_No").toText(), "a02");  // the position is kept too
    EXPECT_EQ(rs.recordCount(), 2);
}

TEST(Recordset, ClonesShareRowsAndKeepTheirOwnPositionAndFilter) {
    Recordset host = goods();
    host.moveLast();
    Recordset clone = host.clone();
    EXPECT_EQ(clone.value("Goods_No").toText(), "A01");  // a clone starts at the first row
    EXPECT_EQ(clone.filter(), "");
    clone.setFilter("Goods_No = 'A01'");
    EXPECT_EQ(host.filter(), "");
    EXPECT_EQ(host.recordCount(), 5);
    EXPECT_EQ(host.value("Qty").toInt64(), 9);

    clone.moveNext();
    clone.setValue("Qty", 10);
    EXPECT_EQ(host.value("Qty").toInt64(), 10);  // the same row

    // A row added on a clone is the host's too, at the end, in insertion order.
    clone.addNew();
    clone.setValue("Goods_No", "C01");
    clone.update();
    EXPECT_EQ(host.recordCount(), 6);
    EXPECT_EQ(visible(host), "A01,a02,B01,O'Neil,A01,C01");
    EXPECT_EQ(clone.recordCount(), 2);  // C01 does not pass the clone's filter
}

TEST(Recordset, DeletingUnderAFilterMovesOnCorrectlyAndVanishesEverywhere) {
    Recordset host = goods();
    host.moveNext();  // on a02
    Recordset byGrade = host.clone();
    byGrade.setFilter("Grade = '2'");
    EXPECT_EQ(byGrade.value("Goods_No").toText(), "a02");

    byGrade.deleteCurrent();
    EXPECT_EQ(errorNumber([&] { (void)byGrade.value("Goods_No"); }), errc::kNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { (void)host.value("Goods_No"); }), errc::kNoCurrentRecord);  // the host stood on it
    byGrade.moveNext();
    EXPECT_EQ(byGrade.value("Goods_No").toText(), "A01");  // the next match, none skipped
    host.moveNext();
    EXPECT_EQ(host.value("Goods_No").toText(), "B01");     // the host moves on from where the row was
    EXPECT_EQ(host.recordCount(), 4);
    EXPECT_EQ(byGrade.recordCount(), 1);

    // Deleting every visible row, as the shared routine does, leaves the hidden rows alone.
    Recordset byGoods = host.clone();
    byGoods.setFilter("Goods_No = 'A01'");
    while (!byGoods.eof()) {
        byGoods.deleteCurrent();
        byGoods.moveNext();
    }
    EXPECT_EQ(visible(host), "B01,O'Neil");
    EXPECT_TRUE(byGrade.eof() || byGrade.recordCount() == 0);
    byGrade.moveFirst();
    EXPECT_TRUE(byGrade.bof() && byGrade.eof());
}

TEST(Recordset, BookmarksAreRowIdentitiesSharedByClones) {
    Recordset host = goods();
    Recordset clone = host.clone();
    clone.setFilter("Goods_No = 'B01'");
    const Bookmark b01 = clone.bookmark();
    host.setBookmark(b01);
    EXPECT_EQ(host.value("Goods_No").toText(), "B01");

    host.moveFirst();
    host.deleteCurrent();  // rows before B01 go; its bookmark stays good
    host.setBookmark(b01);
    EXPECT_EQ(host.absolutePosition(), 2);

    const Bookmark deleted = 1;
    EXPECT_EQ(errorNumber([&] { host.setBookmark(deleted); }), errc::kNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { host.setBookmark(99); }), errc::kInvalidArgument);
    host.moveLast();
    host.moveNext();
    EXPECT_EQ(errorNumber([&] { (void)host.bookmark(); }), errc::kNoCurrentRecord);
}

TEST(Recordset, ReadOnlyCloneRefusesWrites) {
    Recordset host = goods();
    Recordset reader = host.clone(LockType::ReadOnly);
    EXPECT_EQ(reader.lockType(), LockType::ReadOnly);
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"setValue", [&] { reader.setValue("Qty", 1); }},
        {"addNew", [&] { reader.addNew(); }},
        {"deleteCurrent", [&] { reader.deleteCurrent(); }},
        {"updateBatch", [&] { reader.updateBatch(); }},
    };
    for (const auto& [what, write] : writes) EXPECT_EQ(errorNumber(write), errc::kReadOnly) << what;
    EXPECT_EQ(reader.recordCount(), 5);
    host.setValue("Qty", 1);  // the host keeps its own lock
    EXPECT_EQ(reader.value("Qty").toInt64(), 1);
    EXPECT_EQ(host.clone().lockType(), LockType::Optimistic);
}

TEST(Recordset, FieldWritesTakeTheFieldsType) {
    Recordset rs = goods();
    rs.setValue("Price", 0.1);
    EXPECT_EQ(rs.value("Price").toText(), "0.10");
    rs.setValue("Price", "2.345");
    EXPECT_EQ(rs.value("Price").toText(), "2.35");
    rs.setValue("Qty", "12");
    EXPECT_EQ(rs.value("Qty").type(), VariantType::Int32);
    rs.setValue("BillDate", "2024-02-01");
    EXPECT_EQ(rs.value("BillDate").type(), VariantType::DateTime);
    rs.setValue("Goods_No", std::int32_t{7});
    EXPECT_EQ(rs.value("Goods_No"), Variant("7"));
    rs.setValue("Grade", Variant());
    EXPECT_TRUE(rs.value("Grade").isNull());

    EXPECT_EQ(errorNumber([&] { rs.setValue("Qty", "many"); }), errc::kTypeMismatch);
    EXPECT_EQ(errorNumber([&] { rs.setValue("Qty", 3e9); }), errc::kOverflow);
    EXPECT_EQ(errorNumber([&] { rs.setValue("Price", D("1000000000")); }), errc::kOverflow);
    EXPECT_EQ(rs.value("Qty").toInt64(), 12);  // a refused write changes nothing
}

TEST(Recordset, LocalRecordSetAndClosedState) {
    Recordset layout;
    layout.appendField("ColName", DataType::VarChar, 50);
    layout.appendField("Width", DataType::Integer, 4);
    EXPECT_EQ(errorNumber([&] { layout.appendField("width", DataType::Integer, 4); }), errc::kInvalidArgument);
    EXPECT_FALSE(layout.isOpen());
    EXPECT_EQ(errorNumber([&] { (void)layout.eof(); }), errc::kClosed);
    layout.open();
    EXPECT_TRUE(layout.bof() && layout.eof());
    layout.addNew();
    layout.setValue("ColName", "Goods_No");
    layout.setValue("Width", 1200);
    layout.update();
    EXPECT_EQ(layout.recordCount(), 1);
    EXPECT_FALSE(layout.hasPendingChanges());
    EXPECT_EQ(errorNumber([&] { layout.open(); }), errc::kAlreadyOpen);

    Recordset clone = layout.clone();
    layout.close();
    EXPECT_EQ(errorNumber([&] { layout.moveFirst(); }), errc::kClosed);
    EXPECT_EQ(clone.value("Width").toInt64(), 1200);  // closing one cursor leaves its clones open
}

}  // namespace
}  // namespace vamrules
