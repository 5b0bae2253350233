// The comparison engine's routines; see compare_engine.hpp. Each statement is written in the
// order its pieces are joined. Ids and host values go between quotes with their quotes doubled;
// the table and column names come from the comparison tables of this folder, never from a host.
#include "compare/compare_engine.hpp"

#include "compare/comparison_outcome.hpp"
#include "compare/size_lists.hpp"
#include "frame/batched_insert.hpp"
#include "frame/errors.hpp"
#include "frame/record_routines.hpp"
#include "frame/shared_state.hpp"
#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "frame/scratch_tables.hpp"
#include "vamrules/error.hpp"

namespace vamrules::compare {
namespace {

using frame::Step;

std::string TrimmedText(const Variant& value) {
    std::string text = value.toText();
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The positions of the detail record set's size fields, in field order; they stand for S1..Sn.
std::vector<std::size_t> SizeFieldPositions(const Recordset& rsDetail, int sizeCount) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < rsDetail.fieldCount(); ++i) {
        if (frame::IsSizeColumn(rsDetail.field(i).name())) positions.push_back(i);
    }
    if (static_cast<int>(positions.size()) != sizeCount) {
        throw Error(errc::kInvalidArgument, "The detail rows carry " + std::to_string(positions.size()) +
                                                " size columns; the database has " + std::to_string(sizeCount),
                    "InsertIntoTable");
    }
    return positions;
}

// Rows per INSERT of the bill-rows table. Twenty take nearly all the gain over a statement per row
// (the per-statement work and, on a server, the round trip); more rows gain little and every text
// the script runner keeps parsed for reuse grows with them.
constexpr std::size_t kRowsPerInsert = 20;

// A size quantity as a number in the SQL text: Null as 0; text that is no number is refused
// rather than written into the statement.
std::string QuantityText(const Variant& value) { return frame::NullToZero(value).toDecimal().toString(); }

// The key columns of a total.
constexpr std::string_view kTotalKey = "Goods_No,Grade,ColorID,Long";

// Makes `linesTable`: the goods lines (normalised as ISNULL(column,'')) where the two totals differ
// in some slot, their quantities converted as a size row converts them. These are the lines whose
// size rows can show under compare types 1 to 3: a line that agrees in every slot sums to a
// difference of 0 under each of its size names, and none of them would show.
void MakeDifferingLines(const std::string& sourceTotal, const std::string& targetTotal, int sizeCount,
                        const std::string& linesTable) {
    const std::string key(kTotalKey);
    std::string sourceSlots, targetSlots, differ;
    for (int k = 1; k <= sizeCount; ++k) {
        const std::string s = "S" + std::to_string(k), d = "D" + std::to_string(k);
        sourceSlots += ",CAST(" + s + " AS NUMERIC(6,0)) AS " + d;  // the union's first arm names its columns
        targetSlots += ",-CAST(" + s + " AS NUMERIC(6,0))";
        differ += std::string(k > 1 ? " OR " : "") + "SUM(" + d + ")<>0";
    }
    frame::Run("SELECT DISTINCT ISNULL(Goods_No,'') AS Goods_No,ISNULL(Grade,'') AS Grade,ISNULL(ColorID,'') AS ColorID,"
               "ISNULL(Long,'') AS Long INTO " + linesTable + " FROM (SELECT " + key + " FROM (SELECT " + key +
               sourceSlots + " FROM " + sourceTotal + " UNION ALL SELECT " + key + targetSlots + " FROM " + targetTotal +
               ") U GROUP BY " + key + " HAVING " + differ + ") D");
}

// A total's size rows (Goods_No, Grade, ColorID, Long, Size, Quantity) as SizeColumnsToRows would
// make them: one row per named slot with a quantity, converted to NUMERIC(6,0) and held as
// NUMERIC(9,0); only the lines of the table `lines` when it is given, and then only the size names
// of their goods are read. The view is read through DISTINCT (its rows are distinct already: one per
// goods and named slot) so that SQLite does not merge the join into each of the view's UNION ALL
// arms.
std::string SizeRowsOf(const std::string& total, int sizeCount, const std::string& lines) {
    std::string pick = "CASE V.FieldName";
    for (int k = 1; k <= sizeCount; ++k) {
        const std::string s = "S" + std::to_string(k);
        pick += " WHEN '" + s + "' THEN CAST(T." + s + " AS NUMERIC(6,0))";
    }
    pick += " END";
    std::string sql = "SELECT T.Goods_No,T.Grade,T.ColorID,T.Long,V.Size,CAST(" + pick + " AS NUMERIC(9,0)) AS Quantity FROM " +
                      total + " T";
    if (!lines.empty()) {
        sql += " INNER JOIN " + lines + " L ON L.Goods_No = ISNULL(T.Goods_No,'') AND L.Grade = ISNULL(T.Grade,'')"
               " AND L.ColorID = ISNULL(T.ColorID,'') AND L.Long = ISNULL(T.Long,'')";
    }
    std::string names = "SELECT DISTINCT Goods_No,FieldName,Size FROM vGoodsSize";
    if (!lines.empty()) names += " WHERE Goods_No IN (SELECT Goods_No FROM " + lines + ")";
    sql += " INNER JOIN (" + names + ") V ON V.Goods_No = T.Goods_No WHERE ";
    // Asked once: with no differing line the statement reads no total at all.
    if (!lines.empty()) sql += "EXISTS (SELECT * FROM " + lines + ") AND ";
    return sql + pick + " <> 0";
}

// Both totals' size rows side by side, each side summed by size name as GetCompareData sums its
// size-row tables, so the comparison sees the rows it saw there; only the lines of `lines` when it
// is given.
std::string PairedSizeRows(const std::string& sourceTotal, const std::string& targetTotal, int sizeCount,
                           const std::string& lines) {
    return "SELECT Goods_No,Grade,ColorID,Long,Size,SUM(Quantity) AS Qt1,0 AS Qt2 FROM (" +
           SizeRowsOf(sourceTotal, sizeCount, lines) + ") R GROUP BY Goods_No,Grade,ColorID,Long,Size UNION ALL " +
           "SELECT Goods_No,Grade,ColorID,Long,Size,0 AS Qt1,SUM(Quantity) AS Qt2 FROM (" +
           SizeRowsOf(targetTotal, sizeCount, lines) + ") R GROUP BY Goods_No,Grade,ColorID,Long,Size";
}

// The comparison statement over size rows `rows` (Goods_No, Grade, ColorID, Long, Size, Qt1, Qt2):
// named goods and colours, one row per size name, the compare type's rows; steps 2 to 6 of
// GetCompareData.
Recordset CompareSizeRows(const std::string& rows, std::string_view sourceCaption, std::string_view targetCaption,
                          int compareType, int mode, Step& step) {
    const bool carton = mode == kCartonMode;
    std::string sql = "SELECT A.Goods_No AS 货号,B.Goods_Name AS 货品名称,ISNULL(A.Grade, '') AS 等级"
                      ",A.ColorID AS 颜色编号,C.Color AS 颜色说明,A.Long AS 内长,A.Size AS 尺码"
                      ",SUM(Qt1) AS [" + std::string(sourceCaption) + "],SUM(Qt2) AS [" +
                      std::string(targetCaption) + "],SUM(ISNULL(Qt1,0)-ISNULL(Qt2,0)) AS 差异数";
    std::string cartonTable;
    if (carton) {
        cartonTable = frame::NewScratchTableName(true);
        sql += ",CAST(NULL AS varchar(1000)) AS 箱号 INTO " + cartonTable;
    }
    sql += " FROM (" + rows + ") A INNER JOIN Goods B ON A.Goods_No = B.Goods_No"
           " INNER JOIN vGoodsColor C ON A.Goods_No = C.Goods_No AND A.ColorID = C.ColorID "
           " GROUP BY A.Goods_No,B.Goods_Name,ISNULL(A.Grade, ''),A.ColorID,C.Color,A.Long,A.Size";
    switch (compareType) {
        case 1: sql += " HAVING SUM(ISNULL(Qt1,0)-ISNULL(Qt2,0)) <> 0"; break;
        case 2: sql += " HAVING SUM(ISNULL(Qt1,0)-ISNULL(Qt2,0)) < 0"; break;
        case 3: sql += " HAVING SUM(ISNULL(Qt1,0)-ISNULL(Qt2,0)) > 0"; break;
        default: break;  // every row, those without a difference included
    }
    step = 2;
    frame::SharedConnection()->setCommandTimeout(kCompareCommandTimeout);
    if (!carton) {
        step = 3;
        return frame::Open(sql, CursorType::Keyset, LockType::BatchOptimistic);
    }
    step = 4;
    frame::Run(sql);
    step = 5;
    Recordset result = frame::Open(cartonTable, CursorType::Keyset, LockType::BatchOptimistic);
    step = 6;
    frame::DropTable(cartonTable);
    return result;
}

}  // namespace

