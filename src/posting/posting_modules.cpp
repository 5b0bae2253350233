// The table of posting modules. Several modules share a bill kind (the three receipts, the two
// deliveries, the two shop receipts); the two balance modules share the Balance tables and differ
// in place column and stock kind.
#include "posting/posting_modules.hpp"

#include <array>

namespace vamrules::posting {
namespace {

using enum zelPostEnum;
constexpr idType kWarehouse = idType::Warehouse;
constexpr idType kCustomer = idType::Customer;

constexpr PostingPass kPackSource{"Pack", "PackSRCGoods", "PackSRCDetail", "PackID", "PackGoodsID", "Warehouse_No", +1, kWarehouse};
constexpr PostingPass kPackTarget{"Pack", "PackDSTGoods", "PackDSTDetail", "PackID", "PackGoodsID", "Warehouse_No", -1, kWarehouse};
constexpr PostingPass kShopCheck{"Check", "CheckGoods", "CheckDetail", "CheckID", "CheckGoodsID", "Customer_ID", -1, kCustomer};
constexpr PostingPass kShopCheckL{"CheckL", "CheckLGoods", "CheckLDetail", "CheckID", "CheckGoodsID", "Customer_ID", -1, kCustomer};
constexpr PostingPass kWareReturn{"PuReturn", "PuReturnGoods", "PuReturnDetail", "PuReturnID", "PuReturnGoodsID", "Warehouse_No", -1, kWarehouse};
constexpr PostingPass kWareLoadOutCarton{"WareLoadOutCarton", "WareLoadOutCartonGoods", "WareLoadOutCartonDetail",
                                         "WareLoadOutCartonID", "WareLoadOutCartonGoodsID", "TOutWarehouse_No", -1, kWarehouse};
constexpr PostingPass kReceipt{"PuReceipt", "PuReceiptGoods", "PuReceiptDetail", "PuReceiptID", "PuReceiptGoodsID", "Warehouse_No", +1, kWarehouse};
constexpr PostingPass kDelivery{"Delivery", "DeliveryGoods", "DeliveryDetail", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", -1, kWarehouse};
constexpr PostingPass kWareBalance{"Balance", "BalanceGoods", "BalanceDetail", "BalanceID", "BalanceGoodsID", "Warehouse_No", -1, kWarehouse};
constexpr PostingPass kShopReceipt{"ShopTIn", "ShopTInGoods", "ShopTInDetail", "ShopTInID", "ShopTInGoodsID", "TInShop", +1, kCustomer};
constexpr PostingPass kShopLoadOut{"ShopTOut", "ShopTOutGoods", "ShopTOutDetail", "ShopTOutID", "ShopTOutGoodsID", "TOutShop", -1, kCustomer};
constexpr PostingPass kShopBalance{"Balance", "BalanceGoods", "BalanceDetail", "BalanceID", "BalanceGoodsID", "Customer_ID", -1, kCustomer};
constexpr PostingPass kShopReturn{"DealeReturn", "DealeReturnGoods", "DealeReturnDetail", "DealeReturnID", "DealeReturnGoodsID", "Customer_ID", -1, kCustomer};

struct ModulePass {
    zelPostEnum module;
    PostingPass pass;
};

constexpr std::array kModules{
    ModulePass{zelPostPack, kPackSource},
    ModulePass{zelPostPack, kPackTarget},
    ModulePass{zelPostShopCheck, kShopCheck},
    ModulePass{zelPostShopCheckL, kShopCheckL},
    ModulePass{zelPostWareReturn, kWareReturn},
    ModulePass{zelPostWareLoadOutCarton, kWareLoadOutCarton},
    ModulePass{zelPostWareReceive, kReceipt},
    ModulePass{zelPostWareLoadIn, kReceipt},
    ModulePass{zelPostWareShouReturn, kReceipt},
    ModulePass{zelPostWareOut, kDelivery},
    ModulePass{zelPostWareLoadOut, kDelivery},
    ModulePass{zelPostWareBalance, kWareBalance},
    ModulePass{zelPostShopReceive, kShopReceipt},
    ModulePass{zelPostShopLoadIn, kShopReceipt},
    ModulePass{zelPostShopLoadOut, kShopLoadOut},
    ModulePass{zelPostShopBalance, kShopBalance},
    ModulePass{zelPostShopReturn, kShopReturn},
};

}  // namespace

std::vector<PostingPass> PostingPasses(zelPostEnum module) {
    std::vector<PostingPass> passes;
    for (const ModulePass& row : kModules) {
        if (row.module == module) passes.push_back(row.pass);
    }
    return passes;
}

}  // namespace vamrules::posting
