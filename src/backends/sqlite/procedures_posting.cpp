// The posting and stock procedures of the reference database, written as the T-SQL the server runs
// and sent through the connection's adapter:
//   p_GetOrderData               an order's goods rows for the listed goods numbers, into a new table
//                                in the columns LoadBill reads (Goods_No, Grade, prices, ColorID,
//                                Color, Long, S1..Sn);
//   p_GetUsableStock             stock on hand less what open (unposted) sorting, apply-out and
//                                transfer-out carton bills reserve, per warehouse and goods key,
//                                into a new table; the bills named in the call reserve nothing;
//   p_GetSubscriptionBalance     a customer's deposits less what was used, up to a date;
//   p_GetUsableSubscriptionBalance  the same less what its open sorting bills will take.
// Table names arrive as hosts write them and are checked before they enter the text; text values
// are quoted. A balance is Null for a customer that does not exist.
#include <string>
#include <vector>

#include "backends/sqlite/procedures_posting.hpp"
#include "backends/sqlite/sqlite_error.hpp"
#include "backends/sqlite/table_name.hpp"
#include "vamrules/error.hpp"

namespace vamrules::sqlite {
namespace {

Error procedureError(std::string description) {
    return Error(errc::kInvalidArgument, std::move(description), std::string(kBackendSource));
}

std::string text(const Parameters& parameters, std::string_view name) {
    const Variant* value = parameters.find(name);
    return value && !value->isNull() && !value->isEmpty() ? value->toText() : std::string();
}

std::string sqlText(std::string_view value) {
    std::string result = "'";
    for (const char c : value) result += c == '\'' ? std::string("''") : std::string(1, c);
    return result + "'";
}

// The table name as given, once checked; empty stays empty when `optional`.
std::string tableName(const Parameters& parameters, std::string_view procedure, std::string_view name, bool optional) {
    const std::string given = text(parameters, name);
    if (given.empty() && optional) return {};
    if (!bareTableName(given)) {
        throw procedureError(std::string(procedure) + ": " + std::string(name) + " '" + given + "' is not a table name.");
    }
    return given;
}

int sizeCount(ScriptRunner& runner) {
    const std::vector<ResultSet> result = runner.run("SELECT Data FROM SysOption WHERE Name = 'SizeCount'");
    if (result.empty() || result[0].rows.empty()) throw procedureError("The size count is not set: SysOption has no row 'SizeCount'.");
    return static_cast<int>(result[0].rows[0][0].toInt64());
}

// ", <pattern with {} as the slot number>" once per slot.
std::string eachSize(int count, std::string_view pattern) {
    std::string list;
    for (int i = 1; i <= count; ++i) {
        std::string item(pattern);
        for (auto at = item.find("{}"); at != std::string::npos; at = item.find("{}")) item.replace(at, 2, std::to_string(i));
        list += ", " + item;
    }
    return list;
}

std::vector<ResultSet> getOrderData(const ProcedureContext& context, Parameters& parameters) {
    constexpr std::string_view kName = "p_GetOrderData";
    const std::string goodsTable = tableName(parameters, kName, "@GoodsTable", false);
    const std::string dataTable = tableName(parameters, kName, "@DataTable", false);
    const int sizes = sizeCount(context.runner);
    context.runner.run(
        "SELECT B.Goods_No, B.Grade, B.DpPrice, B.UnitPrice, B.Discount, C.ColorID, V.Color, C.Long" + eachSize(sizes, "C.S{}") +
        " INTO " + dataTable +
        " FROM OrderGoods B INNER JOIN OrderDetail C ON B.OrderGoodsID = C.OrderGoodsID"
        " LEFT JOIN vGoodsColor V ON V.Goods_No = B.Goods_No AND V.ColorID = C.ColorID"
        " WHERE B.OrderID = " + sqlText(text(parameters, "@OrderID")) +
        " AND B.Goods_No IN (SELECT Goods_No FROM " + goodsTable + ")");
    return {};
}

// The bills that hold stock back until they are posted, and the warehouse each takes it from.
struct ReservingBill {
    std::string_view head, goods, detail, billId, goodsRowId, warehouse, parameter;
};
constexpr ReservingBill kReservingBills[] = {
    {"Sorting", "SortingGoods", "SortingDetail", "SortingID", "SortingGoodsID", "Warehouse_No", "@SortingID"},
    {"ApplyOut", "ApplyOutGoods", "ApplyOutDetail", "ApplyOutID", "ApplyOutGoodsID", "Warehouse_No", "@ApplyOutID"},
    {"WareLoadOutCarton", "WareLoadOutCartonGoods", "WareLoadOutCartonDetail", "WareLoadOutCartonID",
     "WareLoadOutCartonGoodsID", "TOutWarehouse_No", "@WareLoadOutID"},
};

std::vector<ResultSet> getUsableStock(const ProcedureContext& context, Parameters& parameters) {
    constexpr std::string_view kName = "p_GetUsableStock";
    const std::string dataTable = tableName(parameters, kName, "@DataTable", false);
    const std::string warehouseTable = tableName(parameters, kName, "@WarehouseTable", true);
    const std::string goodsTable = tableName(parameters, kName, "@GoodsTable", true);
    const Variant* spId = parameters.find("@SpID");
    const std::int64_t sp = spId && !spId->isNull() && !spId->isEmpty() ? spId->toInt64() : 0;
    const int sizes = sizeCount(context.runner);

    std::string movements = "SELECT A.Warehouse_No, A.Goods_No, A.Grade, B.ColorID, B.Long" + eachSize(sizes, "ISNULL(B.S{},0) AS S{}") +
                            " FROM Stock A INNER JOIN StockDetail B ON A.StockCode = B.StockCode";
    for (const ReservingBill& bill : kReservingBills) {
        const std::string head(bill.head), billId(bill.billId), goodsRowId(bill.goodsRowId);
        movements += " UNION ALL SELECT H." + std::string(bill.warehouse) + ", G.Goods_No, G.Grade, D.ColorID, D.Long" +
                     eachSize(sizes, "-ISNULL(D.S{},0) AS S{}") + " FROM " + head + " H INNER JOIN " + std::string(bill.goods) +
                     " G ON H." + billId + " = G." + billId + " INNER JOIN " + std::string(bill.detail) + " D ON G." + goodsRowId +
                     " = D." + goodsRowId + " WHERE ISNULL(H.Posted, 0) = 0 AND H." + billId + " <> " +
                     sqlText(text(parameters, bill.parameter));
    }
    std::string where = " WHERE 1 = 1";
    if (const std::string warehouse = text(parameters, "@Warehouse_No"); !warehouse.empty()) where += " AND Warehouse_No = " + sqlText(warehouse);
    if (!warehouseTable.empty()) where += " AND Warehouse_No IN (SELECT Warehouse_No FROM " + warehouseTable + ")";
    if (const std::string goods = text(parameters, "@Goods_No"); !goods.empty()) where += " AND Goods_No = " + sqlText(goods);
    if (!goodsTable.empty()) where += " AND Goods_No IN (SELECT Goods_No FROM " + goodsTable + ")";

    std::string quantity;
    for (int i = 1; i <= sizes; ++i) quantity += (i > 1 ? "+" : "") + std::string("S") + std::to_string(i);
    context.runner.run("SELECT CAST(" + std::to_string(sp) + " AS SMALLINT) AS SpID, Warehouse_No, Goods_No, Grade, ColorID, Long" +
                       eachSize(sizes, "SUM(S{}) AS S{}") + ", SUM(" + (sizes ? quantity : "0") + ") AS Quantity INTO " +
                       dataTable + " FROM (" + movements + ") X" + where + " GROUP BY Warehouse_No, Goods_No, Grade, ColorID, Long");
    return {};
}

Variant firstValue(ScriptRunner& runner, const std::string& tsql) {
    const std::vector<ResultSet> result = runner.run(tsql);
    return result.empty() || result[0].rows.empty() ? Variant::null() : result[0].rows[0][0];
}

// Null for an unknown customer, else the sum of its subscription rows up to the date (0 for none).
Variant subscriptionBalance(ScriptRunner& runner, const Parameters& parameters, bool byCompany) {
    const std::string customer = sqlText(text(parameters, "@Customer_ID"));
    if (firstValue(runner, "SELECT COUNT(*) FROM Customer WHERE Customer_ID = " + customer).toInt64() == 0) return Variant::null();
    std::string sum = "SELECT ISNULL(SUM(Amount), 0) FROM Subscription WHERE Customer_ID = " + customer +
                      " AND Subscription_Date <= " + sqlText(text(parameters, "@Date"));
    if (const std::string company = text(parameters, "@Company_ID"); byCompany && !company.empty()) sum += " AND Company_ID = " + sqlText(company);
    return firstValue(runner, sum);
}

std::vector<ResultSet> getSubscriptionBalance(const ProcedureContext& context, Parameters& parameters) {
    parameters["@SubscriptionBalance"] = subscriptionBalance(context.runner, parameters, true);
    return {};
}

std::vector<ResultSet> getUsableSubscriptionBalance(const ProcedureContext& context, Parameters& parameters) {
    const Variant balance = subscriptionBalance(context.runner, parameters, false);
    if (balance.isNull()) {
        parameters["@UsableSubscriptionBalance"] = balance;
        return {};
    }
    const Variant reserved = firstValue(
        context.runner,
        "SELECT ISNULL(SUM(G.Quantity * G.UnitPrice), 0) FROM Sorting H INNER JOIN SortingGoods G ON H.SortingID = G.SortingID"
        " WHERE H.Customer_ID = " + sqlText(text(parameters, "@Customer_ID")) + " AND ISNULL(H.Posted, 0) = 0 AND H.SortingID <> " +
            sqlText(text(parameters, "@SortingID")));
    parameters["@UsableSubscriptionBalance"] = balance.toDecimal() - reserved.toDecimal();
    return {};
}

}  // namespace

void addPostingProcedures(ProcedureRegistry& registry) {
    registry.add("p_GetOrderData", {{"@OrderID", "@GoodsTable", "@DataTable"}, getOrderData});
    registry.add("p_GetUsableStock", {{"@Warehouse_No", "@WarehouseTable", "@Goods_No", "@GoodsTable", "@SortingID", "@ApplyOutID",
                                       "@SpID", "@DataTable", "@WareLoadOutID"},
                                      getUsableStock});
    registry.add("p_GetSubscriptionBalance", {{"@Customer_ID", "@Company_ID", "@Date", "@SubscriptionBalance"}, getSubscriptionBalance});
    registry.add("p_GetUsableSubscriptionBalance",
                 {{"@Customer_ID", "@Date", "@SortingID", "@UsableSubscriptionBalance"}, getUsableSubscriptionBalance});
}

}  // namespace vamrules::sqlite
