// Bill-date validity: a bill dated on or before the closing date (the latest snapshot date) of the
// place or partner it concerns is refused. Both dates are compared as "YYYY-MM-DD" texts, so a time
// of day does not count; a place or partner without a snapshot accepts every date. A failure
// (a database error, a bill date that is no date) is shown in an error box and answers False.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "frame/errors.hpp"
#include "frame/record_routines.hpp"
#include "frame/shared_state.hpp"
#include "frame/statements.hpp"
#include "validate/lookups.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {
namespace {

struct Snapshot {
    HisStockTypeEnum type;
    std::string_view table;
    std::string_view keyColumn;
    std::string_view dateColumn;
};

constexpr std::array kStockSnapshots{
    Snapshot{HisStockTypeEnum::Warehouse, "HStock", "Warehouse_No", "Stockdate"},
    Snapshot{HisStockTypeEnum::Customer, "HCStock", "Customer_ID", "Stockdate"},
    Snapshot{HisStockTypeEnum::Store, "MHStock", "Store_ID", "Stock_date"},
};

std::optional<Snapshot> StockSnapshotOf(HisStockTypeEnum type) {
    for (const Snapshot& snapshot : kStockSnapshots)
        if (snapshot.type == type) return snapshot;
    return std::nullopt;
}

// Steps 3 to 6 of every date check: True unless the closing date that `sql` reads is on or after
// the bill date.
bool IsAfterClosingDate(frame::Step& step, const std::string& sql, std::string_view billDate) {
    step = 3;
    Recordset closing = frame::Query(sql);
    step = 4;
    bool answer = true;
    const Variant closingDate = closing.field(std::size_t{0}).value();
    if (!closingDate.isNull()) {
        step = 5;
        if (frame::FormatDateText(Variant(billDate)) <= frame::FormatDateText(closingDate)) answer = false;
    }
    step = 6;
    frame::CloseRecordset(closing);
    return answer;
}

}  // namespace

bool Validate::IsValidForBillDate(HisStockTypeEnum nHisStockType, std::string_view sIDValue, std::string_view sBillDate) {
    return frame::MessageOnError("判断单据日期是否小于结存日期失败,请重试!", "错误", false, [&](frame::Step& step) {
        step = 2;
        const std::optional<Snapshot> snapshot = StockSnapshotOf(nHisStockType);
        if (!snapshot) return true;
        const std::string sql = " SELECT MAX(" + std::string(snapshot->dateColumn) + ") AS Stockdate " + " FROM [" +
                                std::string(snapshot->table) + "] " + frame::MainLockHint() + " WHERE [" +
                                std::string(snapshot->keyColumn) + "] = '" + validate::SqlText(sIDValue) + "'";
        return IsAfterClosingDate(step, sql, sBillDate);
    });
}

bool Validate::IsValidForBillDateByCustomerAccount(std::string_view sCustomer_ID, std::string_view sBillDate) {
    return frame::MessageOnError("判断单据日期是否小于应收款结存日期失败,请重试!", "错误", false, [&](frame::Step& step) {
        const std::string sql = std::string(" SELECT MAX(SaveDate) AS SaveDate ") + " FROM HReceivable " +
                                frame::MainLockHint() + " WHERE Customer_ID = '" + validate::SqlText(sCustomer_ID) + "'";
        return IsAfterClosingDate(step, sql, sBillDate);
    });
}

bool Validate::IsValidForBillDateBySupplyAccount(std::string_view sSupply_No, std::string_view sBillDate) {
    return frame::MessageOnError("判断单据日期是否小于应付款结存日期失败,请重试!", "错误", false, [&](frame::Step& step) {
        const std::string sql = std::string(" SELECT MAX(SaveDate) AS SaveDate ") + " FROM HPayable " +
                                frame::MainLockHint() + " WHERE Supply_No = '" + validate::SqlText(sSupply_No) + "'";
        return IsAfterClosingDate(step, sql, sBillDate);
    });
}

}  // namespace vamrules
