// See pg_values.hpp. Type oids are PostgreSQL's fixed ones (pg_type.dat); modifiers follow its
// rules: character types carry length + 4, numeric ((precision << 16) | scale) + 4, timestamps
// their fractional digits.
#include "backends/postgres/pg_values.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "vamrules/error.hpp"

namespace vamrules::postgres {
namespace {

using tsql::SqlType;
using tsql::TypeKind;

// PostgreSQL type oids that this file reads or maps; any other oid becomes an unknown type in
// typeOfPostgres.
enum Oid : unsigned {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114, kNumeric = 1700, kUuid = 2950, kName = 19,
};

// Parses exact decimal text without going through a double; text Decimal::parse rejects throws
// error 8114 with source "PostgreSQL" instead of yielding a value.
Decimal decimalOf(std::string_view text) {
    auto parsed = Decimal::parse(text);
    if (!parsed) throw Error(8114, "Error converting data type varchar to numeric.", "PostgreSQL");
    return *parsed;
}

}  // namespace

// The SqlType chooses how the text is read; oid matters only when the type is Unknown or Null,
// where it separates a numeric from plain text.
Variant valueOf(std::string_view text, const SqlType& type, unsigned oid) {
    switch (type.kind) {
        case TypeKind::Decimal: return decimalOf(text).rescaled(type.scale);
        case TypeKind::Money:
        // Both money kinds are held at four decimal places, so "12.5" becomes the currency
        // 12.5000.
        case TypeKind::SmallMoney: return Variant::currency(decimalOf(text).rescaled(4));
        case TypeKind::Int: return static_cast<std::int32_t>(decimalOf(text).toInt64());
        case TypeKind::SmallInt:
        case TypeKind::TinyInt: return static_cast<std::int16_t>(decimalOf(text).toInt64());
        case TypeKind::BigInt: return static_cast<std::int64_t>(decimalOf(text).toInt64());
        // "t"/"true" read as true and "f"/"false" as false; any other text must parse as a decimal
        // and is true when non-zero, so a non-numeric word throws 8114.
        case TypeKind::Bit: return text == "t" || text == "true" || (text != "f" && text != "false" && decimalOf(text).sign() != 0);
        case TypeKind::Real: return std::strtof(std::string(text).c_str(), nullptr);
        case TypeKind::Float: return std::strtod(std::string(text).c_str(), nullptr);
        case TypeKind::DateTime:
        case TypeKind::SmallDateTime:
        case TypeKind::Date:
            // A date or time text that DateTime::parse rejects is kept as a string rather than
            // failing.
            if (auto date = DateTime::parse(text)) return *date;
            return std::string(text);
        case TypeKind::Guid: return Variant::guid(std::string(text));
        case TypeKind::Unknown:
        case TypeKind::Null:
            if (oid == kNumeric) return decimalOf(text);
            return std::string(text);
        default: return std::string(text);
    }
}


SqlType typeOfPostgres(unsigned oid, int modifier) {
    switch (oid) {
        case kBool: return SqlType::of(TypeKind::Bit);
        case kInt2: return SqlType::of(TypeKind::SmallInt);
        case kInt4: return SqlType::of(TypeKind::Int);
        case kInt8:
        case kOid: return SqlType::of(TypeKind::BigInt);
        case kFloat4: return SqlType::of(TypeKind::Real);
        case kFloat8: return SqlType::of(TypeKind::Float);
        case kNumeric:
            // A numeric without precision has modifier -1, so it maps to an unknown type;
            // readResult later sizes it from its values.
            if (modifier < 4) return SqlType{};
            // Example: numeric(10,2) has modifier ((10 << 16) | 2) + 4 = 655366; minus 4 is
            // 655362, the high half gives precision 10 and the low half scale 2.
            return SqlType::decimal(((modifier - 4) >> 16) & 0xFFFF, (modifier - 4) & 0xFFFF);
        // A bpchar without a length modifier becomes Char(1), while a varchar without one becomes
        // VarChar(-1).
        case kBpchar: return SqlType::text(TypeKind::Char, modifier >= 4 ? modifier - 4 : 1);
        case kVarchar: return SqlType::text(TypeKind::VarChar, modifier >= 4 ? modifier - 4 : -1);
        case kText:
        case kName: return SqlType::text(TypeKind::VarChar, -1);
        case kDate: return SqlType::of(TypeKind::Date);
        // Modifier 0 means a timestamp with no fractional digits and maps to SmallDateTime; any
        // other modifier, including -1, maps to DateTime.
        case kTimestamp: return SqlType::of(modifier == 0 ? TypeKind::SmallDateTime : TypeKind::DateTime);
        case kUuid: return SqlType::of(TypeKind::Guid);
        case kBytea: return SqlType::text(TypeKind::VarBinary, -1);
        default: return SqlType{};
    }
}

ResultSet readResult(const WireResult& result, const std::vector<tsql::OutputColumn>& described) {
    const std::size_t columns = result.columns.size();
    // The printer's descriptions are used only when their count matches the result's columns;
    // otherwise every name and type comes from the wire.
    const bool byPrinter = described.size() == columns;
    std::vector<SqlType> types;
    for (std::size_t c = 0; c < columns; ++c) {
        SqlType type = byPrinter ? described[c].type : SqlType{};
        // Falls back per column, so a printer type that is unknown is replaced by the wire's oid
        // and modifier.
        if (!type.isKnown()) type = typeOfPostgres(result.columns[c].oid, result.columns[c].modifier);
        types.push_back(type);
    }
    ResultSet set;
    set.rows.reserve(result.rows.size());
    // One scale is shared by all numeric columns of unknown type and grows across every row;
    // values 1.5 and 2.125 give scale 3.
    int widestScale = 0;  // a numeric of unknown scale is described by the widest value
    for (const auto& values : result.rows) {
        std::vector<Variant> row;
        row.reserve(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            if (!values[c]) {
                row.push_back(Variant::null());
                continue;
            }
            row.push_back(valueOf(*values[c], types[c], result.columns[c].oid));
            if (row.back().type() == VariantType::Decimal && !types[c].isKnown()) {
                widestScale = std::max(widestScale, row.back().toDecimal().scale());
            }
        }
        set.rows.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < columns; ++i) {
        FieldDefinition field;
        // An empty printer name falls back to the server's column name.
        field.name = byPrinter && !described[i].name.empty() ? described[i].name : result.columns[i].name;
        if (byPrinter) field.baseTable = described[i].baseTable;
        SqlType type = types[i];
        if (!type.isKnown()) {
            // An unknown numeric column is described as decimal(38, widestScale); any other
            // unknown column is described as VarChar(8000).
            type = result.columns[i].oid == kNumeric ? SqlType::decimal(38, widestScale) : SqlType::text(TypeKind::VarChar, 8000);
        }
        tsql::describeField(type, field);
        set.fields.push_back(std::move(field));
    }
    return set;
}

std::string parameterText(const Variant& value) {
    switch (value.type()) {
        case VariantType::Boolean: return value.toBool() ? "1" : "0";
        case VariantType::DateTime: {
            const DateTime d = value.toDateTime();
            char buffer[32];
            // Writes a zero-padded year-month-day hour:minute:second.millisecond text; the 32-byte
            // buffer holds it for four-digit years.
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour,
                          d.minute, d.second, d.millisecond);
            return buffer;
        }
        case VariantType::Guid: {
            std::string text = value.toText();
            // Strips the braces from a braced GUID text, leaving the bare form used for uuid
            // parameters.
            text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '{' || c == '}'; }), text.end());
            return text;
        }
        default: return value.toText();
    }
}

}  // namespace vamrules::postgres
