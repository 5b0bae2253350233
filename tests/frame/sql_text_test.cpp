// SQL text: the builder, quoting and the checks on names a host gives.
#include <gtest/gtest.h>

#include "frame/sql_text.hpp"
#include "frame/string_builder.hpp"
#include "vamrules/error.hpp"

namespace vamrules::frame {
namespace {

TEST(StringBuilder, JoinsLinesWithCrLfAndStartsAfreshAfterClear) {
    StringBuilder sql;
    EXPECT_EQ(sql.ToString(), "");
    sql.AppendLine("A");
    sql.AppendLine("B");
    EXPECT_EQ(sql.ToString(), "A\r\nB\r\n");
    sql.Clear();
    sql.AppendLine(" SELECT 1");
    EXPECT_EQ(sql.ToString(), " SELECT 1\r\n");
}

TEST(SqlText, QuotesAreDoubledInsideValues) {
    EXPECT_EQ(Quoted("O'Neil"), "'O''Neil'");
    EXPECT_EQ(Quoted(""), "''");
    EXPECT_EQ(EscapeQuotes("''"), "''''");
}

TEST(SqlText, NamesWithCharactersThatEndANameAreRefused) {
    for (const char* name : {"PurchaseGoods", "##Z4207385", "dbo.Goods", "  Stock  ", "库存"})
        EXPECT_NO_THROW(CheckedName(name)) << name;
    EXPECT_EQ(CheckedName("  Stock "), "Stock");
    for (const char* name : {"", "Goods'", "[Goods]", "Goods;DROP", "Goods--", "Go/*x*/ods", "Goods Detail",
                             "Goods\"", "Goods\n"}) {
        try {
            CheckedName(name, "sDataTable");
            ADD_FAILURE() << name << " accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), errc::kInvalidArgument);
            EXPECT_NE(error.description().find("sDataTable"), std::string::npos) << error.description();
        }
    }
}

TEST(SqlText, ColumnListsAreCheckedNameByName) {
    EXPECT_EQ(CheckedNameList("Goods_No, ColorID ,Long"), "Goods_No,ColorID,Long");
    EXPECT_THROW(CheckedNameList("Goods_No,Color ID"), Error);
    EXPECT_THROW(CheckedNameList("Goods_No,,Long"), Error);
    EXPECT_THROW(CheckedNameList("Goods_No);DELETE FROM Goods;--"), Error);
}

}  // namespace
}  // namespace vamrules::frame
