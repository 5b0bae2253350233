// See order_owe.hpp. Scratch tables: bill rows R, goods list G, owe O and saved sorting S, all
// dropped once the answer is known; after a failure the ones made so far stay.
#include "compare/order_owe.hpp"

#include <string>

#include "compare/compare_engine.hpp"
#include "compare/comparison_outcome.hpp"
#include "compare/size_lists.hpp"
#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/shared_state.hpp"
#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules::compare {
namespace {

// Source text of the Error thrown when the order is not found.
constexpr std::string_view kMethod = "CompareByOrderAndSorting";

// Cuts spaces only, not tabs. An empty or all-space text gives an empty string. For "  C01 ",
// first is 2 and the last non-space is 4, so substr(2, 3) gives "C01".
std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool CompareOrderOweWithSorting(const Recordset& rsGoods, const Recordset& rsDetail, std::string_view orderId,
                                std::string_view sortingId) {
    // The body's return value is the comparison's answer. step is set to a stage number before
    // each stage, so a throw leaves it at the stage that was running.
    return frame::MessageOnError("计算订货欠数与配货数差异失败,请重试!", kErrorTitle, false, [&](frame::Step& step) {
        step = 1;
        // The four names are taken before any table exists. No statement here creates owe: its
        // name reaches the procedure as @DataTable, and step 7 then alters that table.
        std::string rows = frame::NewScratchTableName(true);
        std::string goodsList = frame::NewScratchTableName(true);
        std::string owe = frame::NewScratchTableName(true);
        std::string savedSorting = frame::NewScratchTableName(true);

        step = 2;
        // Only the first row is read. Customer comes from field 0 and type from field 1, both
        // trimmed.
        Recordset order = frame::Query("SELECT Customer_ID, Type FROM Orders WHERE OrderID = " + frame::Quoted(orderId));
        if (order.eof()) throw Error(kOrderMissing, "订货单不存在", std::string(kMethod));
        const std::string customer = Trimmed(order.field(0).value().toText());
        const std::string orderType = Trimmed(order.field(1).value().toText());

        step = 3;
        // rows is filled from the two recordsets passed in, so the bill is compared as it is being
        // edited rather than as saved.
        CreateDataTable(rows, "SortingGoods,SortingDetail");
        InsertIntoTable(rows, rsGoods, rsDetail, "SortingGoodsID");
        step = 4;
        // Quantity and Size exist before SizeColumnsToRows runs. The same pair is made ready for
        // owe and for savedSorting before their own calls.
        frame::Run("ALTER TABLE " + rows + " ADD Quantity int, Size char(10)");
        frame::SizeColumnsToRows(rows);
        step = 5;
        // Each Goods_No of the bill appears once here. This table is passed to the procedure by
        // name as @GoodsTable.
        frame::Run("SELECT DISTINCT Goods_No INTO " + goodsList + " FROM " + rows);

        step = 6;
        Command owed(frame::SharedConnection(), "p_GetOrderOweData");
        owed.parameter("@Customer_ID") = customer;
        owed.parameter("@GoodsTable") = goodsList;
        owed.parameter("@DataTable") = owe;
        owed.parameter("@OrderID") = std::string(orderId);
        // Only the order type is sent wrapped in single quotes. The order ID goes as given.
        owed.parameter("@OrderType") = "'" + orderType + "'";
        owed.execute();

        step = 7;
        // owe also gets Grade, which rows does not get at step 4.
        frame::Run("ALTER TABLE " + owe + " ADD Grade char(10), Quantity int, Size char(10)");
        frame::SizeColumnsToRows(owe);

        step = 8;
        // Saved quantities are added back only when a Sorting row with this ID exists. Otherwise
        // owe keeps the procedure's rows alone.
        if (!frame::Query("SELECT SortingID FROM Sorting WHERE SortingID = " + frame::Quoted(sortingId)).eof()) {
            // Quantities are summed per Goods_No, ColorID and Long, with nulls counted as 0.
            // Quantity 0 and an empty Size are placeholders for SizeColumnsToRows. The rows
            // inserted into owe leave Grade unset.
            frame::Run("SELECT Goods_No, ColorID, Long, CAST(0 AS int) AS Quantity, CAST('' AS char(10)) AS Size" +
                       SummingSizeList() + " INTO " + savedSorting +
                       " FROM Sorting A INNER JOIN SortingGoods B ON A.SortingID = B.SortingID"
                       " INNER JOIN SortingDetail C ON B.SortingGoodsID = C.SortingGoodsID"
                       " WHERE A.SortingID = " + frame::Quoted(sortingId) + " GROUP BY Goods_No, ColorID, Long");
            frame::SizeColumnsToRows(savedSorting);
            frame::Run("INSERT INTO " + owe + " (Goods_No, ColorID, Long, Size, Quantity)"
                       " SELECT Goods_No, ColorID, Long, Size, Quantity FROM " + savedSorting);
        }

        step = 9;
        // owe goes first and the bill's rows second, each with the caption for its quantities.
        const Recordset result = GetCompareData(owe, rows, "订货欠数", "配货", 2, 0);
        step = 10;
        const bool agree = AnswerOrShow(result, "订货欠数与配货数的差异", 0);
        step = 11;
        // The drops come after AnswerOrShow, so every table still exists while the result is
        // shown.
        for (const std::string* table : {&rows, &goodsList, &owe, &savedSorting}) frame::DropTable(*table);
        return agree;
    });
}

}  // namespace vamrules::compare