void CreateDataTable(const std::string& table, std::string_view goodsAndDetail) {
    frame::Reraise("CreateDataTable", [&](Step& step) {
        step = 1;
        frame::Run("SELECT TOP 0 Goods_No,Grade,ColorID,Long" + AliasedSizeList() + " INTO " + table + " FROM " +
                   std::string(goodsAndDetail));
    });
}

void InsertIntoTable(const std::string& table, const Recordset& rsGoods, const Recordset& rsDetail,
                     std::string_view goodsIdColumn) {
    frame::Reraise("InsertIntoTable", [&](Step& step) {
        step = 1;
        Recordset goods = rsGoods.clone(LockType::ReadOnly);
        Recordset detail = rsDetail.clone(LockType::ReadOnly);
        step = 2;
        const int sizeCount = frame::GetSizeCount(1);
        std::string head = "INSERT INTO " + table + " (Goods_No,Grade,ColorID,Long";
        for (int k = 1; k <= sizeCount; ++k) head += ",S" + std::to_string(k);
        head += ") VALUES ";
        step = 3;
        frame::BatchedInsert insert(head, kRowsPerInsert);
        insert.fill([&] {
            frame::MoveFirstIfAny(goods);
            for (; !goods.eof(); goods.moveNext()) {
                step = 4;
                const std::string goodsId = goods.value(goodsIdColumn).toText();
                detail.setFilter(std::string(goodsIdColumn) + " = '" + frame::EscapeQuotes(goodsId) + "'");
                frame::MoveFirstIfAny(detail);
                if (detail.eof()) continue;
                const std::vector<std::size_t> sizes = SizeFieldPositions(detail, sizeCount);
                const std::string goodsValues = frame::Quoted(TrimmedText(goods.value("Goods_No"))) + "," +
                                                frame::Quoted(TrimmedText(goods.value("Grade")));
                for (; !detail.eof(); detail.moveNext()) {
                    step = 5;
                    std::string values = goodsValues + "," + frame::Quoted(TrimmedText(detail.value("ColorID"))) + "," +
                                         frame::Quoted(TrimmedText(detail.value("Long")));
                    for (const std::size_t position : sizes) values += "," + QuantityText(detail.field(position).value());
                    insert.add(values);
                }
            }
            step = 5;
        });
    });
}

