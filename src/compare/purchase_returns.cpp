// See purchase_returns.hpp. The returns are totalled in a scratch table of their own, their
// quantities checked as the target total's are, added to the target total and dropped at once.
#include "compare/purchase_returns.hpp"

#include "compare/size_lists.hpp"
#include "frame/errors.hpp"
#include "frame/scratch_tables.hpp"
#include "frame/size_columns.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"

namespace vamrules::compare {

void GetWareReturnData(std::string_view purchaseId, const std::string& targetTotal) {
    frame::Reraise("GetWareReturnData", [&](frame::Step& step) {
        step = 1;
        std::string returns = frame::NewScratchTableName(true);
        step = 2;
        const std::int16_t sizeCount = frame::GetSizeCount(1);
        frame::Run("SELECT B.Goods_No, CAST('' AS VarChar(10)) AS Grade, C.ColorID, C.Long" + NegatedSumList(sizeCount) +
                   " INTO " + returns +
                   " FROM PuReturn A INNER JOIN PuReturnGoods B ON A.PuReturnID = B.PuReturnID"
                   " INNER JOIN PuReturnDetail C ON B.PuReturnGoodsID = C.PuReturnGoodsID"
                   " WHERE A.Posted = 1 AND A.Purchase_ID = " + frame::Quoted(purchaseId) +
                   " GROUP BY B.Goods_No, C.ColorID, C.Long");
        step = 3;
        frame::CheckSizeQuantities(returns, sizeCount);
        step = 4;
        const std::string sizes = frame::SizeColumnList({.count = sizeCount});
        frame::Run("INSERT INTO " + targetTotal + " (Goods_No, Grade, ColorID, Long" + sizes + ") SELECT Goods_No, Grade, ColorID, Long" + sizes + " FROM " + returns);
        step = 5;
        frame::DropTable(returns);
    });
}

}  // namespace vamrules::compare
