// SaveData: writes a bill's goods, detail, box and PM rows from the host's record sets, directly
// (delete the bill's rows, insert one row per record) or through staging tables (a Build member
// copies a record set into an empty copy of the bill table and returns its name; the matching
// ByTable member stamps the final bill id into it and copies it into the bill table).
// MinProgress and MaxProgress (1 and 100 at first) are kept for the host; no member reads them.
// Listeners advised here receive the Before... events, once per row before the row is read, so a
// value a handler sets is the value written.
//
// No member opens a transaction: a failure leaves whatever ran before it. A host that wants all or
// nothing calls inside its own transaction on the shared connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/events.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules {

class SaveData {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    // Goods and detail rows.
    bool SaveGoodsData(Recordset& rsGoods, std::string_view sMainIDName, std::string_view sMainIDValue,
                       std::string_view sGoodsIDName, std::string_view sDataTable);
    bool SaveDetailData(Recordset& rsDetail, std::string_view sMainIDValue, std::string_view sGoodsIDName,
                        std::string_view sDataTable);
    bool SaveGoodsDataByTable(std::string_view sBillGoodsTable, std::string_view sMainIDName, std::string_view sGoodsIDName,
                              std::string_view sMainIDValue, std::string_view sDataTable, bool IsDeleteSourceData = true);
    bool SaveDetailDataByTable(std::string_view sBillDetailTable, std::string_view sMainIDName, std::string_view sGoodsIDName,
                               std::string_view sMainIDValue, std::string_view sDataTable, bool IsDeleteSourceData = true);

    // PM, box and single-table rows. A closed record set counts as none given: the PM and box
    // members then do nothing and return true.
    bool SaveBoxData(Recordset& rsBoxData, std::string_view sMainIDValue, std::string_view sIDName = "AccBillNo");
    bool SavePMData(Recordset& rsPmData, std::string_view sMainIDValue, std::string_view sIDName);
    bool SavePmDataEx(Recordset& rsPmData, std::string_view sMainIDValue, std::string_view sIDName, std::string_view sDataTable);
    bool SaveBillBoxDetail(Recordset& rsBillBoxDetail, std::string_view sMainIDValue, std::string_view sIDName,
                           std::string_view sDataTable);
    bool SaveDataBySingle(Recordset& rs, std::string_view sDataTable, std::string_view sDeleteWhere = "");
    bool SavePmDataByTable(std::string_view sBillPmTable, std::string_view sMainIDName, std::string_view sMainIDValue,
                           std::string_view sDataTable, bool IsDeleteSourceData = true);

    // Staging tables: each returns the name of the table it made and filled.
    std::string BuildGoodsDataTable(Recordset& rsGoods, std::string_view sMainIDName, std::string_view sMainIDValue,
                                    std::string_view sGoodsIDName, std::string_view sGoodsTable);
    std::string BuildDetailDataTable(Recordset& rsDetail, std::string_view sMainIDValue, std::string_view sGoodsIDName,
                                     std::string_view sDetailTable);
    std::string BuildPmDataTable(Recordset& rsPmData, std::string_view sMainIDName, std::string_view sMainIDValue,
                                 std::string_view sPmTable);

    std::int32_t MinProgress() const { return minProgress_; }
    void MinProgress(std::int32_t value) { minProgress_ = value; }
    std::int32_t MaxProgress() const { return maxProgress_; }
    void MaxProgress(std::int32_t value) { maxProgress_ = value; }

    void Advise(std::shared_ptr<SaveDataEvents> listener) { events_.Advise(std::move(listener)); }
    void Unadvise(const std::shared_ptr<SaveDataEvents>& listener) { events_.Unadvise(listener); }

private:
    std::int32_t minProgress_ = 1;
    std::int32_t maxProgress_ = 100;
    EventSource<SaveDataEvents> events_;
};

}  // namespace vamrules
