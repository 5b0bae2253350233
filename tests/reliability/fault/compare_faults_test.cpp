// Comparisons write scratch tables only; with each of their statements failing in turn, on every
// engine, each reports the failure in its own style (a message box, or the error raised again) and
// the rolled-back connection holds neither a changed table nor a scratch table. A member that drops
// its scratch tables after answering ignores a drop that fails: its answer stands. Two members stand
// for the seventeen pairs, which share one comparison routine: one of each failure style.
#include <gtest/gtest.h>

#include "compare/bill_pairs.hpp"
#include "compare/compare_fixture.hpp"
#include "fault_sweep.hpp"

namespace vamrules::testing {
namespace {

using enum FailureStyle;

class CompareFaults : public CompareTest {};

std::string failureText(std::string_view method) { return std::string(compare::BillPairNamed(method).failureText); }

TEST_P(CompareFaults, AgreeingBillPairsFailCleanlyAtEveryStatement) {
    const std::string shirt = "YS24T001";
    SaveSortingWithDeliveries();
    SaveBill(BillTables{"Apply", "ApplyID", "ApplyGoods", "ApplyDetail", "ApplyGoodsID"}, "XA1", {}, {{shirt, "B", "01", "0", {2}}});
    // Bills that agree with what is saved: without a fault no window is shown.
    const std::vector<WritingMember> members{
        {"CompareBySortingAndWareOut", MessageBox, [&] {
             HostBill delivery("DeliveryGoodsID", "XD1", {{shirt, Variant::null(), "01", "0", {3, 3, 2}}});
             return Variant(compare.CompareBySortingAndWareOut(delivery.rsGoods, delivery.rsDetail, "XS1", "XD1"));
         }, {}, failureText("CompareBySortingAndWareOut")},
        {"CompareByApplyOutAndApply", Raises, [&] {
             HostBill applyOut("ApplyOutGoodsID", "XB1", {{shirt, "", "01", "0", {2}}});
             return compare.CompareByApplyOutAndApply(applyOut.rsGoods, applyOut.rsDetail, "XB1", "XA1");
         }, {}, {}, {}, true},
    };
    for (const WritingMember& member : members) {
        sweepFaults(db, member, presenter_);
        EXPECT_TRUE(presenter().shownWindows().empty()) << member.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CompareFaults, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
