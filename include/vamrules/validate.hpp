// Validate: master-data code checks, bill content and date checks, goods-of-source-bill checks
// and the password check. Connect also reads the lock hint its queries use (option
// SelectLockTypeByMain), shared by every object on the thread.
//
// Every member answers True or False. `sWhere` is SQL the host writes (a leading AND and a
// condition) and goes into the code query as it stands; `sOther` is accepted and has no effect.
// Text values are put into the SQL text with their quotes doubled; table and column names the
// host gives are checked first. The password check needs the site's password alphabet and key
// (Settings); their absence is an error, never a default.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/enums.hpp"
#include "vamrules/recordset.hpp"
#include "vamrules/variant.hpp"

namespace vamrules {

class Validate {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Operator(std::string_view value) { operator_ = value; }
    const std::string& Operator() const { return operator_; }

    // Codes of partners and places, filtered by the operator's rights unless lRight is False
    // (an operator with a '全部' row may use every code). Closed warehouses and suppliers fail.
    bool CheckWarehouse(const Variant& sWarehouse_No, std::string_view sWhere = {}, std::string_view sOther = {},
                        bool lRight = true);
    bool CheckCompany(const Variant& sCompany_ID, std::string_view sWhere = {}, std::string_view sOther = {},
                      bool lRight = true);
    bool CheckCustomer(const Variant& sCustomer_ID, std::string_view sWhere = {}, std::string_view sOther = {},
                       bool lRight = true);
    bool CheckSupply(const Variant& sSupply_No, std::string_view sWhere = {}, std::string_view sOther = {},
                     bool lRight = true);

    // Dictionary codes of goods attributes and storage locations.
    bool CheckBrand(const Variant& sBrand, std::string_view sWhere = {}, std::string_view sOther = {});
    bool CheckReserve1(const Variant& sReserve1, std::string_view sWhere = {}, std::string_view sOther = {});
    bool CheckCategory(const Variant& sCategory, std::string_view sWhere = {}, std::string_view sOther = {});
    bool CheckLocation(const Variant& sLocation, std::string_view sWhere = {}, std::string_view sOther = {});

    // Delivery addresses of a customer or a supplier.
    bool CheckAddress(std::string_view sCustomer_ID, std::string_view sAddressID, std::string_view sWhere = {},
                      std::string_view sOther = {});
    bool CheckAddressBySupply(std::string_view sSupply_No, std::string_view sAddressID, std::string_view sWhere = {},
                              std::string_view sOther = {});

    // A bill id in the named table; a purchase counts only with at least one goods row.
    bool CheckBillID(std::string_view sBillTable, std::string_view sBillID, std::string_view sBillIDValue,
                     std::string_view sWhere = {}, std::string_view sOther = {});

    // A goods number, and (lRight) whether the operator may use its brand.
    bool CheckGoods(std::string_view sGoods_No, std::string_view sWhere = {}, std::string_view sOther = {},
                    bool lRight = true);

    // Colours, inner lengths and sizes of a goods number (both values trimmed).
    bool CheckGoodsColorID(std::string_view sGoods_No, std::string_view sColorID);
    bool CheckGoodsLong(std::string_view sGoods_No, std::string_view sLong);
    bool CheckGoodsSize(std::string_view sGoods_No, std::string_view sSize);

    // The bill being edited in the host's record sets: a colour or inner length being entered,
    // whether the bill holds any content, and the removal of empty lines.
    bool CheckColorLong(std::string_view sEditText, Recordset& rsGoods, Recordset& rsDetail, std::string_view sGoodsID,
                        std::string_view sFldName);
    bool ContentValidation(Recordset& rsGoods, Recordset& rsDetail, std::string_view sGoodsID);
    bool DeleteEmptyRow(Recordset& rsGoods, Recordset& rsDetail, std::string_view sGoodsID);

    // False when the bill date falls on or before the latest snapshot of the place or partner.
    bool IsValidForBillDate(HisStockTypeEnum nHisStockType, std::string_view sIDValue, std::string_view sBillDate);
    bool IsValidForBillDateByCustomerAccount(std::string_view sCustomer_ID, std::string_view sBillDate);
    bool IsValidForBillDateBySupplyAccount(std::string_view sSupply_No, std::string_view sBillDate);

    // A user number and password of the users table [Right] (passwords stored scrambled).
    bool CheckUserNo(std::string_view sUserNo, std::string_view sPassword);

    // Whether a goods number stands on a source bill, or on any bill.
    bool CheckGoodsOfPurchase(std::string_view sPurchase_ID, std::string_view sGoods_No);
    bool CheckGoodsOfPuRenotice(std::string_view sPuRenoticeID, std::string_view sGoods_No);
    bool CheckGoodsOfRenotice(std::string_view sRenoticeID, std::string_view sGoods_No);
    bool CheckGoodsOfArrival(std::string_view sArrivalID, std::string_view sGoods_No);
    bool CheckGoodsOfOrder(std::string_view sOrderID, std::string_view sGoods_No);
    bool ExistsGoodsOfBill(std::string_view sGoods_No);

private:
    std::string operator_;
};

}  // namespace vamrules
