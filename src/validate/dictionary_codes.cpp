// The code checks that look a code up in one table without rights: the goods-attribute and
// location dictionaries, the delivery addresses of customers and suppliers, and the colours,
// inner lengths and sizes of a goods number. Each runs one query and answers True when it gives a
// row. CheckCategory and the three goods-attribute checks raise a failure again with their own
// name in its source; the others let it pass as it came.
#include <string>
#include <string_view>

#include "frame/errors.hpp"
#include "validate/lookups.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {
namespace {

struct Dictionary {
    std::string_view select;
    std::string_view from;
    std::string_view whereBeforeCode;
};

constexpr Dictionary kBrand{"SELECT Brand ", " FROM DictBrand WITH (NOLOCK) ", " WHERE Brand='"};
constexpr Dictionary kReserve1{"SELECT Reserve1 ", " FROM DictReserve1 WITH (NOLOCK) ", " WHERE Reserve1='"};
constexpr Dictionary kCategory{"SELECT Category ", " FROM DictCategory WITH (NOLOCK) ", " WHERE Category = '"};
constexpr Dictionary kLocation{"SELECT Location ", " FROM DictLocation WITH (NOLOCK) ", " WHERE Location='"};

bool CheckDictionaryCode(const Dictionary& dictionary, const Variant& code, std::string_view sWhere) {
    return validate::QueryHasRows(std::string(dictionary.select) + std::string(dictionary.from) +
                                  std::string(dictionary.whereBeforeCode) + validate::SqlCode(code) + "' " +
                                  std::string(sWhere));
}

bool CheckPartnerAddress(std::string_view from, std::string_view partnerColumnPiece, std::string_view partner,
                         std::string_view addressID, std::string_view sWhere) {
    return validate::QueryHasRows("SELECT AddressID " + std::string(from) + std::string(partnerColumnPiece) +
                                  validate::SqlText(partner) + "'" + "     AND AddressID ='" +
                                  validate::SqlText(addressID) + "' " + std::string(sWhere));
}

// A colour, inner length or size of a goods number: both values trimmed, no sWhere.
struct GoodsAttribute {
    std::string_view member;
    std::string_view select;
    std::string_view from;
    std::string_view andBeforeValue;
};

constexpr GoodsAttribute kColor{"CheckGoodsColorID", "SELECT ColorID", " FROM GoodsColor WITH (NOLOCK) ",
                                "     AND ColorID = '"};
constexpr GoodsAttribute kLong{"CheckGoodsLong", "SELECT Long", " FROM GoodsLong WITH (NOLOCK) ",
                               "     AND Long = '"};
constexpr GoodsAttribute kSize{"CheckGoodsSize", "SELECT Size", " FROM vGoodsSize WITH (NOLOCK) ",
                               "     AND Size = '"};

bool CheckGoodsAttribute(const GoodsAttribute& attribute, std::string_view goodsNo, std::string_view value) {
    return frame::Reraise(attribute.member, [&](frame::Step& step) {
        step = 1;
        const std::string sql = std::string(attribute.select) + std::string(attribute.from) + " WHERE Goods_No = '" +
                                validate::SqlText(validate::TrimBlanks(goodsNo)) + "'" +
                                std::string(attribute.andBeforeValue) +
                                validate::SqlText(validate::TrimBlanks(value)) + "'";
        step = 2;
        return validate::QueryHasRows(sql);
    });
}

}  // namespace

bool Validate::CheckBrand(const Variant& sBrand, std::string_view sWhere, std::string_view) {
    return CheckDictionaryCode(kBrand, sBrand, sWhere);
}

bool Validate::CheckReserve1(const Variant& sReserve1, std::string_view sWhere, std::string_view) {
    return CheckDictionaryCode(kReserve1, sReserve1, sWhere);
}

bool Validate::CheckCategory(const Variant& sCategory, std::string_view sWhere, std::string_view) {
    return frame::Reraise("CheckCategory", [&](frame::Step& step) {
        step = 1;
        return CheckDictionaryCode(kCategory, sCategory, sWhere);
    });
}

bool Validate::CheckLocation(const Variant& sLocation, std::string_view sWhere, std::string_view) {
    return CheckDictionaryCode(kLocation, sLocation, sWhere);
}

bool Validate::CheckAddress(std::string_view sCustomer_ID, std::string_view sAddressID, std::string_view sWhere,
                            std::string_view) {
    return CheckPartnerAddress(" FROM CustomerAddress WITH (NOLOCK) ", " WHERE Customer_ID ='", sCustomer_ID,
                               sAddressID, sWhere);
}

bool Validate::CheckAddressBySupply(std::string_view sSupply_No, std::string_view sAddressID, std::string_view sWhere,
                                    std::string_view) {
    return CheckPartnerAddress(" FROM SupplyAddress WITH (NOLOCK) ", " WHERE Supply_No ='", sSupply_No, sAddressID,
                               sWhere);
}

bool Validate::CheckGoodsColorID(std::string_view sGoods_No, std::string_view sColorID) {
    return CheckGoodsAttribute(kColor, sGoods_No, sColorID);
}

bool Validate::CheckGoodsLong(std::string_view sGoods_No, std::string_view sLong) {
    return CheckGoodsAttribute(kLong, sGoods_No, sLong);
}

bool Validate::CheckGoodsSize(std::string_view sGoods_No, std::string_view sSize) {
    return CheckGoodsAttribute(kSize, sGoods_No, sSize);
}

}  // namespace vamrules
