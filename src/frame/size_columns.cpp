// Size-column lists and the size-row conversion. SizeColumnsToRows sends a fixed handful of
// statements whatever the number of slots: the new table's shape, one INSERT of every slot's rows
// (slot by slot, each in the source's order), the size names, the old table dropped. The
// quantities of T must fit NUMERIC(6,0) (larger ones are refused with the conversion's overflow
// error) and those of the new table NUMERIC(9,0). CheckSizeQuantities applies the same conversion
// to every quantity without writing a row.
#include "frame/size_columns.hpp"

#include <cctype>
#include <vector>

#include "frame/scratch_tables.hpp"
#include "frame/shared_state.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "vamrules/decimal.hpp"

namespace vamrules::frame {
namespace {

std::string slot(int i) { return "S" + std::to_string(i); }

// The conversion a size quantity goes through on its way into a size row.
std::string sizeRowQuantity(const std::string& column) { return "CAST(" + column + " AS NUMERIC(6,0))"; }

int slotCount(std::int16_t count) { return count != 0 ? count : GetSizeCount(1); }

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The columns of T other than the key, size name, quantity and size columns, in column order. A
// name is passed over when it occurs anywhere in the list below, so parts of it such as Id or
// Color are passed over too.
std::vector<std::string> extraColumns(const Recordset& shape) {
    static const std::string kPassedOver = lowered("Goods_No, ColorId, [Size], Quantity");
    std::vector<std::string> extras;
    for (std::size_t i = 0; i < shape.fieldCount(); ++i) {
        const std::string& name = shape.field(i).name();
        if (kPassedOver.find(lowered(name)) != std::string::npos || IsSizeColumn(name)) continue;
        extras.push_back(name);
    }
    return extras;
}

// The slot (1..n) a column of T stands for, 0 for any other column.
int slotOf(const std::string& name, int n) {
    for (int i = 1; i <= n; ++i) {
        if (lowered(name) == lowered(slot(i))) return i;
    }
    return 0;
}

}  // namespace

std::int16_t GetSizeCount(std::int16_t posted) {
    Command command(SharedConnection(), "GetSizeCount");
    command.parameter("@SizeCount") = std::int16_t{0};
    command.parameter("@Posted") = posted;
    command.execute();
    return static_cast<std::int16_t>(command.parameter("@SizeCount").toInt64());
}

std::string SizeColumnList(const SizeListForm& form) {
    const int n = slotCount(form.count);
    std::string list;
    for (int i = 1; i <= n; ++i) {
        list += ",";
        if (form.useSum) list += "SUM(";
        if (form.factor != 1) list += std::to_string(form.factor) + "*";
        if (form.nullAsZero) list += "ISNULL(";
        if (!form.tableName.empty()) list.append(form.tableName).append(".");
        list += form.columnPrefix;
        list += form.nullColumns ? std::string("NULL") : slot(i);
        if (form.useSum && form.nullAsZero) list += ",0))";
        else if (form.useSum) list += ")";
        else if (form.nullAsZero) list += ",0)";
        if (form.withAlias) list.append(" AS ").append(form.aliasPrefix).append(slot(i));
    }
    return list;
}

std::string SizeColumnSum(std::int16_t count, bool useSum, std::string_view tableName, std::string_view columnPrefix) {
    const int n = slotCount(count);
    std::string sum = useSum ? "SUM(" : "(";
    for (int i = 1; i <= n; ++i) {
        if (i > 1) sum += "+";
        sum += "ISNULL(";
        if (!tableName.empty()) sum.append(tableName).append(".");
        sum.append(columnPrefix).append(slot(i)).append(",0)");
    }
    return sum + ")";
}

bool IsSizeColumn(std::string_view name) {
    if (name.empty() || std::tolower(static_cast<unsigned char>(name.front())) != 's') return false;
    std::string_view rest = name.substr(1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return !rest.empty() && Decimal::parse(rest).has_value();
}

void SizeColumnsToRows(std::string& table) {
    const std::string source = CheckedName(table, "scratch table");
    // Whether T holds a row at all: one row is read, never the whole table.
    if (Query("SELECT TOP 1 1 FROM " + source).recordCount() == 0) return;

    const Recordset shape = Query("SELECT * FROM " + source + " WHERE (1=2)");
    const std::vector<std::string> extras = extraColumns(shape);
    const int n = GetSizeCount(1);
    std::vector<bool> present(n + 1, false);
    std::string columns;
    for (std::size_t i = 0; i < shape.fieldCount(); ++i) {
        const std::string& name = shape.field(i).name();
        const int k = slotOf(name, n);
        if (k > 0) present[k] = true;
        columns += (i > 0 ? "," : "") + (k > 0 ? "CAST(NULL AS NUMERIC(9,0)) AS " + slot(k) : "[" + name + "]");
    }
    for (int i = 1; i <= n; ++i) {
        // A slot T lacks: its conversion gives the error that names the missing column.
        if (!present[i]) Run("ALTER TABLE " + source + " ALTER COLUMN " + slot(i) + " NUMERIC(6,0)");
    }

    // The new table: T's columns in T's order, the size columns NUMERIC(9,0) and left Null.
    const std::string target = NewScratchTableName(true);
    Run("SELECT TOP 0 " + columns + " INTO " + target + " FROM " + source);

    std::string extraList;
    for (const std::string& column : extras) extraList += "," + column;
    std::string slotRows;
    for (int i = 1; i <= n; ++i) {
        const std::string si = slot(i), quantity = sizeRowQuantity(si);
        slotRows += (i > 1 ? " UNION ALL " : "") + std::string("SELECT Goods_No, ColorId, '") + si + "' AS [Size], " + quantity +
                    extraList + " FROM " + source + " WHERE (ISNULL(" + quantity + ",0) <> 0)";
    }
    if (n > 0) Run("INSERT INTO " + target + " (Goods_No, ColorId, [Size], Quantity" + extraList + ") " + slotRows);

    Run("UPDATE " + target + " SET Size=B.Size " + " FROM " + target + " A LEFT JOIN vGoodsSize B " +
        " ON A.Goods_No=B.Goods_No AND A.Size=FieldName" + ";DELETE FROM " + target + " WHERE ISNULL(Size,'')=''");

    Run("p_DropTable " + source);
    ForgetScratchTable(source);
    table = target;
}

void CheckSizeQuantities(const std::string& table, std::int16_t count) {
    const std::string checked = CheckedName(table, "scratch table");
    const int n = slotCount(count);
    if (n == 0) return;
    // Each aggregate converts its column in every row, so no quantity escapes the conversion.
    std::string maxima;
    for (int i = 1; i <= n; ++i) maxima += (i > 1 ? ",MAX(" : "MAX(") + sizeRowQuantity(slot(i)) + ")";
    Query("SELECT " + maxima + " FROM " + checked);
}

}  // namespace vamrules::frame
