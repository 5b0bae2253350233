// CalcData: loads a source bill's rows for a new bill, takes stock snapshots and has the database
// work out usable stock and order data. Zone goes into the stock codes written; Operator is kept for
// the host. Listeners advised here receive AfterMoveRecord.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vamrules/connection.hpp"
#include "vamrules/enums.hpp"
#include "vamrules/events.hpp"
#include "vamrules/recordset.hpp"
#include "vamrules/variant.hpp"

namespace vamrules {

class CalcData {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Operator(std::string_view value) { operator_ = value; }
    const std::string& Operator() const { return operator_; }
    void Zone(std::string_view value) { zone_ = value; }
    const std::string& Zone() const { return zone_; }

    void Advise(std::shared_ptr<CalcDataEvents> listener) { events_.Advise(std::move(listener)); }
    void Unadvise(const std::shared_ptr<CalcDataEvents>& listener) { events_.Unadvise(listener); }

    // The order's rows for the goods numbers listed, in a new scratch table whose name is returned
    // (the host reads and drops it); the empty text after any failure.
    std::string GetOrderData(std::string_view sOrderID, std::vector<Variant>& aGoodsID);

    // Fills the host's goods and detail rows from a table of another bill's rows: one goods row per
    // key (sJoinID: one column or two joined by a comma) with the columns of sGoodsOutFld, one
    // detail row per key, colour and length. AfterMoveRecord is raised once per goods row added.
    // Failures reach the host as they arose.
    bool LoadBill(std::string_view sDataTable, std::string_view sJoinID, std::string_view sGoodsID,
                  std::string_view sGoodsOutFld, Recordset& rsGoods, Recordset& rsDetail);

    // Replaces the stock records of the places in sStockTable with one record per place and goods
    // number: current stock, or the history snapshot dated sEndDate. False after a failure, which is
    // shown in a message box.
    bool SaveStock(std::string_view sStockTable, std::string_view sEndDate = "1900-01-01",
                   stockType nStockType = stockType::HisStock, idType nIdType = idType::Warehouse);

    // Has p_GetUsableStock write the usable stock of the given warehouses and goods into sDataTable.
    void GetUsableStock(std::string_view sDataTable, std::int16_t nSpID = 0, std::string_view sWarehouse_No = {},
                        std::string_view sWarehouseTable = {}, std::string_view sGoods_No = {},
                        std::string_view sGoodsTable = {}, std::string_view sSortingID = {},
                        std::string_view sApplyOutID = {}, std::string_view sWareLoadOutID = {});

private:
    std::string operator_;
    std::string zone_;
    EventSource<CalcDataEvents> events_;
};

}  // namespace vamrules
