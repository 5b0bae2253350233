// The bill being edited in the host's record sets: content validation through clones (the host's
// filter and current row kept), removal of empty lines and the total quantities it writes, and
// the colour / inner length being entered.
#include <initializer_list>
#include <limits>

#include "frame/shared_state.hpp"
#include "validate_fixture.hpp"

namespace vamrules::testing {
namespace {

// A local record set: fields by name (the size columns as integers, the rest as text) and rows.
Recordset makeRecordset(std::initializer_list<const char*> fields, std::initializer_list<std::vector<Variant>> rows) {
    Recordset recordset;
    for (const char* name : fields) {
        const bool quantity = name[0] == 'S' || std::string_view(name) == "Quantity";
        recordset.appendField(name, quantity ? DataType::Integer : DataType::VarChar, quantity ? 4 : 20);
    }
    recordset.open();
    for (const auto& row : rows) {
        recordset.addNew();
        std::size_t i = 0;
        for (const char* name : fields) recordset.setValue(name, row[i++]);
        recordset.update();
    }
    if (!recordset.eof() || !recordset.bof()) recordset.moveFirst();
    return recordset;
}

Recordset goodsOf(std::initializer_list<std::vector<Variant>> rows) {
    return makeRecordset({"GoodsRowID", "Goods_No", "Quantity"}, rows);
}

Recordset detailOf(std::initializer_list<std::vector<Variant>> rows) {
    return makeRecordset({"GoodsRowID", "ColorID", "Long", "S1", "S2", "S3"}, rows);
}

std::vector<std::string> column(Recordset& recordset, const char* name) {
    Recordset all = recordset.clone();
    std::vector<std::string> values;
    for (; !all.eof(); all.moveNext()) values.push_back(all.value(name).toText());
    return values;
}

const Variant N = Variant::null();

class BillContent : public ::testing::Test {
protected:
    void SetUp() override { frame::SetPresenter(presenter); }
    void TearDown() override { frame::SetPresenter(nullptr); }
    std::shared_ptr<ui::HeadlessPresenter> presenter = std::make_shared<ui::HeadlessPresenter>();
    Validate validate;
};

TEST_F(BillContent, ContentNeedsOneDetailRowWithColourLengthAndAQuantity) {
    struct Case {
        const char* name;
        std::vector<Variant> detailRow;
        bool expected;
    };
    const Case cases[] = {
        {"a quantity in S3", {"R1", "C", "L", 0, N, 1}, true},
        {"negative quantity", {"R1", "C", "L", -2, N, N}, true},
        {"zeros and nulls", {"R1", "C", "L", 0, N, 0}, false},
        {"no inner length", {"R1", "C", N, 5, 5, 5}, false},
        {"blank colour", {"R1", "  ", "L", 5, 5, 5}, false},
        {"a row of no goods line", {"R9", "C", "L", 5, 5, 5}, false},
    };
    for (const Case& c : cases) {
        Recordset goods = goodsOf({{"R1", "", 0}});
        Recordset detail = makeRecordset({"GoodsRowID", "ColorID", "Long", "S1", "S2", "S3"}, {});
        detail.addNew();
        std::size_t i = 0;
        for (const char* name : {"GoodsRowID", "ColorID", "Long", "S1", "S2", "S3"}) detail.setValue(name, c.detailRow[i++]);
        detail.update();
        const std::size_t before = presenter->messages().size();
        EXPECT_EQ(validate.ContentValidation(goods, detail, "GoodsRowID"), c.expected) << c.name;
        ASSERT_EQ(presenter->messages().size(), before + (c.expected ? 0 : 1)) << c.name;
        if (!c.expected) {
            const ui::MessageBox& box = presenter->messages().back().box;
            EXPECT_EQ(box.text, "请输入货号,数量及其它内容!");
            EXPECT_EQ(box.title, "检验");
            EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        }
    }
}

TEST_F(BillContent, ContentValidationSeesFilteredLinesAndLeavesTheHostsRowsAlone) {
    Recordset goods = goodsOf({{"R1", "A", 0}, {"R2", "B", 0}, {"R3", "C", 0}});
    Recordset detail = detailOf({{"R1", "C", "L", 0, 0, 0}, {"R3", "C", "L", 0, 4, 0}});
    goods.setFilter("Goods_No='B'");  // hides the line with content
    detail.setFilter("GoodsRowID='R1'");
    EXPECT_TRUE(validate.ContentValidation(goods, detail, "GoodsRowID"));
    EXPECT_EQ(goods.filter(), "Goods_No='B'");
    EXPECT_EQ(goods.value("GoodsRowID").toText(), "R2");
    EXPECT_EQ(detail.filter(), "GoodsRowID='R1'");

    goods.setFilter("");
    goods.moveLast();
    detail.setFilter("");
    detail.moveLast();
    EXPECT_TRUE(validate.ContentValidation(goods, detail, "GoodsRowID"));
    EXPECT_EQ(goods.value("GoodsRowID").toText(), "R3");
    EXPECT_EQ(detail.value("GoodsRowID").toText(), "R3");
    EXPECT_TRUE(presenter->messages().empty());

    Recordset noGoods = goodsOf({});
    EXPECT_FALSE(validate.ContentValidation(noGoods, detail, "GoodsRowID"));
    EXPECT_EQ(presenter->messages().size(), 1u);
}

TEST_F(BillContent, DeleteEmptyRowKeepsOnlyLinesWithQuantitiesAndTotalsThem) {
    // R1: one full row, one all-zero row; R2: no goods number; R3: no detail rows; R4: a quantity
    // read before an empty inner length (the row goes, the line stays with 0); R6: two full rows.
    // S1 comes before ColorID and Long here.
    Recordset goods = goodsOf({{"R1", "G1", 99}, {"R2", "  ", 7}, {"R3", "G3", 3}, {"R4", "G4", 1}, {"R6", "G6", 0}});
    Recordset detail = makeRecordset({"GoodsRowID", "S1", "ColorID", "Long", "S2", "S3"},
                                     {{"R1", 2, "C", "L", 3, N},
                                      {"R1", 0, "C", "L2", 0, N},
                                      {"R2", 5, "C", "L", 5, 5},
                                      {"R4", 4, "C", " ", 0, 0},
                                      {"R6", 1, "C", "L", 1, 1},
                                      {"R6", 0, "D", "L", 0, 10}});
    EXPECT_TRUE(validate.DeleteEmptyRow(goods, detail, "GoodsRowID"));
    EXPECT_EQ(column(goods, "GoodsRowID"), (std::vector<std::string>{"R1", "R4", "R6"}));
    EXPECT_EQ(column(goods, "Quantity"), (std::vector<std::string>{"5", "0", "13"}));
    EXPECT_EQ(detail.filter(), "[GoodsRowID]='R6'");  // as set for the last line visited
    detail.setFilter("");
    EXPECT_EQ(column(detail, "GoodsRowID"), (std::vector<std::string>{"R1", "R6", "R6"}));
    EXPECT_EQ(goods.value("GoodsRowID").toText(), "R6");  // rests on the last row
    EXPECT_TRUE(presenter->messages().empty());
}

TEST_F(BillContent, DeleteEmptyRowReadsFieldsInOrder) {
    struct Case {
        const char* name;
        std::vector<Variant> detailRow;  // GoodsRowID, ColorID, Long, S1, S2, S3
        bool lineKept;
    };
    const Case cases[] = {
        {"colour empty before the sizes", {"R1", N, "L", 6, 0, 0}, false},
        {"inner length blank before the sizes", {"R1", "C", "  ", 6, 0, 0}, false},
        {"all sizes zero", {"R1", "C", "L", 0, 0, N}, false},
        {"one size", {"R1", "C", "L", 0, 0, 2}, true},
    };
    for (const Case& c : cases) {
        Recordset goods = goodsOf({{"R1", "G1", 0}});
        Recordset detail = detailOf({});
        detail.addNew();
        std::size_t i = 0;
        for (const char* name : {"GoodsRowID", "ColorID", "Long", "S1", "S2", "S3"}) detail.setValue(name, c.detailRow[i++]);
        detail.update();
        EXPECT_TRUE(validate.DeleteEmptyRow(goods, detail, "GoodsRowID")) << c.name;
        EXPECT_EQ(goods.recordCount(), c.lineKept ? 1 : 0) << c.name;
        EXPECT_EQ(detail.recordCount(), c.lineKept ? 1 : 0) << c.name;
    }
}

TEST_F(BillContent, DeleteEmptyRowOnNoGoodsAndOnAFailure) {
    Recordset none = goodsOf({});
    Recordset detail = detailOf({{"R1", "C", "L", 1, 1, 1}});
    EXPECT_TRUE(validate.DeleteEmptyRow(none, detail, "GoodsRowID"));
    EXPECT_EQ(detail.filter(), "");  // returned at once

    // The sizes of one detail row beyond the 32-bit range: one error box, False, rows changed so
    // far stay changed.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    Recordset goods = goodsOf({{"R0", "", 0}, {"R1", "G1", 0}});
    Recordset overflowing = detailOf({{"R0", "C", "L", 1, 1, 1}, {"R1", "C", "L", big, 1, 0}});
    EXPECT_FALSE(validate.DeleteEmptyRow(goods, overflowing, "GoodsRowID"));
    ASSERT_EQ(presenter->messages().size(), 1u);
    const ui::MessageBox& box = presenter->messages().back().box;
    EXPECT_EQ(box.title, "DeleteEmptyRow");
    EXPECT_TRUE(box.text.starts_with("程序错误,请重试!\r\n\r\n错误源:")) << box.text;
    EXPECT_EQ(column(goods, "GoodsRowID"), (std::vector<std::string>{"R1"}));

    // A goods-row id column that is no plain name is refused the same way.
    Recordset goods2 = goodsOf({{"R1", "G1", 0}});
    EXPECT_FALSE(validate.DeleteEmptyRow(goods2, detail, "GoodsRowID]"));
    EXPECT_EQ(presenter->messages().size(), 2u);
}

TEST_F(BillContent, DeleteEmptyRowWithApostrophesInIds) {
    Recordset goods = goodsOf({{"R'1", "G1", 0}, {"R'2", "G2", 0}});
    Recordset detail = detailOf({{"R'1", "C", "L", 1, 2, 3}, {"R'2", "C", "L", 0, 0, 0}});
    EXPECT_TRUE(validate.DeleteEmptyRow(goods, detail, "GoodsRowID"));
    EXPECT_EQ(column(goods, "GoodsRowID"), (std::vector<std::string>{"R'1"}));
    EXPECT_EQ(column(goods, "Quantity"), (std::vector<std::string>{"6"}));
}

// CheckColorLong looks the value up in the database.
TEST_P(ValidateTest, ColourOrInnerLengthMustBeListedAndUniqueWithinTheGoodsLine) {
    Recordset goods = goodsOf({{"R1", " YS24J001 ", 0}, {"R2", "YS24J002", 0}});
    Recordset detail = detailOf({{"R1", "03", "76", 1, 0, 0}, {"R1", "03", "81", 1, 0, 0}, {"R2", "03", "76", 1, 0, 0}});
    detail.moveNext();  // editing the row (03, 81) of line R1
    struct Case {
        const char* edit;
        const char* field;
        bool expected;
        const char* message;  // empty: none
    };
    const Case cases[] = {
        {"01", "Grade", true, ""},
        {"03", "ColorID", true, ""},                                   // its own colour again
        {"76", "LONG", false, "颜色编号+内长不能重复,请检查!"},         // 03/76 is the first row's
        {"81", "long", true, ""},
        {"01", "colorid", false, "YS24J001没有此颜色编号,请重输!"},    // not a colour of YS24J001
        {"99", "Long", false, "YS24J001没有此内长,请重输!"},
    };
    for (const Case& c : cases) {
        const std::size_t before = presenter->messages().size();
        EXPECT_EQ(validate.CheckColorLong(c.edit, goods, detail, "GoodsRowID", c.field), c.expected) << c.edit << " " << c.field;
        if (*c.message) {
            ASSERT_EQ(presenter->messages().size(), before + 1) << c.edit;
            EXPECT_EQ(presenter->messages().back().box.text, c.message);
            EXPECT_EQ(presenter->messages().back().box.title, "提示");
            EXPECT_EQ(presenter->messages().back().box.icon, ui::Icon::Exclamation);
        } else {
            EXPECT_EQ(presenter->messages().size(), before) << c.edit;
        }
        EXPECT_EQ(detail.value("Long").toText(), "81");  // the host's row stays current
    }
    // Another goods line may hold the same colour and inner length.
    goods.moveNext();
    detail.moveLast();
    EXPECT_TRUE(validate.CheckColorLong("03", goods, detail, "GoodsRowID", "ColorID"));
    Recordset noGoods = goodsOf({});
    EXPECT_TRUE(validate.CheckColorLong("zz", noGoods, detail, "GoodsRowID", "ColorID"));
}

}  // namespace
}  // namespace vamrules::testing
