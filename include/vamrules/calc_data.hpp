// CalcData: loads a source bill's rows for a new bill, takes stock snapshots and has the database
// work out usable stock and order data. Zone goes into the stock codes written; Operator is kept for
// the host. Listeners advised here receive AfterMoveRecord.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/events.hpp"

namespace vamrules {

class CalcData {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Operator(std::string_view value) { operator_ = value; }
    const std::string& Operator() const { return operator_; }
    void Zone(std::string_view value) { zone_ = value; }
    const std::string& Zone() const { return zone_; }

    void Advise(std::shared_ptr<CalcDataEvents> listener) { events_.Advise(std::move(listener)); }
    void Unadvise(const std::shared_ptr<CalcDataEvents>& listener) { events_.Unadvise(listener); }

private:
    std::string operator_;
    std::string zone_;
    EventSource<CalcDataEvents> events_;
};

}  // namespace vamrules
