// UpdateJoinInfoData.UpdateGoodsDetailInfo: a bill joined from other bills gets its goods rows
// filled again from the goods master and its detail rows' colour names from vGoodsColorLong. The
// master's fill never reports an error (each column that cannot be set is skipped); the colour
// look-up and the host's handlers report theirs unchanged.
#include <string>

#include "data/text_case.hpp"
#include "frame/record_routines.hpp"
#include "frame/sql_text.hpp"
#include "frame/statements.hpp"
#include "vamrules/update_join_info_data.hpp"

namespace vamrules {
namespace {

// Runs one step of a routine whose failures are ignored: the step is skipped, the next one runs.
template <class Step>
void Ignoring(Step&& step) {
    try {
        step();
    } catch (...) {  // the goods master fill is best effort by design
    }
}

void FillGoodsFields(Recordset& goods, const std::string& goodsNo) {
    Recordset master;
    Ignoring([&] {
        master = frame::Open("SELECT * " + std::string(" FROM Goods ") + " WHERE Goods_No=" + frame::Quoted(goodsNo),
                             CursorType::ForwardOnly, LockType::ReadOnly);
    });
    Ignoring([&] {
        if (!master.isOpen() || master.eof()) return;
        for (std::size_t i = 0; i < master.fieldCount(); ++i) {
            const Field column = master.field(i);
            Ignoring([&] {
                if (detail::equalsNoCase(column.name(), "unitprice")) goods.setValue("DpPrice", column.value());
                else if (frame::HasField(goods, column.name())) goods.setValue(column.name(), column.value());
            });
        }
    });
    frame::CloseRecordset(master);
}

void FillColorName(Recordset& goods, Recordset& detail, const std::string& colorId) {
    Recordset color = frame::Query("SELECT Color " + std::string(" FROM vGoodsColorLong ") + " WHERE Goods_No=" +
                                   frame::Quoted(goods.value("Goods_No").toText()) + " AND ColorID=" + frame::Quoted(colorId));
    if (!color.eof()) detail.setValue("Color", color.field(0).value());
}

}  // namespace

void UpdateJoinInfoData::UpdateGoodsDetailInfo(Recordset& rsGoods, Recordset& rsDetail, std::string_view sJoinGoodsID) {
    frame::MoveFirstIfAny(rsGoods);
    for (; !rsGoods.eof(); rsGoods.moveNext()) {
        FillGoodsFields(rsGoods, rsGoods.value("Goods_No").toText());
        events_.Raise(&UpdateJoinInfoDataEvents::AfterMoveRecordByGoods, rsGoods);
        rsDetail.setFilter(std::string(sJoinGoodsID) + " = " + frame::Quoted(rsGoods.value(sJoinGoodsID).toText()));
        for (; !rsDetail.eof(); rsDetail.moveNext()) {
            FillColorName(rsGoods, rsDetail, rsDetail.value("ColorID").toText());
            events_.Raise(&UpdateJoinInfoDataEvents::AfterMoveRecordByDetail, rsGoods, rsDetail);
        }
    }
}

}  // namespace vamrules
