// Business: the class's connection and its three members, each showing one bill list. No member
// has a handler: failures reach the host as they were raised.
#include "vamrules/business.hpp"

#include <string>

#include "business/bill_lists.hpp"
#include "frame/shared_state.hpp"

namespace vamrules {

namespace {

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

void Business::Connect(std::shared_ptr<Connection> connection) { frame::SetSharedConnection(std::move(connection)); }

void Business::ShowWareOutBill(std::string_view sCustomer_ID, std::string_view sGoods_No) {
    business::ShowBillList(business::kWareOutBill, {std::string(sCustomer_ID), std::string(sGoods_No), {}});
}

void Business::ShowWareOutBillByColor(std::string_view sCustomer_ID, std::string_view sGoods_No, std::string_view sColorID) {
    business::ShowBillList(business::kWareOutBillByColor,
                           {std::string(sCustomer_ID), std::string(sGoods_No), std::string(sColorID)});
}

void Business::ShowShopReturnBill(std::string_view sCustomer_ID, std::string_view sGoods_No, std::string_view sColorID) {
    business::ShowBillList(business::kShopReturnBill,
                           {std::string(sCustomer_ID), std::string(sGoods_No), TrimBlanks(sColorID)});
}

}  // namespace vamrules