void GetSourceTotalData(const SourceTotal& source, const std::string& totalTable) {
    frame::Reraise("GetSourceTotalData", [&](Step& step) {
        step = 1;
        const bool grades = source.keepGrades && Lowered(source.goodsTable) != "applygoods";
        std::string sql = grades ? "SELECT Goods_No,ISNULL(Grade,'') AS Grade,ColorID,Long"
                                 : "SELECT Goods_No,CAST('' AS VarChar(10)) AS Grade,ColorID,Long";
        const std::int16_t sizeCount = frame::GetSizeCount(1);
        sql += SummingSizeList(sizeCount);
        sql += " INTO " + totalTable;
        sql += " FROM [" + std::string(source.goodsTable) + "] A INNER JOIN [" + std::string(source.detailTable) +
               "] B  ON A.[" + std::string(source.goodsKey) + "] = B.[" + std::string(source.goodsKey) + "]";
        if (source.filterOn) {
            sql += " AND A.[" + std::string(source.filterField) + "] = " + frame::Quoted(source.filterValue);
        }
        sql += grades ? " GROUP BY Goods_No,ISNULL(Grade,''),ColorID,Long" : " GROUP BY Goods_No,ColorID,Long";
        step = 2;
        frame::Run(sql);
        step = 3;
        frame::CheckSizeQuantities(totalTable, sizeCount);
    });
}

