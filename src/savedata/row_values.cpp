// The shared field and value rules of SaveData (see row_values.hpp).
#include "savedata/row_values.hpp"

#include <charconv>
#include <cstdint>
#include <vector>

#include "data/text_case.hpp"
#include "frame/errors.hpp"
#include "frame/record_routines.hpp"
#include "frame/sql_text.hpp"
#include "frame/statement_batch.hpp"
#include "frame/statements.hpp"

namespace vamrules::savedata {
namespace {

// GetFieldList and GetSqlValue both skip these fields (GUID type, or named "autoid" in any case),
// which keeps the n-th column matched with the n-th value.
bool IsNeverWritten(const Field& field) {
    return field.type() == DataType::Guid || detail::equalsNoCase(field.name(), "autoid");
}

// Each part is trimmed of blanks. An empty list gives no parts, while "a,,b" or a trailing comma
// gives an empty part; e.g. " Quantity , x" gives {"Quantity", "x"}.
std::vector<std::string> SplitAtCommas(std::string_view list) {
    std::vector<std::string> parts;
    if (list.empty()) return parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = list.find(',', start)) != std::string_view::npos; start = comma + 1)
        parts.push_back(TrimBlanks(list.substr(start, comma - start)));
    parts.push_back(TrimBlanks(list.substr(start)));
    return parts;
}

// The value as text, "" for Null, blanks trimmed, quotes doubled: what goes between quotes.
std::string TextValue(const Variant& value) {
    // Null and Empty become "" before trimming, so in the default case of GetSqlValue such a value
    // is written as '' rather than NULL.
    return frame::EscapeQuotes(TrimBlanks(value.isNull() || value.isEmpty() ? std::string() : value.toText()));
}

// A number in plain text. Singles are shown with the digits a single holds (0.1, not 0.100000001).
std::string NumberText(const Field& field) {
    const Variant& value = field.value();
    switch (field.type()) {
        case DataType::Integer: return std::to_string(value.toInt64());
        case DataType::Single: {
            char buffer[32];
            // With no format given, to_chars writes the shortest text that reads back as the same
            // float, so 0.1f comes out as "0.1"; 32 bytes hold any float written this way.
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value.toDouble())).ptr;
            return std::string(buffer, end);
        }
        default: return value.toDecimal().toString();
    }
}

