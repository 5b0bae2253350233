// The three bill lists of the class Business and how one is shown: the window is made for the
// call, given the customer, goods and colour, loaded (a failing query reaches the caller and
// nothing is shown), shown modally through the current presenter and unloaded once the user has
// closed it.
#pragma once

#include "business/bill_list_window.hpp"

namespace vamrules::business {

extern const BillList kWareOutBill;         // frmWareOutBill: one line per delivery bill
extern const BillList kWareOutBillByColor;  // frmWareOutBillByColor: per posted bill and colour
extern const BillList kShopReturnBill;      // frmShopReturnBill: per posted return and colour

void ShowBillList(const BillList& list, BillListKeys keys);

}  // namespace vamrules::business
