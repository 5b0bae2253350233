// The class registry and late-bound calls: ProgIDs, members by name, parameter conversion (COM
// Booleans, enumerator names, ranges), optional parameters and their defaults, by-reference
// write-back and the errors of a call that cannot be made.
#include <gtest/gtest.h>

#include <memory>

#include "server/binding.hpp"
#include "server/registry.hpp"
#include "vamrules/compare.hpp"
#include "vamrules/save_data.hpp"

namespace vamrules::server {
namespace {

// A class shaped like the business classes, to exercise every kind of parameter.
struct Sample {
    std::string lastCall;
    bool Check(std::string_view sCode, const std::string& sWhere, bool lRight, std::int16_t nSpID, float nPercent) {
        lastCall = std::string(sCode) + "|" + sWhere + "|" + (lRight ? "T" : "F") + "|" + std::to_string(nSpID) + "|" +
                   std::to_string(nPercent);
        return !sCode.empty();
    }
    std::string Load(Recordset& rsGoods, stockType nStockType) {
        return std::to_string(rsGoods.recordCount()) + "/" + std::to_string(static_cast<int>(nStockType));
    }
    void Flag(bool& blnIsUnPostBill, VariantArray& aGoodsID) {
        blnIsUnPostBill = !blnIsUnPostBill;
        aGoodsID.push_back(Variant("G1"));
    }
};

const ClassInfo kSample{"Sample",
                        [] { return std::static_pointer_cast<void>(std::make_shared<Sample>()); },
                        {
                            Method("Check", &Sample::Check,
                                   {Required("sCode"), Optional("sWhere", ""), Optional("lRight", true),
                                    Optional("nSpID"), Optional("nPercent")}),
                            Method("Load", &Sample::Load, {Required("rsGoods"), Optional("nStockType", 1)}),
                            Method("Flag", &Sample::Flag, {Optional("blnIsUnPostBill", false), Required("aGoodsID")}),
                        },
                        nullptr};

class LateBinding : public ::testing::Test {
protected:
    std::shared_ptr<Sample> sample = std::make_shared<Sample>();
    Object object{kSample, sample};
};

TEST(Registry, CreatesTheNineClassesByProgId) {
    for (const char* name : {"Compare", "Validate", "SaveData", "Post", "CalcData", "GetData", "Rules", "Business",
                             "UpdateJoinInfoData"}) {
        EXPECT_EQ(CreateObject(std::string("VamRules63.") + name).classInfo().name, name);
    }
    EXPECT_EQ(CreateObject("vamrules63.compare").classInfo().name, "Compare");
    EXPECT_EQ(FindClass("Other.Compare"), nullptr);
    try {
        CreateObject("VamRules63.Comparer");
        FAIL();
    } catch (const CallError& error) {
        EXPECT_NE(error.description().find("Unknown class VamRules63.Comparer"), std::string::npos);
        EXPECT_NE(error.description().find("UpdateJoinInfoData"), std::string::npos) << "lists the classes";
    }
}

TEST(Registry, PropertiesRoundTripByNumberOrEnumeratorName) {
    Object compare = CreateObject("VamRules63.Compare");
    Arguments none;
    EXPECT_EQ(compare.invoke("CompareType", none), Variant(std::int32_t{1}));
    compare.put("CompareType", Variant("Less"));
    EXPECT_EQ(compare.invoke("comparetype", none), Variant(std::int32_t{2}));
    compare.put("CompareType", Variant("3"));
    EXPECT_EQ(compare.invoke("CompareType", none), Variant(std::int32_t{3}));

    Object saveData = CreateObject("VamRules63.SaveData");
    saveData.put("MaxProgress", Variant("250"));
    EXPECT_EQ(saveData.invoke("MaxProgress", none), Variant(std::int32_t{250}));
    EXPECT_THROW(saveData.put("MinProgress", Variant("many")), CallError);
}

TEST(Registry, WriteOnlyAndUnknownMembersAreRefusedClearly) {
    Object validate = CreateObject("VamRules63.Validate");
    Arguments none;
    const auto messageOf = [&](auto&& action) -> std::string {
        try {
            action();
        } catch (const CallError& error) {
            return error.description();
        }
        return "no error";
    };
    EXPECT_NE(messageOf([&] { validate.invoke("Operator", none); }).find("can only be set"), std::string::npos);
    EXPECT_NE(messageOf([&] { validate.invoke("CheckNothing", none); }).find("Unknown member Validate.CheckNothing"),
              std::string::npos);
    EXPECT_NE(messageOf([&] { CreateObject("Compare").put("Zone", Variant("1")); }).find("Unknown member"),
              std::string::npos);
}

TEST_F(LateBinding, OmittedOptionalParametersTakeTheirDefaults) {
    Arguments arguments;
    arguments.set("SCODE", Variant("A01"));
    EXPECT_EQ(object.invoke("Check", arguments), Variant(true));
    EXPECT_EQ(sample->lastCall, "A01||T|0|0.000000");
}

TEST_F(LateBinding, ComBooleansAndNumbersAreConvertedAtTheBoundary) {
    struct Case {
        Variant lRight;
        const char* expected;
    };
    const Case cases[] = {{Variant(std::int16_t{-1}), "T"}, {Variant(std::int16_t{0}), "F"}, {Variant(false), "F"},
                          {Variant("True"), "T"}, {Variant("0"), "F"}};
    for (const Case& c : cases) {
        Arguments arguments;
        arguments.set("sCode", Variant(std::int32_t{7}));
        arguments.set("lRight", c.lRight);
        arguments.set("nSpID", Variant("12"));
        arguments.set("nPercent", Variant(2.5));
        object.invoke("Check", arguments);
        EXPECT_EQ(sample->lastCall, std::string("7||") + c.expected + "|12|2.500000");
    }
}

TEST_F(LateBinding, ValuesThatDoNotFitTheParameterMakeTheCallFail) {
    const std::pair<const char*, Value> cases[] = {
        {"nSpID", Variant(std::int32_t{40000})},  // beyond a 16-bit integer
        {"nSpID", Variant("x")},
        {"lRight", Variant::null()},
        {"sWhere", Variant::null()},
        {"sWhere", VariantArray{}},
        {"sOther", Variant("")},  // no such parameter
    };
    for (const auto& [name, value] : cases) {
        Arguments arguments;
        arguments.set("sCode", Variant("A"));
        arguments.set(name, value);
        EXPECT_THROW(object.invoke("Check", arguments), CallError) << name;
    }
    Arguments missing;
    EXPECT_THROW(object.invoke("Check", missing), CallError) << "sCode is required";
    EXPECT_TRUE(sample->lastCall.empty()) << "the member was never entered";
}

TEST_F(LateBinding, RecordSetsAndEnumerationsReachTheMember) {
    Recordset goods;
    goods.appendField("Goods_No", DataType::VarChar, 20);
    goods.open();
    goods.addNew();
    goods.setValue("Goods_No", Variant("A"));
    goods.update();
    Arguments arguments;
    arguments.set("rsGoods", goods);
    EXPECT_EQ(object.invoke("Load", arguments), Variant("1/1"));
    arguments.set("nStockType", Variant("CurrStock"));
    EXPECT_EQ(object.invoke("Load", arguments), Variant("1/2"));
    arguments.set("rsGoods", Variant("not a record set"));
    EXPECT_THROW(object.invoke("Load", arguments), CallError);
}

TEST_F(LateBinding, ByReferenceValuesAreWrittenBack) {
    Arguments arguments;
    arguments.set("blnIsUnPostBill", Variant(std::int16_t{0}));
    arguments.set("aGoodsID", VariantArray{Variant("G0")});
    object.invoke("Flag", arguments);
    EXPECT_EQ(std::get<Variant>(*arguments.find("blnIsUnPostBill")), Variant(true));
    EXPECT_EQ(std::get<VariantArray>(*arguments.find("aGoodsID")).size(), 2u);
    EXPECT_TRUE(kSample.members[2].params[0].byReference);
}

TEST(Events, ListenersRunInOrderAndMayChangeTheRow) {
    struct Doubler : SaveDataEvents {
        void BeforeSaveGoods(Recordset& rs) override { rs.setValue("Quantity", Variant(rs.value("Quantity").toInt64() * 2)); }
    };
    struct Recorder : SaveDataEvents {
        std::vector<std::int64_t> seen;
        void BeforeSaveGoods(Recordset& rs) override { seen.push_back(rs.value("Quantity").toInt64()); }
    };
    Recordset rows;
    rows.appendField("Quantity", DataType::Integer, 4);
    rows.open();
    rows.addNew();
    rows.setValue("Quantity", Variant(std::int32_t{3}));
    rows.update();

    EventSource<SaveDataEvents> events;
    const auto doubler = std::make_shared<Doubler>();
    const auto recorder = std::make_shared<Recorder>();
    events.Advise(doubler);
    events.Advise(recorder);
    events.Raise(&SaveDataEvents::BeforeSaveGoods, rows);
    events.Unadvise(doubler);
    events.Raise(&SaveDataEvents::BeforeSaveGoods, rows);
    EXPECT_EQ(recorder->seen, (std::vector<std::int64_t>{6, 6}));
    EXPECT_EQ(rows.value("Quantity").toInt64(), 6);

    EXPECT_TRUE(CreateObject("VamRules63.SaveData").classInfo().adviseAll);
    EXPECT_TRUE(CreateObject("VamRules63.UpdateJoinInfoData").classInfo().adviseAll);
    EXPECT_FALSE(CreateObject("VamRules63.Compare").classInfo().adviseAll);
}

}  // namespace
}  // namespace vamrules::server
