// The nine classes and their members as a late-bound host sees them, in the order of the type
// library. A business member becomes callable by name (and through `vamrules call`) with one line
// in its class's table: Method("Name", &Class::Name, {Required("sX"), Optional("sY", "")}).
#include <memory>

#include "server/binding.hpp"
#include "server/registry.hpp"
#include "vamrules/vamrules.hpp"

namespace vamrules::server {
namespace {

// Forwards every event of the three event interfaces to one sink.
class EventForwarder : public CalcDataEvents, public UpdateJoinInfoDataEvents, public SaveDataEvents {
public:
    explicit EventForwarder(EventSink sink) : sink_(std::move(sink)) {}

    void AfterMoveRecord(Recordset& rs) override { sink_("AfterMoveRecord", {&rs}); }
    void AfterMoveRecordByGoods(Recordset& rs) override { sink_("AfterMoveRecordByGoods", {&rs}); }
    void AfterMoveRecordByDetail(Recordset& goods, Recordset& detail) override {
        sink_("AfterMoveRecordByDetail", {&goods, &detail});
    }
    void BeforeSaveDataBySingle(Recordset& rs) override { sink_("BeforeSaveDataBySingle", {&rs}); }
    void BeforeSaveGoods(Recordset& rs) override { sink_("BeforeSaveGoods", {&rs}); }
    void BeforeSaveDetail(Recordset& rs) override { sink_("BeforeSaveDetail", {&rs}); }
    void BeforeSaveBoxBill(Recordset& rs) override { sink_("BeforeSaveBoxBill", {&rs}); }
    void BeforeSavePM(Recordset& rs) override { sink_("BeforeSavePM", {&rs}); }
    void BeforeSaveBillBoxDetail(Recordset& rs) override { sink_("BeforeSaveBillBoxDetail", {&rs}); }

private:
    EventSink sink_;
};

template <class C>
ClassInfo MakeClass(std::string name, std::vector<MemberInfo> members) {
    ClassInfo info{std::move(name), [] { return std::static_pointer_cast<void>(std::make_shared<C>()); },
                   std::move(members), nullptr};
    if constexpr (requires(C& object) { object.Advise(std::shared_ptr<EventForwarder>()); }) {
        info.adviseAll = [](void* object, EventSink sink) {
            static_cast<C*>(object)->Advise(std::make_shared<EventForwarder>(std::move(sink)));
        };
    }
    return info;
}

// Connect comes first in every class.
template <class C>
MemberInfo Connect() {
    return Put<C, std::shared_ptr<Connection>>("Connect", &C::Connect);
}

const ClassInfo kCompare = MakeClass<Compare>("Compare", {
    Connect<Compare>(),
    Get<Compare, CompareTypeEnum>("CompareType", &Compare::CompareType),
    Put<Compare, CompareTypeEnum>("CompareType", &Compare::CompareType),
});

const ClassInfo kValidate = MakeClass<Validate>("Validate", {
    Connect<Validate>(),
    Put<Validate, std::string_view>("Operator", &Validate::Operator),
});

const ClassInfo kSaveData = MakeClass<SaveData>("SaveData", {
    Connect<SaveData>(),
    Get<SaveData, std::int32_t>("MinProgress", &SaveData::MinProgress),
    Put<SaveData, std::int32_t>("MinProgress", &SaveData::MinProgress),
    Get<SaveData, std::int32_t>("MaxProgress", &SaveData::MaxProgress),
    Put<SaveData, std::int32_t>("MaxProgress", &SaveData::MaxProgress),
});

const ClassInfo kPost = MakeClass<Post>("Post", {
    Connect<Post>(),
    Put<Post, std::string_view>("Zone", &Post::Zone),
    Put<Post, std::string_view>("Operator", &Post::Operator),
});

const ClassInfo kCalcData = MakeClass<CalcData>("CalcData", {
    Connect<CalcData>(),
    Put<CalcData, std::string_view>("Operator", &CalcData::Operator),
    Put<CalcData, std::string_view>("Zone", &CalcData::Zone),
});

const ClassInfo kGetData = MakeClass<GetData>("GetData", {
    Connect<GetData>(),
});

const ClassInfo kRules = MakeClass<Rules>("Rules", {
    Connect<Rules>(),
    Put<Rules, std::string_view>("Operator", &Rules::Operator),
});

const ClassInfo kBusiness = MakeClass<Business>("Business", {
    Connect<Business>(),
});

const ClassInfo kUpdateJoinInfoData = MakeClass<UpdateJoinInfoData>("UpdateJoinInfoData", {
    Connect<UpdateJoinInfoData>(),
});

}  // namespace

const std::vector<const ClassInfo*>& Classes() {
    static const std::vector<const ClassInfo*> classes{&kCompare, &kValidate, &kSaveData, &kPost, &kCalcData,
                                                       &kGetData, &kRules, &kBusiness, &kUpdateJoinInfoData};
    return classes;
}

}  // namespace vamrules::server
