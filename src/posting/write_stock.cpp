// WriteStockEx. Codes are made on the server side from the base code B = NextBillID(head,
// "StockCode", zone + "X", 11): head row k (numbered by IDENTITY in the grouping table) gets the
// first four characters of B followed by B's number + k in 11 digits, so a posting's rows follow
// the greatest code in use with one number left out. The number is read as BIGINT: eleven digits
// pass the INT range long before the codes run out.
#include "posting/write_stock.hpp"

#include "frame/errors.hpp"
#include "frame/record_routines.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "frame/string_builder.hpp"
#include "posting/stock_tables.hpp"

namespace vamrules::posting {

bool WriteStockEx(std::string_view zone, idType stockKind, const std::string& postingTable) {
    return frame::Reraise("WriteStockEx", [&](frame::Step& step) {
        const StockTables stock = StockTablesFor(stockKind);
        frame::StringBuilder sql;

        step = 1;
        const std::string grouped = frame::NewScratchTableName();
        step = 2;
        sql.AppendLine("SELECT IDENTITY(int, 1, 1) AS ID, ItemID, Goods_No, Grade, " + frame::SizeColumnSum(0, true) + " AS Quantity");
        sql.AppendLine(" INTO [" + grouped + "]");
        sql.AppendLine(" FROM [" + postingTable + "]");
        sql.AppendLine(" GROUP BY ItemID, Goods_No, Grade");
        frame::RunAndClear(sql);

        step = 3;
        const std::string base = frame::EscapeQuotes(frame::NextBillID(stock.head, "StockCode", std::string(zone) + "X", 11));
        const std::string code = "LEFT('" + base + "', 4) + REPLACE(STR(CAST(RIGHT('" + base + "', 11) AS BIGINT) + ID, 11), ' ', '0')";

        step = 4;
        sql.AppendLine("INSERT INTO " + stock.head + " (StockCode, " + stock.place + ", Goods_No, Grade, Quantity)");
        sql.AppendLine(" SELECT " + code);
        sql.AppendLine("      , ItemID, Goods_No, Grade, Quantity");
        sql.AppendLine(" FROM [" + grouped + "]");
        frame::RunAndClear(sql);

        step = 5;
        sql.AppendLine("INSERT INTO " + stock.detail + " (StockCode, ColorID, Long" + frame::SizeColumnList() + ")");
        sql.AppendLine("SELECT " + code);
        sql.AppendLine("     , A.ColorID, A.Long" + frame::SizeColumnList({.useSum = true, .nullAsZero = true, .withAlias = true}));
        sql.AppendLine(" FROM [" + postingTable + "] A INNER JOIN [" + grouped +
                       "] B ON A.ItemID = B.ItemID AND A.Goods_No = B.Goods_No AND A.Grade = B.Grade");
        sql.AppendLine(" GROUP BY B.ID, A.ColorID, A.Long");
        frame::RunAndClear(sql);

        step = 6;
        frame::DropTable(postingTable);
        step = 7;
        frame::DropTable(grouped);
        return true;
    });
}

}  // namespace vamrules::posting
