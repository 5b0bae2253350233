// GetData: the two balance members. Each calls its procedure with the customer, the date and one
// more argument by name and reads the output as a double; a failure, a Null output among them (a
// customer the database does not know), is shown in a message box and answered with 0.
#include <string>

#include "frame/errors.hpp"
#include "frame/shared_state.hpp"
#include "vamrules/error.hpp"
#include "vamrules/get_data.hpp"

namespace vamrules {
namespace {

struct BalanceCall {
    std::string_view procedure;
    std::string_view thirdParameter;
    std::string_view output;
    std::string_view failureText;
};

constexpr BalanceCall kSubscriptionBalance{"p_GetSubscriptionBalance", "@Company_ID", "@SubscriptionBalance",
                                           "取得订金余额失败,请重试!"};
constexpr BalanceCall kUsableSubscriptionBalance{"p_GetUsableSubscriptionBalance", "@SortingID", "@UsableSubscriptionBalance",
                                                 "取得可用订金余额失败,请重试!"};

double ReadBalance(const BalanceCall& call, std::string_view customer, std::string_view date, std::string_view third) {
    return frame::MessageOnError(call.failureText, "错误", 0.0, [&](frame::Step& step) {
        step = 1;
        Command command(frame::SharedConnection(), std::string(call.procedure));
        command.parameter("@Customer_ID") = std::string(customer);
        command.parameter(call.thirdParameter) = std::string(third);
        command.parameter("@Date") = std::string(date);
        step = 2;
        command.execute();
        step = 3;
        const Variant& balance = command.parameter(call.output);
        if (balance.isNull() || balance.isEmpty()) throw Error(94, "Invalid use of Null", "VamRules63");
        return balance.toDouble();
    });
}

}  // namespace

double GetData::GetSubscriptionBalance(std::string_view sCustomer_ID, std::string_view sDate, std::string_view sCompany_ID) {
    return ReadBalance(kSubscriptionBalance, sCustomer_ID, sDate, sCompany_ID);
}

double GetData::GetUsableSubscriptionBalance(std::string_view sCustomer_ID, std::string_view sDate, std::string_view sSortingID) {
    return ReadBalance(kUsableSubscriptionBalance, sCustomer_ID, sDate, sSortingID);
}

}  // namespace vamrules