// The byte length of the last `count` characters of UTF-8 text (all of it when shorter).
std::size_t TailBytes(std::string_view text, int count) {
    std::size_t start = text.size();
    // Each step backs over one byte and then over any UTF-8 continuation bytes (10xxxxxx), so a
    // whole character is taken; e.g. "AB€" with count 2 stops at 'B' and gives 4 bytes.
    for (int taken = 0; start > 0 && taken < count; ++taken) {
        --start;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    }
    return text.size() - start;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
    // Only spaces are trimmed; empty text, or text of spaces only, gives "".
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool BelongsTo(const Field& field, std::string_view table) {
    return detail::equalsNoCase(TrimBlanks(field.baseTable()), table);
}

std::string GetFieldList(const Recordset& recordset, std::string_view table, std::string_view exclusions) {
    return frame::Reraise("GetFieldList", [&](frame::Step& step) {
        step = 1;
        const std::vector<std::string> excluded = SplitAtCommas(exclusions);
        std::string list;
        step = 2;
        for (std::size_t i = 0; i < recordset.fieldCount(); ++i) {
            const Field field = recordset.field(i);
            // An empty table takes every field.
            if (!table.empty() && !BelongsTo(field, table)) continue;
            if (IsNeverWritten(field)) continue;
            bool isExcluded = false;
            for (const std::string& name : excluded) isExcluded = isExcluded || detail::equalsNoCase(field.name(), name);
            if (isExcluded) continue;
            list += ", [" + frame::CheckedName(field.name(), "field name") + "]";
        }
        step = 3;
        // Dropping the first character removes the leading comma but keeps the space after it, so
        // ", [A], [B]" comes back as " [A], [B]"; no fields gives "".
        return list.empty() ? list : list.substr(1);
    });
}

std::string GetSqlValue(const Field& field) {
    if (IsNeverWritten(field)) return {};
    const Variant& value = field.value();
    const bool missing = value.isNull() || value.isEmpty();
    switch (field.type()) {
        case DataType::Date:
        case DataType::DBDate:
        case DataType::DBTimeStamp: {
            const std::string text = TextValue(value);
            // Text that is empty after trimming (Null included) becomes NULL; anything else is
            // quoted as toText gives it.
            return text.empty() ? ",NULL" : ",'" + text + "'";
        }
        case DataType::Integer:
        case DataType::Single:
        case DataType::Decimal:
        case DataType::Numeric: return "," + (missing ? std::string("NULL") : NumberText(field));
        // Null and Empty give 0, never NULL.
        case DataType::Boolean: return !missing && value.toBool() ? ",1" : ",0";
        default: return ",'" + TextValue(value) + "'";
    }
}

int GoodsRowSuffixLength(int definedSize) { return definedSize == 13 ? 3 : 5; }

std::string GoodsRowId(std::string_view billId, std::string_view oldId, int definedSize) {
    const std::string trimmed = TrimBlanks(oldId);
    // E.g. bill "B0002", old "B0001007 " with defined size 13: trimmed to "B0001007", its last 3
    // characters "007", result "B0002007". When the trimmed id is shorter than the suffix,
    // TailBytes returns its whole size and it is kept whole.
    return std::string(billId) + trimmed.substr(trimmed.size() - TailBytes(trimmed, GoodsRowSuffixLength(definedSize)));
}

std::string RowValues(const Recordset& row, const RowShape& shape, std::string_view billId) {
    std::string values;
    for (std::size_t i = 0; i < row.fieldCount(); ++i) {
        const Field field = row.field(i);
        const bool ofTable = shape.everyField || BelongsTo(field, shape.table);
        // The bill id test comes first, so with billIdOfAnyTable the named field is written even
        // when its base table differs; only after it are other tables' fields and leftOut dropped.
        if (!shape.billIdName.empty() && detail::equalsNoCase(field.name(), shape.billIdName) &&
            (ofTable || shape.billIdOfAnyTable)) {
            values += ",'" + frame::EscapeQuotes(billId) + "'";
        } else if (!ofTable || (!shape.leftOut.empty() && detail::equalsNoCase(field.name(), shape.leftOut))) {
            continue;
        } else if (!shape.goodsIdName.empty() && detail::equalsNoCase(field.name(), shape.goodsIdName)) {
            const Variant& old = field.value();
            const std::string oldId = old.isNull() || old.isEmpty() ? std::string() : old.toText();
            values += ",'" + frame::EscapeQuotes(GoodsRowId(billId, oldId, field.definedSize())) + "'";
        } else {
            values += GetSqlValue(field);
        }
    }
    return values.empty() ? values : values.substr(1);
}

void InsertEachRow(Recordset& rows, const std::function<void()>& beforeRow, const RowShape& shape,
                   std::string_view billId, std::string_view insertHead) {
    frame::MoveFirstIfAny(rows);
    // With a listener, each row's event is raised and its INSERT run before the next row, so a
    // handler runs after the earlier rows are already inserted.
    if (beforeRow) {
        for (; !rows.eof(); rows.moveNext()) {
            beforeRow();
            frame::Run(std::string(insertHead) + RowValues(rows, shape, billId) + ")");
        }
        return;
    }
    // Without a listener, every INSERT text is added inside fill and sent through the batch.
    frame::StatementBatch batch;
    batch.fill([&] {
        for (; !rows.eof(); rows.moveNext()) batch.add(std::string(insertHead) + RowValues(rows, shape, billId) + ")");
    });
}

}  // namespace vamrules::savedata
