// SaveData: writes a bill's goods, detail, box and PM rows from the host's record sets, directly
// or through staging tables. MinProgress and MaxProgress (1 and 100 at first) are kept for the host.
// Listeners advised here receive the Before... events of the saving members.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/events.hpp"

namespace vamrules {

class SaveData {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    std::int32_t MinProgress() const { return minProgress_; }
    void MinProgress(std::int32_t value) { minProgress_ = value; }
    std::int32_t MaxProgress() const { return maxProgress_; }
    void MaxProgress(std::int32_t value) { maxProgress_ = value; }

    void Advise(std::shared_ptr<SaveDataEvents> listener) { events_.Advise(std::move(listener)); }
    void Unadvise(const std::shared_ptr<SaveDataEvents>& listener) { events_.Unadvise(listener); }

private:
    std::int32_t minProgress_ = 1;
    std::int32_t maxProgress_ = 100;
    EventSource<SaveDataEvents> events_;
};

}  // namespace vamrules
