// The bill lists as data, and the one routine that shows any of them.
#include "business/bill_lists.hpp"

#include "frame/shared_state.hpp"

namespace vamrules::business {

const BillList kWareOutBill{.name = "frmWareOutBill",
                            .caption = "出货单单据列表",
                            .listSql = WareOutBillListSql,
                            .currencyColumns = {"结算价"},
                            .lowestPriceSql = WareOutBillLowestPriceSql,
                            .billColumn = "出货单"};

const BillList kWareOutBillByColor{.name = "frmWareOutBillByColor",
                                   .caption = "出货单单据列表(到颜色)",
                                   .listSql = WareOutBillByColorListSql,
                                   .currencyColumns = {"结算价"},
                                   .lowestPriceSql = WareOutBillByColorLowestPriceSql,
                                   .billColumn = "出货单"};

const BillList kShopReturnBill{.name = "frmShopReturnBill",
                               .caption = "店铺退货单单据列表",
                               .listSql = ShopReturnBillListSql,
                               .currencyColumns = {"零售价", "结算价"}};

void ShowBillList(const BillList& list, BillListKeys keys) {
    BillListWindow window(list);
    window.setCustomer_ID(std::move(keys.customerId));
    window.setGoods_No(std::move(keys.goodsNo));
    window.setColorID(std::move(keys.colorId));
    window.load();
    frame::CurrentPresenter().showModal(window);
    window.unload();
}

}  // namespace vamrules::business
