// CheckBillID: does a bill with this id exist in the named table? A purchase (the table name
// "Purchase" in any case) counts only when it has at least one goods row, so its query joins the
// goods rows and carries the shared lock hint. The table and column names are the host's: they are
// checked before they enter the SQL text and then written in brackets.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "frame/shared_state.hpp"
#include "frame/sql_text.hpp"
#include "validate/lookups.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {
namespace {

std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "[dbo].[Table]" for "dbo.Table": each part of a checked name in brackets.
std::string Bracketed(std::string_view name) {
    std::string text = "[";
    for (const char c : name) text += c == '.' ? std::string("].[") : std::string(1, c);
    return text + "]";
}

}  // namespace

bool Validate::CheckBillID(std::string_view sBillTable, std::string_view sBillID, std::string_view sBillIDValue,
                           std::string_view sWhere, std::string_view) {
    const std::string table = frame::CheckedName(sBillTable, "sBillTable");
    const std::string idColumn = frame::CheckedName(sBillID, "sBillID");
    const std::string value = validate::SqlText(sBillIDValue);
    const std::string& hint = frame::MainLockHint();
    std::string sql;
    if (LowerAscii(table) == "purchase") {
        sql = "SELECT DISTINCT Purchase.[" + idColumn + "]" + " FROM Purchase " + hint + " INNER JOIN PurchaseGoods " +
              hint + " ON Purchase.Purchase_ID=PurchaseGoods.Purchase_ID " + " WHERE Purchase.[" + idColumn + "]='" +
              value + "' " + std::string(sWhere);
    } else {
        sql = " SELECT [" + idColumn + "]" + " FROM " + Bracketed(table) + " WHERE [" + idColumn + "]='" + value + "' " +
              std::string(sWhere);
    }
    return validate::StaticCountAboveZero(sql);
}

}  // namespace vamrules
