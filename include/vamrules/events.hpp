// The event interfaces of `CalcData`, `UpdateJoinInfoData` and `SaveData`. A host derives a
// listener, overrides the events it wants and registers it with the object's Advise. Events are
// raised synchronously inside a member, once per listener in the order they were advised; a handler
// runs to its end before the member goes on and may change the rows it receives. An exception a
// handler throws reaches the member as any other failure would.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "vamrules/recordset.hpp"

namespace vamrules {

class CalcDataEvents {
public:
    virtual ~CalcDataEvents() = default;
    virtual void AfterMoveRecord(Recordset& /*rsSourceGoods*/) {}
};

class UpdateJoinInfoDataEvents {
public:
    virtual ~UpdateJoinInfoDataEvents() = default;
    virtual void AfterMoveRecordByGoods(Recordset& /*rsGoods*/) {}
    virtual void AfterMoveRecordByDetail(Recordset& /*rsGoods*/, Recordset& /*rsDetail*/) {}
};

class SaveDataEvents {
public:
    virtual ~SaveDataEvents() = default;
    virtual void BeforeSaveDataBySingle(Recordset& /*rs*/) {}
    virtual void BeforeSaveGoods(Recordset& /*rs*/) {}
    virtual void BeforeSaveDetail(Recordset& /*rs*/) {}
    virtual void BeforeSaveBoxBill(Recordset& /*rs*/) {}
    virtual void BeforeSavePM(Recordset& /*rs*/) {}
    virtual void BeforeSaveBillBoxDetail(Recordset& /*rs*/) {}
};

// The listeners of one object. A class that raises events keeps one of these; its members call
// Raise(&Listener::Event, rows...).
template <class Listener>
class EventSource {
public:
    void Advise(std::shared_ptr<Listener> listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void Unadvise(const std::shared_ptr<Listener>& listener) {
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    }

    bool Advised() const { return !listeners_.empty(); }  // some listener is registered

    // A copy of the list is walked, so a handler may advise or unadvise while it runs.
    template <class... Params, class... Args>
    void Raise(void (Listener::*event)(Params...), Args&&... args) const {
        const auto listeners = listeners_;
        for (const auto& listener : listeners) ((*listener).*event)(args...);
    }

private:
    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace vamrules
