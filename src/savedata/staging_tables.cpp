// The three Build members: each copies a host record set into a new staging table, an empty copy
// of the bill table made with SELECT TOP 0 * INTO, and returns the table's name. Rows go in as the
// direct members would write them (bill id and goods-row ids rebuilt on the given bill id), one
// INSERT per row after the member's event. The staging table is left for the host: the matching
// ByTable member copies it into the bill table, and it lives until the connection ends.
#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "savedata/row_values.hpp"
#include "vamrules/save_data.hpp"

namespace vamrules {
namespace {

std::string MakeStagingTable(const std::string& billTable) {
    const std::string name = frame::NewScratchTableName(true);
    frame::Run("SELECT TOP 0 * INTO " + name + " FROM " + billTable);
    return name;
}

}  // namespace

std::string SaveData::BuildGoodsDataTable(Recordset& rsGoods, std::string_view sMainIDName, std::string_view sMainIDValue,
                                          std::string_view sGoodsIDName, std::string_view sGoodsTable) {
    const savedata::RowShape shape{.table = frame::CheckedName(sGoodsTable, "sGoodsTable"),
                                   .billIdName = frame::CheckedName(sMainIDName, "sMainIDName"),
                                   .goodsIdName = frame::CheckedName(sGoodsIDName, "sGoodsIDName")};
    const std::string staging = MakeStagingTable(shape.table);
    Recordset rows = rsGoods.clone();
    const std::string columns = savedata::GetFieldList(rows, shape.table);
    savedata::InsertEachRow(
        rows, savedata::RowEvent(events_, &SaveDataEvents::BeforeSaveGoods, rows), shape, sMainIDValue,
        "INSERT INTO " + staging + " (" + columns + ") " + " VALUES (");
    return staging;
}

std::string SaveData::BuildDetailDataTable(Recordset& rsDetail, std::string_view sMainIDValue, std::string_view sGoodsIDName,
                                           std::string_view sDetailTable) {
    return frame::ReraiseSecondForm("SaveDetailData", [&](frame::Step& step) {
        step = 1;
        const savedata::RowShape shape{.table = frame::CheckedName(sDetailTable, "sDetailTable"),
                                       .goodsIdName = frame::CheckedName(sGoodsIDName, "sGoodsIDName")};
        step = 2;
        const std::string staging = MakeStagingTable(shape.table);
        step = 3;
        Recordset rows = rsDetail.clone();
        const std::string columns = savedata::GetFieldList(rows, shape.table);
        step = 4;
        savedata::InsertEachRow(
            rows, savedata::RowEvent(events_, &SaveDataEvents::BeforeSaveDetail, rows), shape, sMainIDValue,
            "INSERT INTO " + staging + " (" + columns + ") " + " VALUES (");
        return staging;
    });
}

std::string SaveData::BuildPmDataTable(Recordset& rsPmData, std::string_view sMainIDName, std::string_view sMainIDValue,
                                       std::string_view sPmTable) {
    const savedata::RowShape shape{.table = frame::CheckedName(sPmTable, "sPmTable"),
                                   .billIdName = frame::CheckedName(sMainIDName, "sMainIDName"),
                                   .billIdOfAnyTable = true,
                                   .leftOut = "quantity"};
    const std::string staging = MakeStagingTable(shape.table);
    Recordset rows = rsPmData.clone();
    const std::string columns = savedata::GetFieldList(rows, shape.table, shape.leftOut);
    savedata::InsertEachRow(
        rows, savedata::RowEvent(events_, &SaveDataEvents::BeforeSavePM, rows), shape, sMainIDValue,
        "INSERT INTO " + staging + " (" + columns + ") VALUES (");
    return staging;
}

}  // namespace vamrules
