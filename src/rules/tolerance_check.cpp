// The tolerance check's steps and its report statement; see tolerance_check.hpp. The two groupings
// differ only in data: the keys of the totals, the report's leading columns and joins, its GROUP
// BY and ORDER BY, and the caption's mark.
#include "rules/tolerance_check.hpp"

#include <array>
#include <string>

#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/shared_state.hpp"
#include "frame/size_columns.hpp"
#include "frame/statements.hpp"
#include "frame/string_builder.hpp"
#include "rules/allowance_text.hpp"
#include "rules/frm_compare_of_percent.hpp"
#include "rules/tolerance_tables.hpp"
#include "ui/presenter.hpp"

namespace vamrules::rules {
namespace {

using frame::Step;
using frame::StringBuilder;

constexpr std::string_view kFailureText = "计算采购收货超过采购数百分比判断失败,请重试!";
constexpr std::string_view kFailureTitle = "错误";
constexpr std::string_view kCaption = "采购收货数(含采购退货)允许超出采购数";

struct GroupingForm {
    std::string_view keys;         // the totals' keys, selected and grouped by
    std::string_view leadColumns;  // the report's columns before 采购数
    std::string_view joins;        // after "FROM (totals) A"
    std::string_view groupBy;
    std::string_view orderBy;
    std::string_view captionMark;  // after the "%"
};

constexpr std::array<GroupingForm, 2> kGroupings{{
    {.keys = "Goods_No,ColorID,Long,Size",
     .leadColumns = "SELECT A.Goods_No AS 货号,C.Goods_Name AS 货品名称,A.ColorID AS 颜色编号,ISNULL(B.Color,'') AS 颜色说明"
                    "     ,A.Long AS 内长,A.Size AS 尺码",
     .joins = ") A LEFT JOIN vGoodsColor B ON A.Goods_No = B.Goods_No AND A.ColorID = B.ColorID"
              "                             LEFT JOIN Goods C ON A.Goods_No = C.Goods_No ",
     .groupBy = " GROUP BY A.Goods_No,C.Goods_Name,A.ColorID,ISNULL(B.Color,''),A.Long,A.Size,PurchaseQt,PuReceiptQt,"
                "CurrPuReceiptQt,OverStepQt",
     .orderBy = " ORDER BY A.Goods_No,C.Goods_Name,A.ColorID,ISNULL(B.Color,''),A.Long,A.Size",
     .captionMark = ""},
    {.keys = "Goods_No",
     .leadColumns = "SELECT A.Goods_No AS 货号,C.Goods_Name AS 货品名称",
     .joins = ") A LEFT JOIN Goods C ON A.Goods_No = C.Goods_No ",
     .groupBy = " GROUP BY A.Goods_No,C.Goods_Name,PurchaseQt,PuReceiptQt,CurrPuReceiptQt,OverStepQt",
     .orderBy = " ORDER BY A.Goods_No,C.Goods_Name",
     .captionMark = "(按货号)"},
}};

const GroupingForm& FormOf(ToleranceGrouping grouping) {
    return kGroupings[grouping == ToleranceGrouping::BySize ? 0 : 1];
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The groups beyond the allowance. 超出百分比 is a NUMERIC(5,2): a group at 1000% or more cannot be
// held there and makes the statement fail.
std::string ReportStatement(const GroupingForm& form, const std::string& toleranceTable, const std::string& fraction) {
    StringBuilder totals;
    totals.AppendLine("SELECT " + std::string(form.keys));
    totals.AppendLine("     ,SUM(PurchaseQt) AS PurchaseQt");
    totals.AppendLine("     ,SUM(PuReceiptQt) AS PuReceiptQt");
    totals.AppendLine("     ,SUM(CurrPuReceiptQt) AS CurrPuReceiptQt");
    totals.AppendLine("     ,SUM(ISNULL(PuReceiptQt,0) + ISNULL(CurrPuReceiptQt,0) - ISNULL(PurchaseQt,0)) AS OverStepQt");
    totals.AppendLine(" FROM " + toleranceTable + " GROUP BY " + std::string(form.keys));

    StringBuilder sql;
    sql.AppendLine(form.leadColumns);
    sql.AppendLine("     ,PurchaseQt AS 采购数");
    sql.AppendLine("     ,PuReceiptQt AS 累计收货数");
    sql.AppendLine("     ,CurrPuReceiptQt AS 当前收货数");
    sql.AppendLine("     ,OverStepQt AS 超出数");
    sql.AppendLine("     ,CAST(CASE WHEN PurchaseQt=0 THEN 0 ELSE CAST(OverStepQt AS NUMERIC(11,2))/CAST(PurchaseQt AS "
                   "NUMERIC(11,2)) END AS NUMERIC(5,2)) AS 超出百分比");
    sql.AppendLine(" FROM (" + totals.ToString() + std::string(form.joins));
    sql.AppendLine(form.groupBy);
    sql.AppendLine(" HAVING CAST(CASE WHEN PurchaseQt=0 THEN 0 ");
    sql.AppendLine(" ELSE  (CAST(ISNULL(PurchaseQt,0) AS NUMERIC(11,2)) * (1+ " + fraction +
                   ")) END AS NUMERIC(11,2)) < CAST(ISNULL(PuReceiptQt,0) + ISNULL(CurrPuReceiptQt,0) AS NUMERIC(11,2))  ");
    sql.AppendLine(form.orderBy);
    return sql.ToString();
}

// "p_DropTable " + name for each table, a failing drop ignored and the next tried.
void DropAll(const std::array<std::string*, 5>& tables) {
    for (const std::string* table : tables) {
        try {
            frame::Run("p_DropTable " + *table);
            frame::ForgetScratchTable(*table);
        } catch (...) {  // the answer is known; a table left behind ends with the connection
        }
    }
}

void ShowReport(const Recordset& report, const std::string& caption) {
    frmCompareOfPercent window;
    window.setCaption(caption);
    window.Process(report);
    frame::CurrentPresenter().showModal(window);
    window.unload();
}

}  // namespace

bool CheckReceiptTolerance(ToleranceGrouping grouping, std::string_view purchaseId, std::string_view receiptId,
                           Recordset& rsGoods, Recordset& rsDetail, float percent, bool showDialog) {
    if (IsBlank(purchaseId)) return true;  // the receipt belongs to no purchase
    const GroupingForm& form = FormOf(grouping);
    return frame::MessageOnError(kFailureText, kFailureTitle, false, [&](Step& step) {
        step = 2;
        std::string tolerance = frame::NewScratchTableName(true);
        std::string purchase = frame::NewScratchTableName(true);
        std::string current = frame::NewScratchTableName(true);
        std::string earlier = frame::NewScratchTableName(true);
        std::string goodsList = frame::NewScratchTableName(true);
        step = 3;
        CreateToleranceTable(tolerance);
        step = 4;
        CreateQuantityTable(purchase);
        CreateQuantityTable(current);
        CreateQuantityTable(earlier);
        step = 5;
        InsertReceiptRows(current, rsGoods, rsDetail);
        step = 6;
        frame::SizeColumnsToRows(current);
        AddQuantityColumn(tolerance, current, "CurrPuReceiptQt");
        step = 7;
        frame::Run("SELECT DISTINCT Goods_No INTO " + goodsList + " FROM " + current);
        step = 8;
        GetPurchaseQt(purchase, goodsList, purchaseId);
        frame::SizeColumnsToRows(purchase);
        AddQuantityColumn(tolerance, purchase, "PurchaseQt");
        step = 9;
        GetWareReceiveQt(earlier, goodsList, purchaseId, receiptId);
        frame::SizeColumnsToRows(earlier);
        AddQuantityColumn(tolerance, earlier, "PuReceiptQt");
        step = 11;
        const std::string sql = ReportStatement(form, tolerance, AllowanceFraction(percent));
        step = 12;
        Recordset report = frame::Open(sql, CursorType::Static, LockType::ReadOnly);
        step = 13;
        const bool within = report.recordCount() == 0;
        if (!within && showDialog) {
            ShowReport(report, std::string(kCaption) + PercentText(percent) + "%" + std::string(form.captionMark));
        }
        step = 14;
        report.close();
        DropAll({&tolerance, &purchase, &current, &earlier, &goodsList});
        return within;
    });
}

}  // namespace vamrules::rules
