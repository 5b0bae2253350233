// p_GetOrderOweData (@Customer_ID, @GoodsTable, @DataTable, @OrderID, @OrderType): makes the table
// named by @DataTable with Goods_No, ColorID, Long and S1..Sn holding, per goods, colour and length
// of the goods listed in @GoodsTable (one column Goods_No), the quantities the order @OrderID still
// owes: its ordered quantities less those of every saved sorting bill of the order. Customer and
// order type are accepted for the callers' sake: the order id alone names the order here. The
// statement is T-SQL run through the connection's adapter, so the table gets the declared types.
#include "backends/sqlite/procedures_order_owe.hpp"

#include <string>

#include "backends/sqlite/sqlite_error.hpp"
#include "backends/sqlite/table_name.hpp"
#include "vamrules/error.hpp"

namespace vamrules::sqlite {
namespace {

constexpr std::string_view kName = "p_GetOrderOweData";

std::string TableParameter(const Parameters& parameters, std::string_view name) {
    const Variant* value = parameters.find(name);
    if (!value || value->isEmpty() || value->isNull()) {
        throw Error(201, "Procedure or function '" + std::string(kName) + "' expects parameter '" + std::string(name) +
                             "', which was not supplied.", std::string(kBackendSource));
    }
    const std::string text = value->toText();
    if (!bareTableName(text)) {
        throw Error(errc::kInvalidArgument, std::string(kName) + ": '" + text + "' is not a table name.",
                    std::string(kBackendSource));
    }
    return text;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

int SizeCount(ScriptRunner& runner) {
    const std::vector<ResultSet> result = runner.run("SELECT Data FROM SysOption WHERE Name = 'SizeCount'");
    if (result.empty() || result.front().rows.empty()) {
        throw Error(errc::kEngine, "The size count is not set: SysOption has no row 'SizeCount'.",
                    std::string(kBackendSource));
    }
    return static_cast<int>(result.front().rows.front().front().toInt64());
}

std::vector<ResultSet> getOrderOweData(const ProcedureContext& context, Parameters& parameters) {
    const std::string goodsTable = TableParameter(parameters, "@GoodsTable");
    const std::string dataTable = TableParameter(parameters, "@DataTable");
    const Variant* orderId = parameters.find("@OrderID");
    const std::string order = Quoted(orderId ? orderId->toText() : std::string());

    std::string sums, ordered, picked;
    for (int k = 1, n = SizeCount(context.runner); k <= n; ++k) {
        const std::string s = "S" + std::to_string(k);
        sums += ",SUM(" + s + ") AS " + s;
        ordered += ",ISNULL(C." + s + ",0) AS " + s;
        picked += ",-ISNULL(C." + s + ",0) AS " + s;
    }
    context.runner.run(
        "SELECT Goods_No, ColorID, Long" + sums + " INTO " + dataTable + " FROM ("
        "SELECT B.Goods_No, C.ColorID, C.Long" + ordered +
        " FROM Orders A INNER JOIN OrderGoods B ON A.OrderID = B.OrderID"
        " INNER JOIN OrderDetail C ON B.OrderGoodsID = C.OrderGoodsID"
        " WHERE A.OrderID = " + order + " AND B.Goods_No IN (SELECT Goods_No FROM " + goodsTable + ")"
        " UNION ALL SELECT B.Goods_No, C.ColorID, C.Long" + picked +
        " FROM Sorting A INNER JOIN SortingGoods B ON A.SortingID = B.SortingID"
        " INNER JOIN SortingDetail C ON B.SortingGoodsID = C.SortingGoodsID"
        " WHERE A.OrderID = " + order + " AND B.Goods_No IN (SELECT Goods_No FROM " + goodsTable + ")"
        ") X GROUP BY Goods_No, ColorID, Long");
    return {};
}

}  // namespace

void addOrderOweProcedures(ProcedureRegistry& registry) {
    registry.add(std::string(kName),
                 {{"@Customer_ID", "@GoodsTable", "@DataTable", "@OrderID", "@OrderType"}, getOrderOweData});
}

}  // namespace vamrules::sqlite
