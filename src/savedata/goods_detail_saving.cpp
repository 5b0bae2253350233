// Goods and detail rows of a bill: written straight from the host's record sets (the bill's rows
// deleted, then one INSERT per row after the member's event) or copied from a staging table that a
// Build member filled (ids stamped with the final bill id in the staging table, the bill's old rows
// deleted unless the host keeps them, then one INSERT ... SELECT). Goods-row ids are rebuilt on the
// final bill id, so detail rows keep pointing at their goods rows.
//
// Detail rows are found by the prefix of their goods-row id; LIKE's wildcards in a bill id are
// taken literally, so an id never reaches another bill's rows.
#include <string>

#include "frame/call_transaction.hpp"
#include "frame/errors.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "frame/string_builder.hpp"
#include "savedata/row_values.hpp"
#include "vamrules/error.hpp"
#include "vamrules/save_data.hpp"

namespace vamrules {
namespace {

// " LIKE '<bill id>%'" with quotes doubled and %, _ and [ matched as themselves. An empty bill id
// would be the prefix of every bill's rows: it is refused before anything is deleted.
std::string BeginsWith(std::string_view billId) {
    if (savedata::TrimBlanks(billId).empty()) {
        throw Error(errc::kInvalidArgument,
                    "sMainIDValue is empty: the detail rows of a bill are found by its id, and an empty id would reach "
                    "every bill's rows",
                    "vamrules");
    }
    return " LIKE '" + frame::EscapeLikeWildcards(billId) + "%'";
}

// The defined size of the goods-row id column of a staging table.
int GoodsRowIdSize(const std::string& goodsIdName, const std::string& stagingTable) {
    return frame::Query("SELECT TOP 0 " + goodsIdName + " FROM [" + stagingTable + "] WITH (NOLOCK)").field(0).definedSize();
}

// "'<bill id>' + RIGHT(<goods-row id>,3)" (5 unless the column's size is 13).
std::string RebuiltGoodsRowIds(std::string_view billId, const std::string& goodsIdName, int definedSize) {
    return "'" + frame::EscapeQuotes(billId) + "' + RIGHT(" + goodsIdName + "," +
           std::to_string(savedata::GoodsRowSuffixLength(definedSize)) + ")";
}

}  // namespace

bool SaveData::SaveGoodsData(Recordset& rsGoods, std::string_view sMainIDName, std::string_view sMainIDValue,
                             std::string_view sGoodsIDName, std::string_view sDataTable) {
    const savedata::RowShape shape{.table = frame::CheckedName(sDataTable, "sDataTable"),
                                   .billIdName = frame::CheckedName(sMainIDName, "sMainIDName"),
                                   .goodsIdName = frame::CheckedName(sGoodsIDName, "sGoodsIDName")};
    Recordset rows = rsGoods.clone();
    frame::CallTransaction transaction;
    const std::string columns = savedata::GetFieldList(rows, shape.table);
    frame::Run("DELETE FROM " + shape.table + " WHERE " + shape.billIdName + "=" + frame::Quoted(sMainIDValue));
    savedata::InsertEachRow(
        rows, savedata::RowEvent(events_, &SaveDataEvents::BeforeSaveGoods, rows), shape, sMainIDValue,
        "INSERT INTO " + shape.table + " (" + columns + ") " + " VALUES (");
    transaction.commit();
    return true;
}

bool SaveData::SaveDetailData(Recordset& rsDetail, std::string_view sMainIDValue, std::string_view sGoodsIDName,
                              std::string_view sDataTable) {
    return frame::ReraiseSecondForm("SaveDetailData", frame::AllOrNothing([&](frame::Step& step) {
        step = 1;
        const savedata::RowShape shape{.table = frame::CheckedName(sDataTable, "sDataTable"),
                                       .goodsIdName = frame::CheckedName(sGoodsIDName, "sGoodsIDName")};
        Recordset rows = rsDetail.clone();
        const std::string columns = savedata::GetFieldList(rows, shape.table);
        step = 2;
        frame::Run("DELETE FROM " + shape.table + " WHERE " + shape.goodsIdName + BeginsWith(sMainIDValue));
        step = 3;
        savedata::InsertEachRow(
            rows, savedata::RowEvent(events_, &SaveDataEvents::BeforeSaveDetail, rows), shape, sMainIDValue,
            "INSERT INTO " + shape.table + " (" + columns + ") " + " VALUES (");
        return true;
    }));
}

bool SaveData::SaveGoodsDataByTable(std::string_view sBillGoodsTable, std::string_view sMainIDName, std::string_view sGoodsIDName,
                                    std::string_view sMainIDValue, std::string_view sDataTable, bool IsDeleteSourceData) {
    return frame::Reraise("SaveGoodsDataByTable", frame::AllOrNothing([&](frame::Step& step) {
        step = 1;
        const std::string billTable = frame::CheckedName(sBillGoodsTable, "sBillGoodsTable");
        const std::string billIdName = frame::CheckedName(sMainIDName, "sMainIDName");
        const std::string goodsIdName = frame::CheckedName(sGoodsIDName, "sGoodsIDName");
        const std::string staging = frame::CheckedName(sDataTable, "sDataTable");
        const std::string billId = frame::Quoted(sMainIDValue);
        step = 2;
        const int goodsIdSize = GoodsRowIdSize(goodsIdName, staging);
        step = 3;
        frame::StringBuilder sql;
        sql.AppendLine("UPDATE " + staging + " SET " + billIdName + " = " + billId);
        sql.AppendLine(std::string(34, ' ') + ", " + goodsIdName + " = " + RebuiltGoodsRowIds(sMainIDValue, goodsIdName, goodsIdSize));
        frame::RunAndClear(sql);
        step = 4;
        if (IsDeleteSourceData) frame::Run("DELETE FROM " + billTable + " WITH (ROWLOCK) WHERE " + billIdName + " = " + billId);
        step = 5;
        sql.AppendLine("INSERT INTO " + billTable);
        sql.AppendLine(" SELECT *");
        sql.AppendLine(" FROM " + staging);
        frame::RunAndClear(sql);
        return true;
    }));
}

bool SaveData::SaveDetailDataByTable(std::string_view sBillDetailTable, std::string_view /*sMainIDName*/,
                                     std::string_view sGoodsIDName, std::string_view sMainIDValue, std::string_view sDataTable,
                                     bool IsDeleteSourceData) {
    return frame::Reraise("SaveDetailDataByTable", frame::AllOrNothing([&](frame::Step& step) {
        step = 1;
        const std::string billTable = frame::CheckedName(sBillDetailTable, "sBillDetailTable");
        const std::string goodsIdName = frame::CheckedName(sGoodsIDName, "sGoodsIDName");
        const std::string staging = frame::CheckedName(sDataTable, "sDataTable");
        const std::string billRows = BeginsWith(sMainIDValue);
        step = 2;
        const std::string columns =
            savedata::GetFieldList(frame::Query("SELECT TOP 0 * FROM [" + billTable + "] WITH (NOLOCK)"), "");
        step = 3;
        const int goodsIdSize = GoodsRowIdSize(goodsIdName, staging);
        step = 4;
        frame::Run("UPDATE " + staging + " SET " + goodsIdName + " = " + RebuiltGoodsRowIds(sMainIDValue, goodsIdName, goodsIdSize));
        step = 5;
        if (IsDeleteSourceData) frame::Run("DELETE FROM " + billTable + " WITH (ROWLOCK) WHERE " + goodsIdName + billRows);
        step = 6;
        frame::StringBuilder sql;
        sql.AppendLine("INSERT INTO " + billTable + " (" + columns + ") ");
        sql.AppendLine(" SELECT " + columns);
        sql.AppendLine(" FROM " + staging);
        frame::RunAndClear(sql);
        return true;
    }));
}

}  // namespace vamrules
