// Business: lists a customer's delivery and shop-return bills for one goods number in windows.
// Each member shows its list modally and returns when the user closes it; a query that fails ends
// the call with the database's error and shows nothing.
#pragma once

#include <memory>
#include <string_view>

#include "vamrules/connection.hpp"

namespace vamrules {

class Business {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    // 出货单单据列表: one line per posted delivery bill and price, the lowest-price bill in red.
    void ShowWareOutBill(std::string_view sCustomer_ID, std::string_view sGoods_No);
    // 出货单单据列表(到颜色): one line per posted delivery bill and colour, every colour of the goods
    // (sColorID is kept by the window but does not narrow the list).
    void ShowWareOutBillByColor(std::string_view sCustomer_ID, std::string_view sGoods_No, std::string_view sColorID);
    // 店铺退货单单据列表: one line per posted shop-return bill and colour; a colour given (blanks
    // trimmed) narrows the list to it.
    void ShowShopReturnBill(std::string_view sCustomer_ID, std::string_view sGoods_No, std::string_view sColorID = {});
};

}  // namespace vamrules
