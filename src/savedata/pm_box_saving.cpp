// PM, box and single-table rows. These rows carry no goods-row id: each only receives the bill id
// in the column the host names. The PM and box members do nothing for a record set that is not
// open (none given); their events get a read-only clone, whose rows a handler may read but not
// change. SavePMData alone writes through the host's own record set and its batch update;
// SaveDataBySingle deletes by the condition the host writes (further terms beginning with AND).
// SavePMData refuses rows it could not send: a record set that does not keep its changes for a
// batch update (not batch-optimistic) would otherwise have its ids set and nothing saved.
#include <functional>
#include <string>

#include "frame/call_transaction.hpp"
#include "frame/errors.hpp"
#include "frame/record_routines.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "frame/string_builder.hpp"
#include "savedata/row_values.hpp"
#include "vamrules/error.hpp"
#include "vamrules/save_data.hpp"

namespace vamrules {
namespace {

// The rows of a PM-like table: the bill's rows deleted, then one row per record, the bill id in
// `idName` whatever table that field belongs to, "Quantity" left to the table.
void SaveRowsWithBillId(Recordset& hostRows, std::string_view billId, std::string_view idName, std::string_view dataTable,
                        const std::function<void(Recordset&)>& raise, frame::Step& step) {
    step = 1;
    if (!hostRows.isOpen()) return;
    step = 2;
    const savedata::RowShape shape{.table = frame::CheckedName(dataTable, "sDataTable"),
                                   .billIdName = frame::CheckedName(idName, "sIDName"),
                                   .billIdOfAnyTable = true,
                                   .leftOut = "Quantity"};
    Recordset rows = hostRows.clone(LockType::ReadOnly);
    const std::string columns = savedata::GetFieldList(rows, shape.table, shape.leftOut);
    step = 3;
    frame::Run("DELETE FROM [" + shape.table + "] WHERE " + shape.billIdName + " = " + frame::Quoted(billId));
    step = 4;
    savedata::InsertEachRow(rows, [&] { raise(rows); }, shape, billId, "INSERT INTO " + shape.table + " (" + columns + ") VALUES (");
}

}  // namespace

bool SaveData::SavePMData(Recordset& rsPmData, std::string_view sMainIDValue, std::string_view sIDName) {
    return frame::ReraiseSecondForm("SavePMData", frame::AllOrNothing([&](frame::Step& step) {
        step = 1;
        if (!rsPmData.isOpen()) return true;
        step = 2;
        // Only a batch-optimistic record set keeps its changes for the batch; any other would take
        // the ids and report a save that never reached the table.
        if (rsPmData.lockType() != LockType::BatchOptimistic && rsPmData.recordCount() > 0)
            throw Error(errc::kReadOnly,
                        "SavePMData writes through the record set's batch update: open it on the PM table with batch-optimistic locking",
                        "SaveData");
        const std::string billId = savedata::TrimBlanks(sMainIDValue);
        frame::MoveFirstIfAny(rsPmData);
        for (; !rsPmData.eof(); rsPmData.moveNext()) {
            rsPmData.setValue(sIDName, Variant(billId));
            events_.Raise(&SaveDataEvents::BeforeSavePM, rsPmData);
        }
        step = 3;
        rsPmData.updateBatch();
        return true;
    }));
}

bool SaveData::SavePmDataEx(Recordset& rsPmData, std::string_view sMainIDValue, std::string_view sIDName, std::string_view sDataTable) {
    return frame::Reraise("SavePmDataEx", frame::AllOrNothing([&](frame::Step& step) {
        SaveRowsWithBillId(rsPmData, sMainIDValue, sIDName, sDataTable,
                           [this](Recordset& rows) { events_.Raise(&SaveDataEvents::BeforeSavePM, rows); }, step);
        return true;
    }));
}

bool SaveData::SaveBillBoxDetail(Recordset& rsBillBoxDetail, std::string_view sMainIDValue, std::string_view sIDName,
                                 std::string_view sDataTable) {
    return frame::Reraise("SaveBillBoxDetail", frame::AllOrNothing([&](frame::Step& step) {
        SaveRowsWithBillId(rsBillBoxDetail, sMainIDValue, sIDName, sDataTable,
                           [this](Recordset& rows) { events_.Raise(&SaveDataEvents::BeforeSaveBillBoxDetail, rows); }, step);
        return true;
    }));
}

bool SaveData::SaveBoxData(Recordset& rsBoxData, std::string_view sMainIDValue, std::string_view sIDName) {
    return frame::Reraise("SaveBoxData", frame::AllOrNothing([&](frame::Step& step) {
        step = 1;
        if (!rsBoxData.isOpen()) return true;
        step = 2;
        // Every field gives a value: the record set holds BoxBill's fields only.
        const savedata::RowShape shape{.table = "BoxBill", .billIdName = frame::CheckedName(sIDName, "sIDName"), .everyField = true};
        Recordset rows = rsBoxData.clone(LockType::ReadOnly);
        const std::string columns = savedata::GetFieldList(rows, shape.table);
        step = 3;
        frame::Run("DELETE FROM BoxBill WHERE " + shape.billIdName + " = " + frame::Quoted(sMainIDValue));
        step = 4;
        savedata::InsertEachRow(
            rows, savedata::RowEvent(events_, &SaveDataEvents::BeforeSaveBoxBill, rows), shape, sMainIDValue,
            "INSERT INTO BoxBill (" + columns + ") VALUES (");
        return true;
    }));
}

bool SaveData::SaveDataBySingle(Recordset& rs, std::string_view sDataTable, std::string_view sDeleteWhere) {
    const savedata::RowShape shape{.table = frame::CheckedName(sDataTable, "sDataTable")};
    Recordset rows = rs.clone();
    frame::CallTransaction transaction;
    const std::string columns = savedata::GetFieldList(rows, shape.table);
    frame::Run("DELETE FROM [" + shape.table + "] WHERE 1 = 1 " + std::string(sDeleteWhere));
    savedata::InsertEachRow(
        rows, savedata::RowEvent(events_, &SaveDataEvents::BeforeSaveDataBySingle, rows), shape, "",
        "INSERT INTO [" + shape.table + "] (" + columns + ") " + " VALUES (");
    transaction.commit();
    return true;
}

bool SaveData::SavePmDataByTable(std::string_view sBillPmTable, std::string_view sMainIDName, std::string_view sMainIDValue,
                                 std::string_view sDataTable, bool IsDeleteSourceData) {
    return frame::Reraise("SavePmDataByTable", frame::AllOrNothing([&](frame::Step& step) {
        step = 1;
        const std::string billTable = frame::CheckedName(sBillPmTable, "sBillPmTable");
        const std::string billIdName = frame::CheckedName(sMainIDName, "sMainIDName");
        const std::string staging = frame::CheckedName(sDataTable, "sDataTable");
        const std::string billId = frame::Quoted(sMainIDValue);
        frame::StringBuilder sql;
        step = 2;
        sql.AppendLine("UPDATE " + staging + " SET " + billIdName + " = " + billId);
        frame::RunAndClear(sql);
        step = 3;
        if (IsDeleteSourceData) {
            sql.AppendLine("DELETE FROM " + billTable + " WHERE " + billIdName + " = " + billId);
            frame::RunAndClear(sql);
        }
        step = 4;
        sql.AppendLine("INSERT INTO " + billTable);
        sql.AppendLine(" SELECT *");
        sql.AppendLine(" FROM " + staging);
        frame::RunAndClear(sql);
        return true;
    }));
}

}  // namespace vamrules
