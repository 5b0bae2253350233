// Whether a goods number stands on a given source bill (purchase, purchase return notice, return
// notice, arrival notice, order), or on any bill at all. One query each; the source-bill checks put
// the shared lock hint after their goods table, ExistsGoodsOfBill its own fixed hint. A failure is
// raised again with the member's name in its source.
#include <string>
#include <string_view>

#include "frame/errors.hpp"
#include "frame/shared_state.hpp"
#include "validate/lookups.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {
namespace {

struct SourceBill {
    std::string_view member;
    std::string_view goodsTable;     // " FROM " + goodsTable + hint + afterHint
    std::string_view afterHint;
    std::string_view whereBeforeId;  // then the id, "'", the goods number
};

constexpr SourceBill kPurchase{"CheckGoodsOfPurchase", "PurchaseGoods", "", " WHERE Purchase_ID = '"};
constexpr SourceBill kPuRenotice{"CheckGoodsOfPuRenotice", "PuRenoticeGoods", "", " WHERE PuRenoticeID = '"};
constexpr SourceBill kRenotice{"CheckGoodsOfRenotice", "RenoticeGoods", "", " WHERE RenoticeID = '"};
constexpr SourceBill kArrival{"CheckGoodsOfArrival", "ArrivalGoods", "", " WHERE ArrivalID = '"};
constexpr SourceBill kOrder{"CheckGoodsOfOrder", "OrderGoods", " ", " WHERE OrderID = '"};

bool CheckGoodsOfSourceBill(const SourceBill& bill, std::string_view billId, std::string_view goodsNo) {
    return frame::Reraise(bill.member, [&](frame::Step& step) {
        step = 1;
        const std::string goods = validate::SqlText(goodsNo);
        step = 2;
        const std::string sql = "SELECT Goods_No " + (" FROM " + std::string(bill.goodsTable) + " ") +
                                frame::MainLockHint() + std::string(bill.afterHint) + std::string(bill.whereBeforeId) +
                                validate::SqlText(billId) + "'" + "     AND Goods_No='" + goods + "'";
        step = 3;
        return validate::QueryHasRows(sql);
    });
}

}  // namespace

bool Validate::CheckGoodsOfPurchase(std::string_view sPurchase_ID, std::string_view sGoods_No) {
    return CheckGoodsOfSourceBill(kPurchase, sPurchase_ID, sGoods_No);
}

bool Validate::CheckGoodsOfPuRenotice(std::string_view sPuRenoticeID, std::string_view sGoods_No) {
    return CheckGoodsOfSourceBill(kPuRenotice, sPuRenoticeID, sGoods_No);
}

bool Validate::CheckGoodsOfRenotice(std::string_view sRenoticeID, std::string_view sGoods_No) {
    return CheckGoodsOfSourceBill(kRenotice, sRenoticeID, sGoods_No);
}

bool Validate::CheckGoodsOfArrival(std::string_view sArrivalID, std::string_view sGoods_No) {
    return CheckGoodsOfSourceBill(kArrival, sArrivalID, sGoods_No);
}

bool Validate::CheckGoodsOfOrder(std::string_view sOrderID, std::string_view sGoods_No) {
    return CheckGoodsOfSourceBill(kOrder, sOrderID, sGoods_No);
}

bool Validate::ExistsGoodsOfBill(std::string_view sGoods_No) {
    return frame::Reraise("ExistsGoodsOfBill", [&](frame::Step& step) {
        step = 1;
        const std::string goods = validate::SqlText(sGoods_No);
        step = 2;
        return validate::QueryHasRows("SELECT TOP 1 Goods_No" " FROM vExistsGoodsOfBill WITH (NOLOCK) "
                                      " WHERE Goods_No = '" + goods + "'");
    });
}

}  // namespace vamrules
