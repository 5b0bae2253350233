// Post.PostBill: gathers the quantities of the bills to post into a posting table (one row per
// place and goods key, sizes summed with the posting sign), writes them as stock records and marks
// the bills posted. Only unposted bills are taken, both for the stock rows and for the head update,
// so a bill posted before contributes nothing. The call is all or nothing (call_transaction.hpp):
// stock rows never stand without their bill marked posted, nor a bill marked without its rows.
#include <string>

#include "frame/call_transaction.hpp"
#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "frame/string_builder.hpp"
#include "posting/posting_modules.hpp"
#include "posting/trimmed.hpp"
#include "posting/write_stock.hpp"
#include "vamrules/post.hpp"

namespace vamrules {
namespace {

// The bills one call posts: the module pass's tables, one bill or all unposted ones under `where`.
struct PostingSelection {
    const posting::PostingPass& pass;
    std::string billId;  // trimmed; empty for every unposted bill
    std::string_view where;
    int sign;
};

// Fills the posting table and returns the head update that marks the same bills posted. A failure
// is raised again with the source "GetPostData[step]" (its former source is replaced).
std::string GetPostData(const PostingSelection& bills, const std::string& postingTable, const std::string& serverDate,
                        const std::string& postUser) {
    frame::Step step;
    try {
        const posting::PostingPass& pass = bills.pass;
        const std::string head = std::string(pass.head), billId = std::string(pass.billId);
        const std::string place = std::string(pass.place), goodsRowId = std::string(pass.goodsRowId);
        const std::string oneBill = bills.billId.empty() ? std::string() : " AND A." + billId + "=" + frame::Quoted(bills.billId);

        step = 1;
        std::string headUpdate = "UPDATE [" + head + "]" + "     SET Posted=1,PostedDate=" + frame::Quoted(serverDate) +
                                 ",PostUser=" + frame::Quoted(postUser) + " WHERE (Posted = 0 OR Posted IS NULL) " +
                                 std::string(bills.where);
        if (!bills.billId.empty()) headUpdate += " AND " + billId + "=" + frame::Quoted(bills.billId);

        step = 2;
        const std::string sizes = frame::SizeColumnList(
            {.useSum = true, .factor = static_cast<std::int16_t>(bills.sign), .withAlias = true});
        step = 3;
        frame::StringBuilder sql;
        sql.AppendLine("SELECT " + place + " AS ItemID,Goods_No,Grade,ColorID,Long" + sizes + " INTO " + postingTable);
        sql.AppendLine(" FROM [" + head + "] A INNER JOIN [" + std::string(pass.goods) + "] B " + "         ON A." + billId +
                       "=B." + billId);
        sql.AppendLine("     INNER JOIN [" + std::string(pass.detail) + "] C ON B." + goodsRowId + "=C." + goodsRowId);
        sql.AppendLine(" WHERE (Posted = 0 OR Posted IS NULL) " + std::string(bills.where) + oneBill);
        sql.AppendLine(" GROUP BY " + place + ",Goods_No,Grade,ColorID,Long");
        sql.AppendLine(" ORDER BY " + place + ",Goods_No,Grade,ColorID,Long");
        frame::RunAndClear(sql);
        return headUpdate;
    } catch (...) {
        const Error error = frame::CurrentExceptionAsError();
        throw Error(error.number(), error.description(), "GetPostData[" + std::to_string(step.number()) + "]");
    }
}

}  // namespace

bool Post::PostBill(zelPostEnum postModule, std::string_view sBillID, std::string_view sWhere, bool blnIsUnPostBill) {
    return frame::Reraise("PostBill", frame::AllOrNothing([&](frame::Step& step) {
        step = 1;
        const std::vector<posting::PostingPass> passes = posting::PostingPasses(postModule);
        if (passes.empty()) return false;  // before a scratch name is drawn: nothing is left behind
        step = 2;
        std::string postingTable = frame::NewScratchTableName();
        step = 3;
        const std::string serverDate = frame::GetServerDate(nullptr);
        const std::string billId = posting::Trimmed(sBillID);
        const int sign = blnIsUnPostBill ? -1 : 1;

        std::string headUpdate;
        for (const posting::PostingPass& pass : passes) {
            step = 4;
            // WriteStockEx drops the pass's table and frees its name for other draws: each later
            // pass draws a name of its own, so that no scratch table drawn while it lives takes it.
            if (&pass != &passes.front()) postingTable = frame::NewScratchTableName();
            headUpdate = GetPostData({pass, billId, sWhere, sign * pass.sign}, postingTable, serverDate, operator_);
            step = 5;
            posting::WriteStockEx(zone_, pass.stockKind, postingTable);
        }
        step = 6;
        if (!headUpdate.empty()) frame::Run(headUpdate);
        return true;
    }));
}

}  // namespace vamrules
