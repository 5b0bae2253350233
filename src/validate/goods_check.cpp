// CheckGoods: does the goods number exist, and (lRight) may the operator use its brand? With the
// rights filter on, one batch lets the server choose: an operator with the all-brands row ('全部')
// in RightBrand sees every goods number, the others only those of brands listed for them. sWhere
// stands in both branches.
#include <string>
#include <string_view>

#include "frame/statements.hpp"
#include "validate/lookups.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {

bool Validate::CheckGoods(std::string_view sGoods_No, std::string_view sWhere, std::string_view, bool lRight) {
    const std::string goods = validate::SqlText(sGoods_No);
    const std::string where(sWhere);
    std::string sql;
    if (!lRight) {
        sql = "SELECT Goods_No " " FROM vGoods WITH (NOLOCK) " " WHERE Goods_No='" + goods + "' " + where;
    } else {
        const std::string op = validate::SqlText(operator_);
        sql = "IF Exists (SELECT * FROM RightBrand WHERE UserNo='" + op + "' AND Brand='全部')" +
              " SELECT Goods_No " + " FROM vGoods WITH (NOLOCK) " + " WHERE Goods_No='" + goods + "' " + where +
              " ELSE " + " SELECT B.Goods_No " +
              " FROM RightBrand A WITH (NOLOCK) INNER JOIN vGoods B WITH (NOLOCK) ON A.Brand=B.Brand " +
              " WHERE UserNo='" + op + "'" + " AND Goods_No='" + goods + "' " + where;
    }
    const Recordset result = frame::Open(sql, CursorType::ForwardOnly, LockType::ReadOnly);
    return !(result.bof() && result.eof());
}

}  // namespace vamrules