void GetTargetTotalData(const TargetTotal& target, const std::string& totalTable) {
    frame::Reraise("GetTargetTotalData", [&](Step& step) {
        step = 1;
        const std::int16_t sizeCount = frame::GetSizeCount(1);
        const std::string sums = SummingSizeList(sizeCount);
        const std::string head(target.headTable), headKey(target.headKey), goodsKey(target.goodsKey);
        std::string inner = "SELECT Goods_No,ISNULL(Grade,'') AS Grade,ColorID,Long" + sums + " FROM [" + head +
                            "] A INNER JOIN [" + std::string(target.goodsTable) + "] B  ON A.[" + headKey +
                            "] = B.[" + headKey + "] INNER JOIN [" + std::string(target.detailTable) + "] C ON B.[" +
                            goodsKey + "] = C.[" + goodsKey + "]";
        inner += " WHERE A.[" + headKey + "] NOT IN (" + frame::Quoted(target.editedBillId) + ")";
        inner += " AND Goods_No IN (SELECT Goods_No FROM " + std::string(target.billRowsTable) + ")";
        if (target.linkFilterOn) {
            // A return receipt names the return notice it was made from in its DealeReturnID.
            if (Lowered(headKey) == "pureceiptid" && Lowered(target.linkField) == "renoticeid") {
                inner += " AND A.DealeReturnID = " + frame::Quoted(target.linkValue);
            } else {
                inner += " AND A.[" + std::string(target.linkField) + "] = " + frame::Quoted(target.linkValue);
            }
        }
        inner += " GROUP BY Goods_No,ISNULL(Grade,''),ColorID,Long";
        inner += " UNION ALL SELECT Goods_No,ISNULL(Grade,'') AS Grade,ColorID,Long" + sums + " FROM " +
                 std::string(target.billRowsTable) + " GROUP BY Goods_No,ISNULL(Grade,''),ColorID,Long";
        const std::string sql = "SELECT Goods_No,Grade,ColorID,Long" + sums + " INTO " + totalTable + " FROM (" + inner + ") A GROUP BY Goods_No,Grade,ColorID,Long";
        step = 2;
        frame::Run(sql);
        step = 3;
        frame::CheckSizeQuantities(totalTable, sizeCount);
    });
}

Recordset GetTotalsCompareData(const std::string& sourceTotal, const std::string& targetTotal,
                               std::string_view sourceCaption, std::string_view targetCaption, int compareType,
                               int mode) {
    return frame::Reraise("GetCompareData", [&](Step& step) {
        step = 1;
        const int sizeCount = frame::GetSizeCount(1);
        std::string lines;
        if (compareType >= 1 && compareType <= 3) {
            lines = frame::NewScratchTableName(true);
            frame::SharedConnection()->setCommandTimeout(kCompareCommandTimeout);
            MakeDifferingLines(sourceTotal, targetTotal, sizeCount, lines);
        }
        const std::string rows = PairedSizeRows(sourceTotal, targetTotal, sizeCount, lines);
        try {
            Recordset result = CompareSizeRows(rows, sourceCaption, targetCaption, compareType, mode, step);
            if (!lines.empty()) frame::DropTable(lines);
            return result;
        } catch (...) {
            if (!lines.empty()) DropQuietly({&lines});
            throw;
        }
    });
}

Recordset GetCompareData(const std::string& sourceTotal, const std::string& targetTotal,
                         std::string_view sourceCaption, std::string_view targetCaption, int compareType, int mode) {
    return frame::Reraise("GetCompareData", [&](Step& step) {
        step = 1;
        const std::string rows = "SELECT Goods_No,Grade,ColorID,Long,Size,SUM(Quantity) AS Qt1,0 AS Qt2 FROM " +
                                 sourceTotal + " GROUP BY Goods_No,Grade,ColorID,Long,Size UNION ALL " +
                                 "SELECT Goods_No,Grade,ColorID,Long,Size,0 AS Qt1,SUM(Quantity) AS Qt2 FROM " +
                                 targetTotal + " GROUP BY Goods_No,Grade,ColorID,Long,Size";
        return CompareSizeRows(rows, sourceCaption, targetCaption, compareType, mode, step);
    });
}

}  // namespace vamrules::compare
