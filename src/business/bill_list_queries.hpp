// The SQL text of the bill lists: a customer's deliveries of one goods number (one line per bill,
// or per posted bill and colour), its posted shop returns (per bill and colour), and the queries
// that find the lowest-price delivery to mark. Column aliases are the captions the grids show.
// Customer, goods and colour values are put between quotes with their quotes doubled.
#pragma once

#include <string>

namespace vamrules::business {

// What the host asks a list for. `colorId` narrows only the shop-return list, and only when it is
// not empty (the caller trims it).
struct BillListKeys {
    std::string customerId;
    std::string goodsNo;
    std::string colorId;
};

std::string WareOutBillListSql(const BillListKeys& keys);
std::string WareOutBillLowestPriceSql(const BillListKeys& keys);
// The size sum S1..Sn is read from the database (GetSizeCount) when the text is built.
std::string WareOutBillByColorListSql(const BillListKeys& keys);
std::string WareOutBillByColorLowestPriceSql(const BillListKeys& keys);
std::string ShopReturnBillListSql(const BillListKeys& keys);

}  // namespace vamrules::business
