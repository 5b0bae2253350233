// The code checks that apply the operator's rights: warehouses, companies, customers and
// suppliers. Each sends two statements: a probe for the operator's all-codes row ('全部') in the
// kind's rights table, then the code query, restricted to the codes listed for the operator when
// lRight is True and the probe found nothing. Closed warehouses and suppliers (ShutOut not 0;
// Null counts as 0) fail either way. The four kinds differ only in the pieces of their SQL text,
// kept in one table below; the code and the operator are escaped, sWhere goes in as written.
#include <string>
#include <string_view>

#include "validate/lookups.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {
namespace {

struct RightsFilteredCode {
    // probeBeforeOperator + op + probeAfterOperator
    std::string_view probeBeforeOperator;
    std::string_view probeAfterOperator;
    // unrestrictedBeforeCode + code + "' " + sWhere + unrestrictedOrder
    std::string_view unrestrictedBeforeCode;
    std::string_view unrestrictedOrder;
    // restrictedBeforeOperator + op + restrictedBeforeCode + code + "' " + sWhere + restrictedOrder
    std::string_view restrictedBeforeOperator;
    std::string_view restrictedBeforeCode;
    std::string_view restrictedOrder;
};

constexpr RightsFilteredCode kWarehouse{
    "SELECT * FROM RightWare WITH (NOLOCK) " " WHERE UserNo='",
    "'" " AND Warehouse_No='全部'",
    " SELECT Warehouse_No,Warehouse_Na" " FROM Warehouse WITH (NOLOCK) " " WHERE ISNULL(ShutOut, 0) = 0"
    "   AND Warehouse_No='",
    " ORDER BY Warehouse_No",
    " SELECT B.Warehouse_No,B.Warehouse_Na " " FROM RightWare A WITH (NOLOCK) INNER JOIN Warehouse B WITH (NOLOCK) "
    " ON A.Warehouse_No=B.Warehouse_No " " WHERE ISNULL(ShutOut, 0) = 0" "   AND UserNo='",
    "' " "   AND B.Warehouse_No='",
    " ORDER BY B.Warehouse_No",
};

constexpr RightsFilteredCode kCompany{
    "SELECT * FROM RightCompany WITH (NOLOCK) " " WHERE UserNo='",
    "'" " AND Company_ID='全部'",
    " SELECT Company_ID,Company_Abv,Company_Na " " FROM Company WITH (NOLOCK) " " WHERE Company_ID='",
    " ORDER BY Company_ID",
    " SELECT B.Company_ID,B.Company_Abv,Company_Na "
    " FROM RightCompany A WITH (NOLOCK) INNER JOIN Company B WITH (NOLOCK) ON A.Company_ID=B.Company_ID "
    " WHERE UserNo='",
    "' " "   AND B.Company_ID='",
    " ORDER BY B.Company_ID",
};

constexpr RightsFilteredCode kCustomer{
    "SELECT * FROM RightCust WITH (NOLOCK) " " WHERE UserNo='",
    "'" " AND Customer_ID='全部'",
    " SELECT Customer_ID,Abbrev,Customer_Na " " FROM vCustomer WITH (NOLOCK) " " WHERE Customer_ID='",
    " ORDER BY Customer_ID",
    " SELECT B.Customer_ID,B.Abbrev,Customer_Na "
    " FROM RightCust A WITH (NOLOCK) INNER JOIN vCustomer B WITH (NOLOCK) ON A.Customer_ID=B.Customer_ID "
    " WHERE UserNo='",
    "' " "   AND B.Customer_ID='",
    " ORDER BY B.Customer_ID",
};

constexpr RightsFilteredCode kSupply{
    "SELECT * FROM RightSupply WITH (NOLOCK) " " WHERE UserNo = '",
    "'" " AND Supply_No = '全部'",
    " SELECT Supply_No " " FROM Supply WITH (NOLOCK) " " WHERE ISNULL(ShutOut, 0) = 0" "   AND Supply_No = '",
    " ORDER BY Supply_No",
    " SELECT A.Supply_No" " FROM RightSupply A WITH (NOLOCK) INNER JOIN Supply B WITH (NOLOCK) ON A.Supply_No = B.Supply_No"
    " WHERE ISNULL(B.ShutOut, 0) = 0" "   AND A.UserNo = '",
    "' " "   AND A.Supply_No = '",
    " ORDER BY A.Supply_No",
};

bool CheckRightsFilteredCode(const RightsFilteredCode& kind, const std::string& op, const Variant& code,
                             std::string_view sWhere, bool lRight) {
    const std::string operatorText = validate::SqlText(op);
    const bool allCodes = validate::StaticCountAboveZero(std::string(kind.probeBeforeOperator) + operatorText +
                                                         std::string(kind.probeAfterOperator));
    std::string sql;
    if (lRight && !allCodes) {
        sql = std::string(kind.restrictedBeforeOperator) + operatorText + std::string(kind.restrictedBeforeCode) +
              validate::SqlCode(code) + "' " + std::string(sWhere) + std::string(kind.restrictedOrder);
    } else {
        sql = std::string(kind.unrestrictedBeforeCode) + validate::SqlCode(code) + "' " + std::string(sWhere) +
              std::string(kind.unrestrictedOrder);
    }
    return validate::StaticCountAboveZero(sql);
}

}  // namespace

bool Validate::CheckWarehouse(const Variant& sWarehouse_No, std::string_view sWhere, std::string_view, bool lRight) {
    return CheckRightsFilteredCode(kWarehouse, operator_, sWarehouse_No, sWhere, lRight);
}

bool Validate::CheckCompany(const Variant& sCompany_ID, std::string_view sWhere, std::string_view, bool lRight) {
    return CheckRightsFilteredCode(kCompany, operator_, sCompany_ID, sWhere, lRight);
}

bool Validate::CheckCustomer(const Variant& sCustomer_ID, std::string_view sWhere, std::string_view, bool lRight) {
    return CheckRightsFilteredCode(kCustomer, operator_, sCustomer_ID, sWhere, lRight);
}

bool Validate::CheckSupply(const Variant& sSupply_No, std::string_view sWhere, std::string_view, bool lRight) {
    return CheckRightsFilteredCode(kSupply, operator_, sSupply_No, sWhere, lRight);
}

}  // namespace vamrules
