// Size columns S1 ... Sn: one quantity column per size slot, n read from the database through the
// procedure GetSizeCount on every use (never cached). The list routines write the column lists
// that nearly every statement carries; SizeColumnsToRows turns a scratch table with size columns
// into one row per size name, and CheckSizeQuantities asks only whether its quantities would fit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vamrules::frame {

// Runs GetSizeCount (@SizeCount output, sent as 0; @Posted input) on the shared connection.
std::int16_t GetSizeCount(std::int16_t posted = 1);

// The parts of one SizeColumnList element, in the order they are joined:
// "," [SUM(] [factor*] [ISNULL(] [tableName.] columnPrefix (NULL | Si) [closing] [ AS aliasPrefix Si]
struct SizeListForm {
    std::int16_t count = 0;  // 0: GetSizeCount(1)
    bool useSum = false;
    std::int16_t factor = 1;
    std::string_view tableName{};
    std::string_view aliasPrefix{};
    bool nullAsZero = false;
    bool withAlias = false;
    std::string_view columnPrefix{};
    bool nullColumns = false;
};

// One element per slot, each starting with "," (",S1,S2,S3"); empty when n is 0.
std::string SizeColumnList(const SizeListForm& form = {});

// "SUM" when useSum, then "(" + the terms ISNULL([tableName.]columnPrefix Si,0) joined by "+" + ")";
// "()" or "SUM()" when n is 0.
std::string SizeColumnSum(std::int16_t count = 0, bool useSum = false, std::string_view tableName = {},
                          std::string_view columnPrefix = {});

// "S" or "s" followed by text that reads as a number: S1 and s12 are, S, Size, Sum and Sx are not.
bool IsSizeColumn(std::string_view name);

// Turns the scratch table `table` (Goods_No, ColorId, Size, Quantity, the size columns, any other
// columns) into a new scratch table with one row per non-zero size quantity whose slot has a size
// name in vGoodsSize, drops the old table and hands the new name back in `table`. An empty table
// is left as it is, name unchanged.
void SizeColumnsToRows(std::string& table);

// Raises the overflow error SizeColumnsToRows would raise for `table` (a size quantity that does not
// fit NUMERIC(6,0)), reading every row and changing nothing; the table carries S1 ... Sn (`count`:
// n, 0 to read it through GetSizeCount).
void CheckSizeQuantities(const std::string& table, std::int16_t count = 0);

}  // namespace vamrules::frame
