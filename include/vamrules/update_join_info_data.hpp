// UpdateJoinInfoData: brings the goods rows of a joined bill up to date. Listeners advised here
// receive AfterMoveRecordByGoods and AfterMoveRecordByDetail.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/events.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules {

class UpdateJoinInfoData {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Advise(std::shared_ptr<UpdateJoinInfoDataEvents> listener) { events_.Advise(std::move(listener)); }
    void Unadvise(const std::shared_ptr<UpdateJoinInfoDataEvents>& listener) { events_.Unadvise(listener); }

    // Fills every goods row again from the goods master (its UnitPrice into DpPrice), every detail
    // row under it (joined by the column sJoinGoodsID) with its colour name, raising
    // AfterMoveRecordByGoods after each goods row and AfterMoveRecordByDetail after each detail row.
    // Failures reach the host as they arose; goods numbers the master lacks keep their values.
    void UpdateGoodsDetailInfo(Recordset& rsGoods, Recordset& rsDetail, std::string_view sJoinGoodsID);

private:
    EventSource<UpdateJoinInfoDataEvents> events_;
};

}  // namespace vamrules
