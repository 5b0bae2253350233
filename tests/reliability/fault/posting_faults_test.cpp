// Post.PostBill and the CalcData members that write (stock snapshots, order data, usable stock)
// with each of their statements failing in turn, on every engine: each reports the engine's error
// in its own style and the rolled-back database is unchanged.
#include <gtest/gtest.h>

#include "fault_sweep.hpp"
#include "posting/posting_fixture.hpp"
#include "vamrules/calc_data.hpp"
#include "vamrules/post.hpp"

namespace vamrules::testing {
namespace {

using enum FailureStyle;
using enum zelPostEnum;

class PostingFaults : public PostingTest {};

TEST_P(PostingFaults, PostBillFailsCleanlyAtEveryStatement) {
    // A pack bill posts in two passes; unposted deliveries of two warehouses post in one call.
    addBill("Pack", "PackID", "PackGoodsID", "Warehouse_No", "PK00000001", "W01", {{"YS24T002", "", "02", "0", {4}}}, false,
            "PackSRCGoods", "PackSRCDetail");
    addBill("Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "CH90000001", "W01",
            {{"YS24T002", "", "02", "0", {1, 1}}, {"YS24T002", "", "04", "0", {0, 2}}});
    addBill("Delivery", "DeliveryID", "DeliveryGoodsID", "Warehouse_No", "CH90000002", "W02", {{"YS24T002", "", "02", "0", {5}}});
    Post post;
    post.Operator("002");
    const std::vector<WritingMember> members{
        {"PostBill", Raises, [&] { return Variant(post.PostBill(zelPostWareReceive, "SH00000002")); }, {}, {}, "a receipt"},
        {"PostBill", Raises, [&] { return Variant(post.PostBill(zelPostPack, "PK00000001")); }, {}, {}, "a pack bill"},
        {"PostBill", Raises, [&] { return Variant(post.PostBill(zelPostWareOut)); }, {}, {}, "every unposted delivery"},
        {"PostBill", Raises, [&] { return Variant(post.PostBill(zelPostWareOut, "CH90000001", {}, true)); }, {}, {},
         "unposting a delivery"},
    };
    for (const WritingMember& member : members) sweepFaults(db, member, presenter);
}

TEST_P(PostingFaults, CalcDataWritersFailCleanlyAtEveryStatement) {
    CreateCountedStock(*db);
    CalcData calc;
    calc.Zone("009");
    const std::vector<WritingMember> members{
        {"SaveStock", MessageBox, [&] { return Variant(calc.SaveStock("Counted")); }, {}, "保存库存失败,请重试!", "history"},
        {"SaveStock", MessageBox, [&] { return Variant(calc.SaveStock("Counted", "2024-02-29", stockType::CurrStock)); }, {},
         "保存库存失败,请重试!", "current stock of warehouses"},
        {"SaveStock", MessageBox,
         [&] { return Variant(calc.SaveStock("Counted", "2024-02-29", stockType::CurrStock, idType::Customer)); }, {},
         "保存库存失败,请重试!", "current stock of shops"},
        {"GetOrderData", EmptyText, [&] {
             std::vector<Variant> goods{Variant("YS24T001"), Variant(" QL24K001 ")};
             return Variant(calc.GetOrderData("DH00000001", goods));
         }},
        {"GetUsableStock", Raises, [&] {
             calc.GetUsableStock("UsableAll");
             return Variant();
         }, {}, {}, "every warehouse"},
        {"GetUsableStock", Raises, [&] {
             calc.GetUsableStock("UsableW01", 7, "W01", "", "YS24T001", "", "PH00000001");
             return Variant();
         }, {}, {}, "one warehouse and goods, a sorting bill left out"},
    };
    for (const WritingMember& member : members) sweepFaults(db, member, presenter);
}

INSTANTIATE_TEST_SUITE_P(Engines, PostingFaults, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
