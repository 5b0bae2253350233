// The comparison engine: the routines from which the bill comparisons are assembled.
//   CreateDataTable / InsertIntoTable  put the bill being edited, which exists only in the host's
//                                      record sets, into a scratch table (the bill-rows table);
//   GetSourceTotalData                 totals the source bill from the database;
//   GetTargetTotalData                 totals the saved bills that follow the same source bill
//                                      (never the saved copy of the edited one) plus the bill rows;
//   GetTotalsCompareData               sets two totals side by side and keeps the rows that the
//                                      compare type selects, as a record set captioned in Chinese;
//   GetCompareData                     the same for two tables already in size rows.
// A total is one row per goods, grade, colour and length with its summed size columns S1..Sn, each
// quantity checked to fit a size row. The comparison pairs the totals' rows first, compares them
// slot by slot and only then turns what it keeps into one row per size name, so the rows a
// comparison handles grow with the goods lines, not with the goods lines times the size slots.
// Every routine re-raises a failure with its own name and step; all SQL runs on the shared
// connection.
#pragma once

#include <string>
#include <string_view>

#include "vamrules/recordset.hpp"

namespace vamrules::compare {

// The mode of GetCompareData that keeps the result in a table and adds the "箱号" column.
inline constexpr int kCartonMode = 5;
// The command time-out the comparison statement runs under; it stays on the connection afterwards.
inline constexpr int kCompareCommandTimeout = 10000;

// `goodsAndDetail`: the bill kind's goods and detail tables joined by a comma.
void CreateDataTable(const std::string& table, std::string_view goodsAndDetail);

// The detail rows of the host's bill, twenty to an INSERT, read through read-only clones (the
// host's current rows and filters stay as they were). The detail rows carry exactly the n size
// columns.
void InsertIntoTable(const std::string& table, const Recordset& rsGoods, const Recordset& rsDetail,
                     std::string_view goodsIdColumn);

struct SourceTotal {
    std::string_view goodsTable;
    std::string_view detailTable;
    std::string_view filterField;
    std::string_view goodsKey;
    std::string_view filterValue;
    bool keepGrades = false;  // never for the goods table ApplyGoods
    bool filterOn = true;
};
// `totalTable`: a fresh scratch name, the total's table once made.
void GetSourceTotalData(const SourceTotal& source, const std::string& totalTable);

struct TargetTotal {
    std::string_view headTable;
    std::string_view goodsTable;
    std::string_view detailTable;
    std::string_view headKey;
    std::string_view goodsKey;
    std::string_view editedBillId;
    std::string_view linkField;
    std::string_view linkValue;
    std::string_view billRowsTable;
    bool linkFilterOn = true;
};
void GetTargetTotalData(const TargetTotal& target, const std::string& totalTable);

// One row per goods, grade, colour, length and size name that either total holds a quantity of, the
// size names those of vGoodsSize. Compare type 1 keeps differences not 0, 2 below 0, 3 above 0,
// anything else every row. In carton mode the result holds its rows itself and takes local changes
// that are never written back.
Recordset GetTotalsCompareData(const std::string& sourceTotal, const std::string& targetTotal,
                               std::string_view sourceCaption, std::string_view targetCaption, int compareType,
                               int mode);

// The same result from two tables of size rows (Goods_No, Grade, ColorID, Long, Size, Quantity), as
// SizeColumnsToRows makes them.
Recordset GetCompareData(const std::string& sourceTotal, const std::string& targetTotal,
                         std::string_view sourceCaption, std::string_view targetCaption, int compareType, int mode);

}  // namespace vamrules::compare
