// The statements of a receipt tolerance check that fill its scratch tables, one routine each:
//   CreateToleranceTable  the empty tolerance table: Goods_No, ColorID, Long, Size and the four
//                         quantity columns PurchaseQt, CurrPuReceiptQt, PuReceiptQt, OverStepQt;
//   CreateQuantityTable   an empty quantity table: Goods_No, ColorID, Long, Size, Quantity, S1..Sn;
//   InsertReceiptRows     the receipt as the host holds it (one INSERT per detail row);
//   GetPurchaseQt         the posted purchase's quantities of the goods in the goods list;
//   GetWareReceiveQt      the other posted receipts (Type 1) of the purchase, less its posted returns;
//   AddQuantityColumn     a size-row table's quantities into one column of the tolerance table.
// Column types come from PurchaseGoods and PurchaseDetail (the tables are empty selections of both).
// Ids go between quotes with their quotes doubled; table names are the check's own scratch names.
// Only GetWareReceiveQt has a handler of its own (it re-raises with its name); the others' failures
// reach the caller as they arose.
#pragma once

#include <string>
#include <string_view>

#include "vamrules/recordset.hpp"

namespace vamrules::rules {

void CreateToleranceTable(const std::string& table);
void CreateQuantityTable(const std::string& table);

// Walks the goods rows the host's filter shows and, per goods row, its detail rows (linked by
// PuReceiptGoodsID). Size quantities are read from the fields S1..Sn (Null as 0). The host's
// record sets end on their first rows and rsDetail gets its filter back, also after a failure.
void InsertReceiptRows(const std::string& table, Recordset& rsGoods, Recordset& rsDetail);

void GetPurchaseQt(const std::string& table, const std::string& goodsList, std::string_view purchaseId);
void GetWareReceiveQt(const std::string& table, const std::string& goodsList, std::string_view purchaseId,
                      std::string_view receiptId);

void AddQuantityColumn(const std::string& toleranceTable, const std::string& sizeRowTable, std::string_view column);

}  // namespace vamrules::rules
