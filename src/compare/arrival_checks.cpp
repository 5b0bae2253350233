// The arrival-against-purchase checks; see arrival_checks.hpp. Statements are built line by line
// in the order the server receives them. Scratch tables: the purchase methods leave theirs until
// the connection ends; the owe methods drop their purchase and net-receipt tables once the answer
// is known (not after a failure).
#include "compare/arrival_checks.hpp"

#include <string>

#include "compare/compare_engine.hpp"
#include "compare/comparison_outcome.hpp"
#include "compare/size_lists.hpp"
#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "frame/string_builder.hpp"
#include "vamrules/variant.hpp"

namespace vamrules::compare {
namespace {

using frame::Step;
using frame::StringBuilder;

constexpr std::string_view kPurchaseFailed = "计算到货通知单与采购数的差异失败,请重试!";
constexpr std::string_view kOweFailed = "计算到货通知单与采购欠数的差异失败,请重试!";

struct Titles {
    std::string_view strict;
    std::string_view withAllowance;
    std::string_view of(bool allowance) const { return allowance ? withAllowance : strict; }
};
constexpr Titles kPurchaseTitles{"到货通知数与采购数的差异", "到货通知数与采购数的百分比差异"};
constexpr Titles kOweTitles{"到货通知数与采购欠数的差异", "到货通知数与采购欠数的百分比差异"};
constexpr Titles kByGoodsTitles{"到货通知数与采购欠数的差异(按货号)", "到货通知数与采购欠数的百分比差异(按货号)"};

// The allowance factor nPercent × 0.01, as a number in the SQL text.
std::string FactorText(float percent) { return Variant(static_cast<double>(percent) * 0.01).toText(); }

// The saved notices of the purchase other than the edited one and those a Type 1 receipt names.
void AppendOpenNoticeCondition(StringBuilder& sql, std::string_view purchaseId, std::string_view arrivalId) {
    sql.AppendLine(" WHERE A.Purchase_ID = " + frame::Quoted(purchaseId));
    sql.AppendLine(" AND A.ArrivalID <> " + frame::Quoted(arrivalId));
    sql.AppendLine(" AND A.ArrivalID NOT IN (SELECT ISNULL(ArrivalID, '') FROM PuReceipt WHERE Type = 1)");
}

// The current notice as the host holds it, in the bill-rows table R.
void MakeCurrentNotice(const std::string& table, const Recordset& rsGoods, const Recordset& rsDetail) {
    CreateDataTable(table, "ArrivalGoods,ArrivalDetail");
    InsertIntoTable(table, rsGoods, rsDetail, "ArrivalGoodsID");
}

void RunBuilt(StringBuilder& sql) { frame::RunAndClear(sql); }

// The two "超出" columns, "FROM (Q) A" and the joins follow per method.
std::string ExcessPercentColumn() {
    return ",CAST(CASE WHEN ArrivalAllQt=0 THEN 0 ELSE CAST(OverStepQt AS NUMERIC(11,2))/CAST(ArrivalAllQt AS "
           "NUMERIC(11,2)) END AS NUMERIC(5,2)) AS 超出百分比";
}

std::string ExcessHaving(const std::string& factor) {
    return " HAVING CAST(CASE WHEN PurchaseOweQt = 0 THEN 0  ELSE  (CAST(ISNULL(PurchaseOweQt,0) AS NUMERIC(11,2)) * "
           "(1+ " + factor + ")) END AS NUMERIC(11,2)) < CAST(ArrivalAllQt AS NUMERIC(11,2))  ";
}

// The three branches of the net receipts per colour, length and size: all receipts of the
// purchase, less its posted returns, plus the other open notices.
void AppendNetReceiptBranches(StringBuilder& sql, std::string_view purchaseId, std::string_view arrivalId) {
    const std::string purchase = frame::Quoted(purchaseId);
    sql.AppendLine(" SELECT B.Goods_No, C.ColorID, C.Long" + ZeroFilledList());
    sql.AppendLine(" FROM PuReceipt A INNER JOIN PuReceiptGoods B ON A.PuReceiptID = B.PuReceiptID");
    sql.AppendLine(" INNER JOIN PuReceiptDetail C ON B.PuReceiptGoodsID = C.PuReceiptGoodsID");
    sql.AppendLine(" WHERE A.Purchase_ID = " + purchase);
    sql.AppendLine(" UNION ALL ");
    sql.AppendLine(" SELECT B.Goods_No, C.ColorID, C.Long" + NegatedList());
    sql.AppendLine(" FROM PuReturn A INNER JOIN PuReturnGoods B ON A.PuReturnID = B.PuReturnID");
    sql.AppendLine(" INNER JOIN PuReturnDetail C ON B.PuReturnGoodsID = C.PuReturnGoodsID");
    sql.AppendLine(" WHERE A.Posted = 1");
    sql.AppendLine(" AND A.Purchase_ID = " + purchase);
    sql.AppendLine(" UNION ALL ");
    sql.AppendLine(" SELECT B.Goods_No, C.ColorID, C.Long" + ZeroFilledList());
    sql.AppendLine(" FROM Arrival A INNER JOIN ArrivalGoods B ON A.ArrivalID = B.ArrivalID");
    // The notices' sizes live in their detail rows, which this branch reads.
    sql.AppendLine(" INNER JOIN ArrivalDetail C ON B.ArrivalGoodsID = C.ArrivalGoodsID");
    AppendOpenNoticeCondition(sql, purchaseId, arrivalId);
}

// The same on goods totals, from the goods rows' Quantity. A return's goods row counts once: its
// Quantity already holds all its detail rows.
void AppendNetReceiptBranchesByGoods(StringBuilder& sql, std::string_view purchaseId, std::string_view arrivalId) {
    const std::string purchase = frame::Quoted(purchaseId);
    sql.AppendLine(" SELECT B.Goods_No, Quantity");
    sql.AppendLine(" FROM PuReceipt A INNER JOIN PuReceiptGoods B ON A.PuReceiptID = B.PuReceiptID");
    sql.AppendLine(" WHERE A.Purchase_ID = " + purchase);
    sql.AppendLine(" UNION ALL ");
    sql.AppendLine(" SELECT B.Goods_No, - Quantity");
    sql.AppendLine(" FROM PuReturn A INNER JOIN PuReturnGoods B ON A.PuReturnID = B.PuReturnID");
    sql.AppendLine(" WHERE A.Posted = 1");
    sql.AppendLine(" AND A.Purchase_ID = " + purchase);
    sql.AppendLine(" UNION ALL ");
    sql.AppendLine(" SELECT B.Goods_No, Quantity");
    sql.AppendLine(" FROM Arrival A INNER JOIN ArrivalGoods B ON A.ArrivalID = B.ArrivalID");
    AppendOpenNoticeCondition(sql, purchaseId, arrivalId);
}

// The four owe aggregates of the inner query, after its key columns.
std::string OweAggregates(const std::string& factor) {
    return ",SUM(ISNULL(PurchaseQt, 0) - ISNULL(NetPuReceiptQt, 0)) AS PurchaseOweQt"
           ",SUM(ISNULL(PurchaseQt, 0) * (1 + " + factor + ") - ISNULL(NetPuReceiptQt, 0)) AS MaxPurchaseOweQt"
           ",SUM(Quantity) AS ArrivalQt"
           ",SUM(ISNULL(Quantity, 0) - (ISNULL(PurchaseQt, 0) * (1 + " + factor + ") - ISNULL(NetPuReceiptQt, 0))) AS OverStepQt";
}

}  // namespace

bool CompareArrivalWithPurchase(const Recordset& rsGoods, const Recordset& rsDetail, std::string_view arrivalId,
                                std::string_view purchaseId, float percent) {
    const bool allowance = percent != 0;
    return frame::MessageOnError(kPurchaseFailed, kErrorTitle, false, [&](Step& step) {
        step = 1;
        std::string rows = frame::NewScratchTableName(true);
        std::string notices = frame::NewScratchTableName(true);
        std::string purchase = frame::NewScratchTableName(true);
        const std::string factor = FactorText(percent);
        step = 2;
        MakeCurrentNotice(rows, rsGoods, rsDetail);

        step = 3;
        StringBuilder sql;
        sql.AppendLine(" SELECT Goods_No,ColorID,Long" + SummingSizeList());
        sql.AppendLine(",CAST(NULL AS INT) As Quantity,CAST(NULL As Varchar(10)) As Size");
        sql.AppendLine(" INTO " + notices);
        sql.AppendLine(" FROM (");
        sql.AppendLine(" SELECT B.Goods_No, C.ColorID, C.Long" + ZeroFilledList());
        sql.AppendLine(" FROM Arrival A INNER JOIN ArrivalGoods B ON A.ArrivalID = B.ArrivalID");
        sql.AppendLine(" INNER JOIN ArrivalDetail C ON B.ArrivalGoodsID = C.ArrivalGoodsID");
        AppendOpenNoticeCondition(sql, purchaseId, arrivalId);
        sql.AppendLine(" UNION ALL ");
        sql.AppendLine(" SELECT Goods_No,ColorID,Long" + ZeroFilledList());
        sql.AppendLine(" FROM " + rows);
        sql.AppendLine(" ) A ");
        sql.AppendLine(" GROUP BY Goods_No,ColorID,Long ");
        RunBuilt(sql);
        frame::SizeColumnsToRows(notices);

        step = 4;
        frame::Run("ALTER TABLE " + rows + " ADD Size varchar(10), Quantity int, PurchaseOweQt int,ArrivalAllQt int ");
        frame::SizeColumnsToRows(rows);

        step = 5;
        sql.AppendLine("SELECT A.Goods_No, A.ColorID, A.Long");
        sql.AppendLine(", SPACE(10) AS Size, CAST(0 AS int) AS Quantity" + SummingSizeList());
        sql.AppendLine(" INTO " + purchase);
        sql.AppendLine(" FROM (");
        sql.AppendLine(" SELECT B.Goods_No, C.ColorID, C.Long" + ZeroFilledList());
        sql.AppendLine(" FROM Purchase A INNER JOIN PurchaseGoods B ON A.Purchase_ID = B.Purchase_ID");
        sql.AppendLine(" INNER JOIN PurchaseDetail C ON B.PurchaseGoodsID = C.PurchaseGoodsID");
        sql.AppendLine(" WHERE A.Posted = 1");
        sql.AppendLine(" AND A.Purchase_ID = " + frame::Quoted(purchaseId));
        sql.AppendLine(" ) A");
        sql.AppendLine(" GROUP BY A.Goods_No, A.ColorID, A.Long");
        RunBuilt(sql);
        frame::SizeColumnsToRows(purchase);

        step = 6;
        frame::Run("INSERT INTO " + rows + " (Goods_No, ColorID, Long, Size, PurchaseOweQt)\r\n" +
                   " SELECT Goods_No, ColorID, Long, Size, Quantity\r\n FROM " + purchase);
        step = 7;
        frame::Run("INSERT INTO " + rows + " (Goods_No, ColorID, Long, Size, ArrivalAllQt)\r\n" +
                   " SELECT Goods_No, ColorID, Long, Size, Quantity\r\n FROM " + notices);

        step = 8;
        const std::string totals = "SELECT Goods_No, ColorID, Long, Size,SUM(PurchaseOweQt) AS PurchaseOweQt"
                                   ",SUM(ArrivalAllQt) As ArrivalAllQt ,SUM(Quantity) AS ArrivalQt"
                                   ",SUM(ISNULL(ArrivalAllQt,0) - ISNULL(PurchaseOweQt,0)) AS OverStepQt FROM " +
                                   rows + " GROUP BY Goods_No,ColorID,Long,Size";
        std::string result = "SELECT A.Goods_No AS 货号,C.Goods_Name AS 货品名称,A.ColorID AS 颜色编号,"
                             "ISNULL(B.Color,'') AS 颜色说明,A.Long AS 内长,A.Size AS 尺码,PurchaseOweQt AS 采购数"
                             ",ArrivalAllQt AS 通知数,ArrivalQt AS 当前通知数";
        const std::string joins = " FROM (" + totals + ") A LEFT JOIN vGoodsColor B ON A.Goods_No = B.Goods_No AND "
                                  "A.ColorID = B.ColorID LEFT JOIN Goods C ON A.Goods_No = C.Goods_No ";
        if (!allowance) {
            result += ",OverStepQt AS 差异数" + joins + " WHERE ISNULL(OverStepQt, 0) <> 0 AND ISNULL(ArrivalQt, 0) <> 0";
        } else {
            result += ",OverStepQt AS 超出数" + ExcessPercentColumn() + joins +
                      " GROUP BY A.Goods_No,C.Goods_Name,A.ColorID,ISNULL(B.Color,''),A.Long,A.Size,"
                      " PurchaseOweQt,ArrivalAllQt,ArrivalQt,OverStepQt" + ExcessHaving(factor);
        }
        result += " ORDER BY A.Goods_No,C.Goods_Name,A.ColorID,ISNULL(B.Color,''),A.Long,A.Size";
        const Recordset answer = frame::Open(result, CursorType::Static, LockType::ReadOnly);
        step = 9;
        return AnswerOrShow(answer, kPurchaseTitles.of(allowance), 0);
    });
}

bool CompareArrivalWithPurchaseByGoods(const Recordset& rsGoods, const Recordset& rsDetail,
                                       std::string_view arrivalId, std::string_view purchaseId, float percent) {
    const bool allowance = percent != 0;
    return frame::MessageOnError(kOweFailed, kErrorTitle, false, [&](Step& step) {
        step = 1;
        std::string rows = frame::NewScratchTableName(true);
        std::string work = frame::NewScratchTableName(true);
        std::string notices = frame::NewScratchTableName(true);
        std::string purchase = frame::NewScratchTableName(true);
        const std::string factor = FactorText(percent);
        step = 2;
        MakeCurrentNotice(rows, rsGoods, rsDetail);

        step = 3;
        StringBuilder sql;
        sql.AppendLine("SELECT Goods_No, " + OneSum() + " AS Quantity,");
        sql.AppendLine(" CAST(0 AS int) AS PurchaseOweQt,CAST(0 As int) As ArrivalAllQt ");
        sql.AppendLine(" INTO " + work);
        sql.AppendLine(" FROM " + rows);
        sql.AppendLine(" GROUP BY Goods_No");
        RunBuilt(sql);

        step = 4;
        sql.AppendLine(" SELECT Goods_No,SUM(ISNULL(Quantity,0)) As Quantity ");
        sql.AppendLine(" INTO " + notices);
        sql.AppendLine(" FROM (");
        sql.AppendLine(" SELECT Goods_No,Quantity ");
        sql.AppendLine(" FROM " + work);
        sql.AppendLine(" UNION ALL ");
        sql.AppendLine(" SELECT B.Goods_No,  Quantity");
        sql.AppendLine(" FROM Arrival A INNER JOIN ArrivalGoods B ON A.ArrivalID = B.ArrivalID");
        AppendOpenNoticeCondition(sql, purchaseId, arrivalId);
        sql.AppendLine(" ) A ");
        sql.AppendLine(" GROUP BY Goods_No ");
        RunBuilt(sql);

        step = 5;
        sql.AppendLine("SELECT A.Goods_No, SUM(Quantity) AS Quantity");
        sql.AppendLine(" INTO " + purchase);
        sql.AppendLine(" FROM (");
        sql.AppendLine(" SELECT B.Goods_No, Quantity");
        sql.AppendLine(" FROM Purchase A INNER JOIN PurchaseGoods B ON A.Purchase_ID = B.Purchase_ID");
        sql.AppendLine(" WHERE A.Posted = 1");
        sql.AppendLine(" AND A.Purchase_ID = " + frame::Quoted(purchaseId));
        sql.AppendLine(" ) A");
        sql.AppendLine(" GROUP BY A.Goods_No");
        RunBuilt(sql);

        step = 6;
        frame::Run("INSERT INTO " + work + " (Goods_No, PurchaseOweQt)\r\n SELECT Goods_No, Quantity\r\n FROM " + purchase);
        step = 7;
        frame::Run("INSERT INTO " + work + " (Goods_No, ArrivalAllQt )\r\n SELECT Goods_No, Quantity\r\n FROM " + notices);

        step = 8;
        const std::string totals = "SELECT Goods_No, SUM(PurchaseOweQt) AS PurchaseOweQt,SUM(ArrivalAllQt) AS ArrivalAllQt"
                                   ",SUM(Quantity) AS ArrivalQt,SUM(ISNULL(ArrivalAllQt,0) - ISNULL(PurchaseOweQt,0)) AS "
                                   "OverStepQt FROM " + work + " GROUP BY Goods_No";
        std::string result = "SELECT A.Goods_No AS 货号, C.Goods_Name AS 货品名称,PurchaseOweQt AS 采购数"
                             ",ArrivalAllQt AS 通知数,ArrivalQt AS 当前通知数";
        const std::string joins = " FROM (" + totals + ") A LEFT JOIN Goods C ON A.Goods_No = C.Goods_No ";
        if (!allowance) {
            result += ",OverStepQt AS 差异数" + joins + " WHERE ISNULL(OverStepQt, 0) <> 0 AND ISNULL(ArrivalAllQt, 0) <> 0";
        } else {
            result += ",OverStepQt AS 超出数" + ExcessPercentColumn() + joins +
                      " GROUP BY A.Goods_No,C.Goods_Name,PurchaseOweQt,ArrivalAllQt,ArrivalQt,OverStepQt" +
                      ExcessHaving(factor);
        }
        result += " ORDER BY A.Goods_No,C.Goods_Name";
        const Recordset answer = frame::Query(result);
        step = 9;
        return AnswerOrShow(answer, kByGoodsTitles.of(allowance), 0);
    });
}

bool CompareArrivalWithPurchaseOwe(const Recordset& rsGoods, const Recordset& rsDetail, std::string_view arrivalId,
                                   std::string_view purchaseId, float percent) {
    const bool allowance = percent != 0;
    return frame::MessageOnError(kOweFailed, kErrorTitle, false, [&](Step& step) {
        step = 1;
        std::string rows = frame::NewScratchTableName(true);
        std::string purchase = frame::NewScratchTableName(true);
        std::string netReceipts = frame::NewScratchTableName(true);
        const std::string factor = FactorText(percent);
        step = 2;
        MakeCurrentNotice(rows, rsGoods, rsDetail);
        frame::Run("ALTER TABLE " + rows + " ADD Size varchar(10), Quantity int, PurchaseOweQt int, PurchaseQt int, "
                   "NetPuReceiptQt int");
        frame::SizeColumnsToRows(rows);

        step = 3;
        StringBuilder sql;
        sql.AppendLine(" SELECT B.Goods_No, C.ColorID, C.Long");
        sql.AppendLine(" , SPACE(10) AS Size, CAST(0 AS int) AS Quantity" + SummingSizeList());
        sql.AppendLine(" INTO " + purchase);
        sql.AppendLine(" FROM Purchase A INNER JOIN PurchaseGoods B ON A.Purchase_ID = B.Purchase_ID");
        sql.AppendLine(" INNER JOIN PurchaseDetail C ON B.PurchaseGoodsID = C.PurchaseGoodsID");
        sql.AppendLine(" WHERE A.Posted = 1");
        sql.AppendLine(" AND A.Purchase_ID = " + frame::Quoted(purchaseId));
        sql.AppendLine(" GROUP BY B.Goods_No, C.ColorID, C.Long");
        RunBuilt(sql);
        frame::SizeColumnsToRows(purchase);

        step = 4;
        sql.AppendLine("SELECT A.Goods_No, A.ColorID, A.Long");
        sql.AppendLine(", SPACE(10) AS Size, CAST(0 AS int) AS Quantity" + SummingSizeList());
        sql.AppendLine(" INTO " + netReceipts);
        sql.AppendLine(" FROM (");
        AppendNetReceiptBranches(sql, purchaseId, arrivalId);
        sql.AppendLine(" ) A");
        sql.AppendLine(" GROUP BY A.Goods_No, A.ColorID, A.Long");
        RunBuilt(sql);
        frame::SizeColumnsToRows(netReceipts);

        step = 5;
        frame::Run("INSERT INTO " + rows + " (Goods_No, ColorID, Long, Size, PurchaseQt)\r\n" +
                   " SELECT Goods_No, ColorID, Long, Size, Quantity\r\n FROM " + purchase);
        step = 6;
        frame::Run("INSERT INTO " + rows + " (Goods_No, ColorID, Long, Size, NetPuReceiptQt)\r\n" +
                   " SELECT Goods_No, ColorID, Long, Size, Quantity\r\n FROM " + netReceipts);

        step = 7;
        const std::string totals = "SELECT Goods_No, ColorID, Long, Size" + OweAggregates(factor) + " FROM " + rows +
                                   " GROUP BY Goods_No,ColorID,Long,Size";
        std::string result = "SELECT A.Goods_No AS 货号,C.Goods_Name AS 货品名称,A.ColorID AS 颜色编号,"
                             "ISNULL(B.Color,'') AS 颜色说明,A.Long AS 内长,A.Size AS 尺码,PurchaseOweQt AS 采购未做到货通知数";
        const std::string joins = " FROM (" + totals + ") A LEFT JOIN vGoodsColor B ON A.Goods_No = B.Goods_No AND "
                                  "A.ColorID = B.ColorID LEFT JOIN Goods C ON A.Goods_No = C.Goods_No ";
        if (!allowance) {
            result += ",ArrivalQt AS 当前通知数,OverStepQt AS 差异数" + joins +
                      " WHERE ISNULL(OverStepQt, 0) <> 0 AND ISNULL(ArrivalQt, 0) <> 0";
        } else {
            result += ",MaxPurchaseOweQt AS 最大允许通知数,ArrivalQt AS 当前通知数" + joins +
                      " GROUP BY A.Goods_No,C.Goods_Name,A.ColorID,ISNULL(B.Color,''),A.Long,A.Size,PurchaseOweQt,"
                      "MaxPurchaseOweQt,ArrivalQt,OverStepQt HAVING OverStepQt > 0";
        }
        result += " ORDER BY A.Goods_No,C.Goods_Name,A.ColorID,ISNULL(B.Color,''),A.Long,A.Size";
        const Recordset answer = frame::Open(result, CursorType::Static, LockType::ReadOnly);
        step = 8;
        const bool agree = AnswerOrShow(answer, kOweTitles.of(allowance), 0);
        step = 9;
        DropQuietly({&purchase, &netReceipts});
        return agree;
    });
}

bool CompareArrivalWithPurchaseOweByGoods(const Recordset& rsGoods, const Recordset& rsDetail,
                                          std::string_view arrivalId, std::string_view purchaseId, float percent) {
    const bool allowance = percent != 0;
    return frame::MessageOnError(kOweFailed, kErrorTitle, false, [&](Step& step) {
        step = 1;
        std::string rows = frame::NewScratchTableName(true);
        std::string work = frame::NewScratchTableName(true);
        std::string purchase = frame::NewScratchTableName(true);
        std::string netReceipts = frame::NewScratchTableName(true);
        const std::string factor = FactorText(percent);
        step = 2;
        MakeCurrentNotice(rows, rsGoods, rsDetail);

        step = 3;
        StringBuilder sql;
        sql.AppendLine("SELECT Goods_No, " + OneSum() +
                       " AS Quantity, CAST(0 AS int) AS PurchaseOweQt, CAST(0 AS int) AS PurchaseQt, CAST(0 AS int) AS "
                       "NetPuReceiptQt");
        sql.AppendLine(" INTO " + work);
        sql.AppendLine(" FROM " + rows);
        sql.AppendLine(" GROUP BY Goods_No");
        RunBuilt(sql);

        step = 4;
        sql.AppendLine(" SELECT B.Goods_No, SUM(Quantity) AS Quantity");
        sql.AppendLine(" INTO " + purchase);
        sql.AppendLine(" FROM Purchase A INNER JOIN PurchaseGoods B ON A.Purchase_ID = B.Purchase_ID");
        sql.AppendLine(" WHERE A.Posted = 1");
        sql.AppendLine(" AND A.Purchase_ID = " + frame::Quoted(purchaseId));
        sql.AppendLine(" GROUP BY B.Goods_No");
        RunBuilt(sql);

        step = 5;
        sql.AppendLine("SELECT A.Goods_No, SUM(Quantity) AS Quantity");
        sql.AppendLine(" INTO " + netReceipts);
        sql.AppendLine(" FROM (");
        AppendNetReceiptBranchesByGoods(sql, purchaseId, arrivalId);
        sql.AppendLine(" ) A");
        sql.AppendLine(" GROUP BY A.Goods_No");
        RunBuilt(sql);

        step = 6;
        frame::Run("INSERT INTO " + work + " (Goods_No, PurchaseQt)\r\n SELECT Goods_No, Quantity\r\n FROM " + purchase);
        step = 7;
        frame::Run("INSERT INTO " + work + " (Goods_No, NetPuReceiptQt)\r\n SELECT Goods_No, Quantity\r\n FROM " +
                   netReceipts);

        step = 8;
        const std::string totals = "SELECT Goods_No" + OweAggregates(factor) + " FROM " + work + " GROUP BY Goods_No";
        std::string result = "SELECT A.Goods_No AS 货号, C.Goods_Name AS 货品名称,PurchaseOweQt AS 采购欠数";
        const std::string joins = " FROM (" + totals + ") A LEFT JOIN Goods C ON A.Goods_No = C.Goods_No ";
        if (!allowance) {
            result += ",ArrivalQt AS 当前通知数,OverStepQt AS 差异数" + joins +
                      " WHERE ISNULL(OverStepQt, 0) <> 0 AND ISNULL(ArrivalQt, 0) <> 0";
        } else {
            result += ",MaxPurchaseOweQt AS 最大允许通知数,ArrivalQt AS 当前通知数" + joins +
                      " GROUP BY A.Goods_No,C.Goods_Name,PurchaseOweQt,MaxPurchaseOweQt,ArrivalQt,OverStepQt"
                      " HAVING OverStepQt > 0";
        }
        result += " ORDER BY A.Goods_No,C.Goods_Name";
        const Recordset answer = frame::Query(result);
        step = 9;
        const bool agree = AnswerOrShow(answer, kByGoodsTitles.of(allowance), 0);
        step = 10;
        DropQuietly({&purchase, &netReceipts});
        return agree;
    });
}

}  // namespace vamrules::compare
