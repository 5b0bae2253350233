// CalcData.GetOrderData and CalcData.GetUsableStock: members that hand the work to procedures of
// the database and leave the host a table to read. GetOrderData lists the goods numbers in a
// scratch table of its own (left until the connection closes) and has p_GetOrderData write the
// order's rows into a second one, whose name it returns; any failure gives the empty text.
#include <string>

#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/shared_state.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "posting/trimmed.hpp"
#include "vamrules/calc_data.hpp"
#include "vamrules/error.hpp"

namespace vamrules {
std::string CalcData::GetOrderData(std::string_view sOrderID, std::vector<Variant>& aGoodsID) {
    return frame::EmptyTextOnError([&](frame::Step& step) {
        step = 1;
        const std::string goodsList = frame::NewScratchTableName();
        const std::string result = frame::NewScratchTableName();
        step = 2;
        frame::Run("SELECT TOP 0 Goods_No INTO " + goodsList + " FROM Goods WITH (NOLOCK)");
        for (const Variant& element : aGoodsID) {
            step = 3;
            const std::string goodsNo = posting::Trimmed(element.toText());
            // A goods number is a code: one carrying a quote is no goods number, and the call fails.
            if (goodsNo.find('\'') != std::string::npos) {
                throw Error(errc::kInvalidArgument, "GetOrderData: '" + goodsNo + "' is not a goods number", "GetOrderData");
            }
            frame::Run("INSERT INTO " + goodsList + " (Goods_No) VALUES (" + frame::Quoted(goodsNo) + ")");
        }
        step = 4;
        Command command(frame::SharedConnection(), "p_GetOrderData");
        command.parameter("@OrderID") = std::string(sOrderID);
        command.parameter("@GoodsTable") = goodsList;
        command.parameter("@DataTable") = result;
        command.execute();
        return result;
    });
}

void CalcData::GetUsableStock(std::string_view sDataTable, std::int16_t nSpID, std::string_view sWarehouse_No,
                              std::string_view sWarehouseTable, std::string_view sGoods_No, std::string_view sGoodsTable,
                              std::string_view sSortingID, std::string_view sApplyOutID, std::string_view sWareLoadOutID) {
    frame::Reraise("GetUsableStock", [&](frame::Step& step) {
        step = 1;
        Command command(frame::SharedConnection(), "p_GetUsableStock");
        command.parameter("@Warehouse_No") = std::string(sWarehouse_No);
        command.parameter("@Goods_No") = std::string(sGoods_No);
        command.parameter("@SortingID") = std::string(sSortingID);
        command.parameter("@ApplyOutID") = std::string(sApplyOutID);
        command.parameter("@SpID") = nSpID;
        command.parameter("@WareLoadOutID") = std::string(sWareLoadOutID);
        step = 2;
        // The procedure builds its SQL text from the three table names: they are checked here, before
        // the call (a blank optional one stands for none).
        const auto optionalName = [](std::string_view name, std::string_view what) {
            return posting::Trimmed(name).empty() ? std::string() : frame::CheckedName(name, what);
        };
        command.parameter("@DataTable") = frame::CheckedName(sDataTable, "sDataTable");
        command.parameter("@WarehouseTable") = optionalName(sWarehouseTable, "sWarehouseTable");
        command.parameter("@GoodsTable") = optionalName(sGoodsTable, "sGoodsTable");
        command.execute();
    });
}

}  // namespace vamrules
