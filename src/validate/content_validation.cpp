// ContentValidation: does the bill hold any content at all, that is one detail row with a colour,
// an inner length and a quantity other than 0 in some size? It reads clones of the host's record
// sets, so lines the host's filter hides count too and the host's rows stay where they were. With
// no content it tells the user so.
#include <string>
#include <string_view>

#include "frame/errors.hpp"
#include "frame/size_columns.hpp"
#include "validate/bill_rows.hpp"
#include "validate/lookups.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {
namespace {

bool DetailRowHasContent(const Recordset& detail) {
    for (std::size_t i = 0; i < detail.fieldCount(); ++i) {
        const Field field = detail.field(i);
        if (frame::IsSizeColumn(field.name()) && !validate::TrimmedText(detail.value("Long")).empty() &&
            !validate::TrimmedText(detail.value("ColorID")).empty() && validate::NonZeroQuantity(field.value()))
            return true;
    }
    return false;
}

bool AnyGoodsLineHasContent(Recordset& goods, Recordset& detail, std::string_view goodsIdColumn) {
    for (goods.moveFirst(); !goods.eof(); goods.moveNext()) {
        detail.setFilter(validate::FilterTerm(goodsIdColumn, goods.value(goodsIdColumn).toText()));
        for (; !detail.eof(); detail.moveNext())
            if (DetailRowHasContent(detail)) return true;
        detail.setFilter("");
    }
    return false;
}

}  // namespace

bool Validate::ContentValidation(Recordset& rsGoods, Recordset& rsDetail, std::string_view sGoodsID) {
    return frame::MessageOnError("程序错误,请重试!", "ContentValidation", false, [&](frame::Step& step) {
        step = 1;
        Recordset goods = rsGoods.clone(LockType::ReadOnly);
        Recordset detail = rsDetail.clone(LockType::ReadOnly);
        bool answer = false;
        step = 2;
        if (!validate::HasNoRows(goods)) {
            const bool onRow = !rsGoods.bof() && !rsGoods.eof();
            const Bookmark current = onRow ? rsGoods.bookmark() : Bookmark{};
            answer = AnyGoodsLineHasContent(goods, detail, sGoodsID);
            step = 3;
            if (onRow) rsGoods.setBookmark(current);
        }
        step = 4;
        if (!answer) validate::ShowNotice("请输入货号,数量及其它内容!", "检验");
        return answer;
    });
}

}  // namespace vamrules
