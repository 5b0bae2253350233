// The seventeen bill-pair comparisons by total: one row of data per public method (the target bill
// kind, the link to its source bill, the source bill's tables, captions, compare type, title and
// failure text) and one run routine that chains the engine for any row. A target bill kind with
// head table T keeps its rows in T + "Goods" and T + "Detail", keyed by T + "ID" and T + "GoodsID".
#pragma once

#include <string_view>

#include "vamrules/enums.hpp"
#include "vamrules/recordset.hpp"
#include "vamrules/variant.hpp"

namespace vamrules::compare {

// What a row does beyond the common run.
enum class PairAddition {
    None,
    PurchaseReturns,    // the received side is net of the purchase's posted returns
    CartonMarks,        // carton mode: "箱号" filled from the host's goods rows, bill type 5
    DropScratchTables,  // the three scratch tables are dropped, after a failure too
};

// A compare type that means "the class's CompareType".
inline constexpr int kClassCompareType = -1;

struct BillPair {
    std::string_view method;
    std::string_view targetHead;
    std::string_view linkField;  // empty: neither the link filter nor the source filter applies
    std::string_view sourceGoods;
    std::string_view sourceDetail;
    std::string_view sourceGoodsKey;
    bool keepGrades;
    std::string_view sourceCaption;
    std::string_view targetCaption;
    int compareType;
    std::string_view title;
    std::string_view failureText;
    PairAddition addition = PairAddition::None;
};

// The row of a method; Error(kInvalidArgument) for a name the table does not hold.
const BillPair& BillPairNamed(std::string_view method);

// The public method of a row, reporting failures in a message box (answer False).
bool RunBillPair(std::string_view method, const Recordset& rsGoods, const Recordset& rsDetail,
                 std::string_view sourceId, std::string_view targetId, CompareTypeEnum classCompareType);

// CompareByApplyOutAndApply: True when the bills agree, Empty once differences have been shown;
// failures are raised again to the host (the scratch tables then stay).
Variant RunApplyOutAndApply(const Recordset& rsGoods, const Recordset& rsDetail, std::string_view sApplyOutID,
                            std::string_view sApplyID, CompareTypeEnum classCompareType);

}  // namespace vamrules::compare
