// GetData: asks the database for customers' subscription balances.
#pragma once

#include <memory>
#include <string_view>

#include "vamrules/connection.hpp"

namespace vamrules {

class GetData {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    // The customer's subscription balance at sDate (of one company when sCompany_ID is given), from
    // p_GetSubscriptionBalance; 0 after a failure, which is shown in a message box.
    double GetSubscriptionBalance(std::string_view sCustomer_ID, std::string_view sDate, std::string_view sCompany_ID = {});
    // The part of it still usable, from p_GetUsableSubscriptionBalance; 0 after a failure.
    double GetUsableSubscriptionBalance(std::string_view sCustomer_ID, std::string_view sDate,
                                        std::string_view sSortingID = {});
};

}  // namespace vamrules
