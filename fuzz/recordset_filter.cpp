// Fuzz target: record-set filters. The input is a filter text applied to a small record set with
// a field of each kind a filter compares (text, a name with a blank, integer, exact and binary
// numbers, Boolean, date) and rows that hold Nulls, case and trailing-blank variants. A filter the
// parser cannot read is vamrules::Error; a filter it accepts must show a consistent set of rows:
// walking them visits as many as recordCount() reports.
#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "targets.hpp"
#include "vamrules/error.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::fuzz {
namespace {

Recordset sampleRecordset() {
    std::vector<FieldDefinition> fields = {
        {"Goods_No", DataType::VarChar, 20, 0, 0, "Goods", true},
        {"Goods Name", DataType::VarWChar, 40, 0, 0, "Goods", false},
        {"Quantity", DataType::Integer, 4, 0, 0, "Goods", false},
        {"Price", DataType::Numeric, 19, 11, 2, "Goods", false},
        {"Rate", DataType::Double, 8, 0, 0, "Goods", false},
        {"Flag", DataType::Boolean, 2, 0, 0, "Goods", false},
        {"BillDate", DataType::DBTimeStamp, 16, 0, 0, "Goods", false},
        {"Code", DataType::Char, 4, 0, 0, "Goods", false},
    };
    const Decimal price = *Decimal::parse("12.50");
    const DateTime date = *DateTime::parse("2024-03-01 10:30:00");
    std::vector<std::vector<Variant>> rows = {
        {"A001", "Shirt", std::int32_t{3}, price, 0.5, true, date, "S   "},
        {"a001 ", "shirt", std::int32_t{-3}, *Decimal::parse("-0.01"), 1e300, false, *DateTime::parse("2024-03-01"), "XL"},
        {Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null(),
         Variant::null(), Variant::null()},
        {"B'2", "裤子", std::int32_t{2147483647}, *Decimal::parse("999999999.99"), -0.0, true, DateTime{}, ""},
    };
    return Recordset::fromRows(std::move(fields), std::move(rows), CursorType::Static, LockType::Optimistic);
}

}  // namespace

VAMRULES_FUZZ_TARGET(recordsetFilter) {
    Recordset recordset = sampleRecordset();
    try {
        recordset.setFilter(asText(data, size));
    } catch (const Error&) {
        return 0;
    }
    std::int64_t visited = 0;
    for (; !recordset.eof(); recordset.moveNext()) ++visited;
    fuzzInvariant(visited == recordset.recordCount(), "the rows a filter shows are as many as recordCount()");
    return 0;
}

}  // namespace vamrules::fuzz
