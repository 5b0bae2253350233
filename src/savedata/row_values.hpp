// The rules every SaveData member shares when it turns a host record set into SQL text: which
// fields are written (those of the target table, never GUID or "autoid" fields), the bracketed
// column list in field order, one field's value as SQL text, and the goods-row id rebuilt on the
// final bill id. Values go in the order of the fields, so the n-th value meets the n-th column.
// Names from the host are checked before they enter SQL text; quoted values have quotes doubled.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "vamrules/events.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::savedata {

// The text without the blanks at either end.
std::string TrimBlanks(std::string_view text);

// True when the field's base table (blanks trimmed, "" when missing) is `table`, in any case.
bool BelongsTo(const Field& field, std::string_view table);

// " [A], [B], ...": the fields of `table` (every field when it is empty) in order, without GUID
// and "autoid" fields and without the names of the comma-separated `exclusions` (any case).
// Failures are raised again with "GetFieldList" in their source.
std::string GetFieldList(const Recordset& recordset, std::string_view table, std::string_view exclusions = "");

// "," + the field's value as SQL text, or "" for a field that is never written.
std::string GetSqlValue(const Field& field);

// The bill id followed by the old id's last 3 characters (blanks trimmed first) when the column's
// defined size is 13, else its last 5; a shorter old id is taken whole.
std::string GoodsRowId(std::string_view billId, std::string_view oldId, int definedSize);
// The suffix length of that rule, for the statements that rebuild ids in the database.
int GoodsRowSuffixLength(int definedSize);

// Which value each field of a row gives.
struct RowShape {
    std::string table{};             // the fields of this table give GetSqlValue
    std::string billIdName{};        // this field gives the bill id ("" when none does)
    bool billIdOfAnyTable = false; // ... whatever table the field belongs to
    std::string goodsIdName{};       // this field gives the rebuilt goods-row id ("" when none does)
    std::string leftOut{};           // a field name never written ("Quantity"), "" when none
    bool everyField = false;       // every field gives a value, whatever table it belongs to
};

// The values text of the current row (the first comma dropped). `billId` is put in unchanged
// apart from doubled quotes.
std::string RowValues(const Recordset& row, const RowShape& shape, std::string_view billId);

// From the first row to the end: `beforeRow` (the member's event), then runs
// insertHead + RowValues + ")". Without `beforeRow` (no listener to see the table in between)
// the statements go to the connection as a batch (frame/statement_batch.hpp).
void InsertEachRow(Recordset& rows, const std::function<void()>& beforeRow, const RowShape& shape,
                   std::string_view billId, std::string_view insertHead);

// A member's event for each of `rows` as InsertEachRow takes it: none when no listener is advised.
template <class Listener, class Event>
std::function<void()> RowEvent(const EventSource<Listener>& events, Event event, Recordset& rows) {
    if (!events.Advised()) return {};
    return [&events, event, &rows] { events.Raise(event, rows); };
}

}  // namespace vamrules::savedata
