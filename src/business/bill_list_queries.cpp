// Bill-list SQL, each statement written in the order its pieces are joined.
//
// The lowest-price queries leave out lines without a unit price: a bill whose price is unknown is
// not the cheapest one, and engines disagree on where NULL sorts (first on SQL Server and SQLite,
// last on PostgreSQL), so without the condition the marked bill would depend on the engine.
#include "business/bill_list_queries.hpp"

#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"

namespace vamrules::business {

namespace {

using frame::EscapeQuotes;

// The quantity of a detail row: (ISNULL(S1,0)+...+ISNULL(Sn,0)).
std::string DetailQuantity() { return frame::SizeColumnSum(frame::GetSizeCount()); }

// The delivery joins and conditions shared by the by-colour list and its lowest-price query.
std::string DeliveryDetailSource(const BillListKeys& keys) {
    return std::string(" FROM dbo.Delivery D INNER JOIN dbo.DeliveryGoods DG ON D.DeliveryID = DG.DeliveryID ") +
           "     INNER JOIN dbo.DeliveryDetail DD ON DG.DeliveryGoodsID = DD.DeliveryGoodsID" +
           "     INNER JOIN dbo.vGoodsColor GC ON DG.Goods_No = GC.Goods_No AND DD.ColorID = GC.ColorID" +
           " WHERE (D.Type IN (1, 2)) AND (D.Posted = 1)" +
           "     AND D.Customer_ID = '" + EscapeQuotes(keys.customerId) + "'" +
           "     AND DG.Goods_No ='" + EscapeQuotes(keys.goodsNo) + "'";
}

std::string PricedBillsOfCustomerAndGoods(const BillListKeys& keys) {
    return std::string(" FROM vGetWareOutGoodsPriceByBill") +
           " WHERE Customer_ID = '" + EscapeQuotes(keys.customerId) + "'" +
           "     AND Goods_No ='" + EscapeQuotes(keys.goodsNo) + "'";
}

}  // namespace

std::string WareOutBillListSql(const BillListKeys& keys) {
    return std::string("SELECT DeliveryID AS 出货单,") +
           "     Delivery_Date AS 出货日期,Manual_ID AS 手工单号," +
           "     Mode AS 出货方式,Quantity AS 数量,Discount AS 折扣,UnitPrice AS 结算价" +
           PricedBillsOfCustomerAndGoods(keys) +
           " ORDER BY DeliveryID,Delivery_Date";
}

std::string WareOutBillLowestPriceSql(const BillListKeys& keys) {
    return std::string("SELECT DeliveryID") +
           PricedBillsOfCustomerAndGoods(keys) +
           "     AND UnitPrice IS NOT NULL" +
           " ORDER BY UnitPrice";
}

std::string WareOutBillByColorListSql(const BillListKeys& keys) {
    return std::string(" SELECT D.DeliveryID AS 出货单, D.Manual_ID AS 手工单号, D.Delivery_Date AS 出货日期,  ") +
           "     Mode AS 出货方式, DD.ColorID AS 颜色编号, GC.Color AS 颜色说明," +
           "     " + DetailQuantity() + " AS 数量,DG.Discount As 折扣,UnitPrice AS 结算价" +
           DeliveryDetailSource(keys) +
           " ORDER BY D.DeliveryID, D.Delivery_Date";
}

std::string WareOutBillByColorLowestPriceSql(const BillListKeys& keys) {
    return std::string(" SELECT D.DeliveryID") +
           DeliveryDetailSource(keys) +
           "     AND DG.UnitPrice IS NOT NULL" +
           " ORDER BY DG.UnitPrice";
}

// 折扣 is the settlement price (BalancePrice, else the retail price) over the retail price, and 0
// where the retail price is 0 or unknown.
std::string ShopReturnBillListSql(const BillListKeys& keys) {
    std::string sql = std::string(" SELECT D.DealeReturnID AS 退货单, D.Manual_ID AS 手工单号, D.Return_Date AS 退货日期,  ") +
                      "     DD.ColorID AS 颜色编号, GC.Color AS 颜色说明," +
                      "     " + DetailQuantity() + " AS 数量," +
                      "     CASE WHEN ISNULL(DG.UnitPrice, 0) = 0 THEN 0" +
                      " ELSE ISNULL(DG.BalancePrice, DG.UnitPrice) / DG.UnitPrice END AS 折扣," +
                      "     UnitPrice AS 零售价, BalancePrice AS 结算价" +
                      " FROM dbo.DealeReturn D INNER JOIN dbo.DealeReturnGoods DG ON D.DealeReturnID = DG.DealeReturnID " +
                      "     INNER JOIN dbo.DealeReturnDetail DD ON DG.DealeReturnGoodsID = DD.DealeReturnGoodsID" +
                      "     INNER JOIN dbo.vGoodsColor GC ON DG.Goods_No = GC.Goods_No AND DD.ColorID = GC.ColorID" +
                      " WHERE D.Posted = 1" +
                      "     AND D.Customer_ID = '" + EscapeQuotes(keys.customerId) + "'" +
                      "     AND DG.Goods_No ='" + EscapeQuotes(keys.goodsNo) + "'";
    if (!keys.colorId.empty()) sql += "     AND DD.ColorID ='" + EscapeQuotes(keys.colorId) + "'";
    return sql + " ORDER BY D.DealeReturnID, D.Return_Date";
}

}  // namespace vamrules::business
