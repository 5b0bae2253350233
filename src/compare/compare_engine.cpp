// The comparison engine's routines; see compare_engine.hpp. Each statement is written in the
// order its pieces are joined. Ids and host values go between quotes with their quotes doubled;
// the table and column names come from the comparison tables of this folder, never from a host.
#include "compare/compare_engine.hpp"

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

void GetSourceTotalData(const SourceTotal& source, std::string& totalTable) {
    frame::Reraise("GetSourceTotalData", [&](Step& step) {
        step = 1;
        const bool grades = source.keepGrades && Lowered(source.goodsTable) != "applygoods";
        std::string sql = grades ? "SELECT Goods_No,ISNULL(Grade,'') AS Grade,ColorID,Long"
                                 : "SELECT Goods_No,CAST('' AS VarChar(10)) AS Grade,ColorID,Long";
        sql += ",SPACE(10) AS Size,CAST(NULL AS Numeric(9,0)) AS Quantity ";
        sql += SummingSizeList();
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
        frame::SizeColumnsToRows(totalTable);
    });
}

void GetTargetTotalData(const TargetTotal& target, std::string& totalTable) {
    frame::Reraise("GetTargetTotalData", [&](Step& step) {
        step = 1;
        const std::string sums = SummingSizeList();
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
        const std::string sql = "SELECT Goods_No,Grade,ColorID,Long,SPACE(10) AS Size,CAST(NULL AS Numeric(9,0)) AS Quantity " +
                                sums + " INTO " + totalTable + " FROM (" + inner + ") A GROUP BY Goods_No,Grade,ColorID,Long";
        step = 2;
        frame::Run(sql);
        step = 3;
        frame::SizeColumnsToRows(totalTable);
    });
}

Recordset GetCompareData(const std::string& sourceTotal, const std::string& targetTotal,
                         std::string_view sourceCaption, std::string_view targetCaption, int compareType, int mode) {
    return frame::Reraise("GetCompareData", [&](Step& step) {
        step = 1;
        const bool carton = mode == kCartonMode;
        const std::string inner = "SELECT Goods_No,Grade,ColorID,Long,Size,SUM(Quantity) AS Qt1,0 AS Qt2 FROM " +
                                  sourceTotal + " GROUP BY Goods_No,Grade,ColorID,Long,Size UNION ALL " +
                                  "SELECT Goods_No,Grade,ColorID,Long,Size,0 AS Qt1,SUM(Quantity) AS Qt2 FROM " +
                                  targetTotal + " GROUP BY Goods_No,Grade,ColorID,Long,Size";
        std::string sql = "SELECT A.Goods_No AS 货号,B.Goods_Name AS 货品名称,ISNULL(A.Grade, '') AS 等级"
                          ",A.ColorID AS 颜色编号,C.Color AS 颜色说明,A.Long AS 内长,A.Size AS 尺码"
                          ",SUM(Qt1) AS [" + std::string(sourceCaption) + "],SUM(Qt2) AS [" +
                          std::string(targetCaption) + "],SUM(ISNULL(Qt1,0)-ISNULL(Qt2,0)) AS 差异数";
        std::string cartonTable;
        if (carton) {
            cartonTable = frame::NewScratchTableName(true);
            sql += ",CAST(NULL AS varchar(1000)) AS 箱号 INTO " + cartonTable;
        }
        sql += " FROM (" + inner + ") A INNER JOIN Goods B ON A.Goods_No = B.Goods_No"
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
    });
}

}  // namespace vamrules::compare
