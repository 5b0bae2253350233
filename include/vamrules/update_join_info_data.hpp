// UpdateJoinInfoData: brings the goods rows of a joined bill up to date. Listeners advised here
// receive AfterMoveRecordByGoods and AfterMoveRecordByDetail.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/events.hpp"

namespace vamrules {

class UpdateJoinInfoData {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Advise(std::shared_ptr<UpdateJoinInfoDataEvents> listener) { events_.Advise(std::move(listener)); }
    void Unadvise(const std::shared_ptr<UpdateJoinInfoDataEvents>& listener) { events_.Unadvise(listener); }

private:
    EventSource<UpdateJoinInfoDataEvents> events_;
};

}  // namespace vamrules
