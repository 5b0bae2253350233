// The statements that fill a tolerance check's scratch tables; see tolerance_tables.hpp. Each
// statement is written in the order its pieces are joined.
#include "rules/tolerance_tables.hpp"

#include "frame/errors.hpp"
#include "frame/record_routines.hpp"
#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "frame/string_builder.hpp"
#include "vamrules/decimal.hpp"

namespace vamrules::rules {
namespace {

using frame::Step;
using frame::StringBuilder;

// ",S1,S2,...,Sn"
std::string PlainList() { return frame::SizeColumnList({}); }
// ",SUM(ISNULL(S1,0)) AS S1,..."
std::string SumList() { return frame::SizeColumnList({.useSum = true, .nullAsZero = true, .withAlias = true}); }
// ",SUM(-1*ISNULL(S1,0)) AS S1,..."
std::string NegatedSumList() {
    return frame::SizeColumnList({.useSum = true, .factor = -1, .nullAsZero = true, .withAlias = true});
}

// A size quantity as a number in the SQL text: Null as 0; a value that is no number is refused
// rather than written into the statement.
std::string QuantityText(const Variant& value) { return frame::NullToZero(value).toDecimal().toString(); }

// Gives rsDetail its filter back and leaves both record sets on their first rows, however the
// walk over them ended.
class RestoreHostRows {
public:
    RestoreHostRows(Recordset& goods, Recordset& detail) : goods_(goods), detail_(detail), filter_(detail.filter()) {}
    ~RestoreHostRows() {
        try {
            detail_.setFilter(filter_);
        } catch (...) {  // the filter was the host's own and was accepted before
        }
        frame::MoveFirstIfAny(detail_);
        frame::MoveFirstIfAny(goods_);
    }
    RestoreHostRows(const RestoreHostRows&) = delete;
    RestoreHostRows& operator=(const RestoreHostRows&) = delete;

private:
    Recordset& goods_;
    Recordset& detail_;
    std::string filter_;
};

}  // namespace

void CreateToleranceTable(const std::string& table) {
    StringBuilder sql;
    sql.AppendLine("SELECT TOP 0 Goods_No,ColorID,Long,SPACE(10) AS Size");
    sql.AppendLine("     ,CAST(NULL AS int) AS PurchaseQt");
    sql.AppendLine("     ,CAST(NULL AS int) AS CurrPuReceiptQt");
    sql.AppendLine("     ,CAST(NULL AS int) AS PuReceiptQt");
    sql.AppendLine("     ,CAST(NULL AS int) AS OverStepQt");
    sql.AppendLine(" INTO " + table);
    sql.AppendLine(" FROM PurchaseGoods,PurchaseDetail");
    frame::RunAndClear(sql);
}

void CreateQuantityTable(const std::string& table) {
    StringBuilder sql;
    sql.AppendLine("SELECT TOP 0 Goods_No,ColorID,Long,SPACE(10) AS Size,CAST(NULL AS int) AS Quantity");
    sql.AppendLine(" " + PlainList());
    sql.AppendLine(" INTO " + table);
    sql.AppendLine(" FROM PurchaseGoods,PurchaseDetail");
    frame::RunAndClear(sql);
}

void InsertReceiptRows(const std::string& table, Recordset& rsGoods, Recordset& rsDetail) {
    const int sizeCount = frame::GetSizeCount(1);
    const std::string columns = PlainList();
    RestoreHostRows restore(rsGoods, rsDetail);
    rsDetail.setFilter("");
    frame::MoveFirstIfAny(rsGoods);
    for (; !rsGoods.eof(); rsGoods.moveNext()) {
        const std::string goodsNo = rsGoods.value("Goods_No").toText();
        rsDetail.setFilter("PuReceiptGoodsID = '" + frame::EscapeQuotes(rsGoods.value("PuReceiptGoodsID").toText()) + "'");
        frame::MoveFirstIfAny(rsDetail);
        for (; !rsDetail.eof(); rsDetail.moveNext()) {
            StringBuilder sql;
            sql.AppendLine(" INSERT INTO " + table);
            sql.AppendLine("     (Goods_No,ColorID,Long" + columns + ")");
            std::string values = " VALUES (" + frame::Quoted(goodsNo) + "," +
                                 frame::Quoted(rsDetail.value("ColorID").toText()) + "," +
                                 frame::Quoted(rsDetail.value("Long").toText());
            for (int i = 1; i <= sizeCount; ++i) values += "," + QuantityText(rsDetail.value("S" + std::to_string(i)));
            sql.AppendLine(values + ")");
            frame::RunAndClear(sql);
        }
    }
}

void GetPurchaseQt(const std::string& table, const std::string& goodsList, std::string_view purchaseId) {
    StringBuilder sql;
    sql.AppendLine("INSERT INTO " + table);
    sql.AppendLine("     (Goods_No,ColorID,Long" + PlainList() + ")");
    sql.AppendLine(" SELECT B.Goods_No,C.ColorID,C.Long" + SumList());
    sql.AppendLine(" FROM Purchase A INNER JOIN PurchaseGoods B ON A.Purchase_ID = B.Purchase_ID ");
    sql.AppendLine("                 INNER JOIN PurchaseDetail C ON B.PurchaseGoodsID = C.PurchaseGoodsID ");
    sql.AppendLine("                 INNER JOIN " + goodsList + " D ON B.Goods_No = D.Goods_No ");
    sql.AppendLine(" WHERE Posted = 1 AND A.Purchase_ID = " + frame::Quoted(purchaseId));
    sql.AppendLine(" GROUP BY B.Goods_No,C.ColorID,C.Long");
    frame::RunAndClear(sql);
}

void GetWareReceiveQt(const std::string& table, const std::string& goodsList, std::string_view purchaseId,
                      std::string_view receiptId) {
    frame::Reraise("GetWareReceiveQt", [&](Step& step) {
        step = 1;
        StringBuilder sql;
        sql.AppendLine("INSERT INTO " + table);
        sql.AppendLine("     (Goods_No,ColorID,Long" + PlainList() + ") ");
        sql.AppendLine(" SELECT B.Goods_No,C.ColorID,C.Long" + SumList());
        sql.AppendLine(" FROM PuReceipt A INNER JOIN PuReceiptGoods B ON A.PuReceiptID = B.PuReceiptID ");
        sql.AppendLine("                 INNER JOIN PuReceiptDetail C ON B.PuReceiptGoodsID = C.PuReceiptGoodsID ");
        sql.AppendLine("                 INNER JOIN " + goodsList + " D ON B.Goods_No = D.Goods_no ");
        sql.AppendLine(" WHERE A.Type = 1 AND Posted = 1 ");
        sql.AppendLine("     AND A.Purchase_ID = " + frame::Quoted(purchaseId));
        sql.AppendLine("     AND A.PuReceiptID <> " + frame::Quoted(receiptId));
        sql.AppendLine(" GROUP BY B.Goods_No,C.ColorID,C.Long");
        frame::RunAndClear(sql);

        step = 2;
        sql.AppendLine("INSERT INTO " + table);
        sql.AppendLine("     (Goods_No,ColorID,Long" + PlainList() + ") ");
        sql.AppendLine(" SELECT B.Goods_No,C.ColorID,C.Long" + NegatedSumList());
        sql.AppendLine(" FROM PuReturn A INNER JOIN PuReturnGoods B ON A.PuReturnID = B.PuReturnID ");
        sql.AppendLine("                 INNER JOIN PuReturnDetail C ON B.PuReturnGoodsID = C.PuReturnGoodsID ");
        sql.AppendLine("                 INNER JOIN " + goodsList + " D ON B.Goods_No = D.Goods_no ");
        sql.AppendLine(" WHERE Posted = 1 ");
        sql.AppendLine("     AND A.Purchase_ID = " + frame::Quoted(purchaseId));
        sql.AppendLine(" GROUP BY B.Goods_No,C.ColorID,C.Long");
        frame::RunAndClear(sql);
    });
}

void AddQuantityColumn(const std::string& toleranceTable, const std::string& sizeRowTable, std::string_view column) {
    StringBuilder sql;
    sql.AppendLine("INSERT INTO " + toleranceTable);
    sql.AppendLine("     (Goods_No,ColorID,Long,Size,[" + std::string(column) + "])");
    sql.AppendLine(" SELECT Goods_No,ColorID,Long,Size,Quantity");
    sql.AppendLine(" FROM " + sizeRowTable);
    frame::RunAndClear(sql);
}

}  // namespace vamrules::rules
