// A malformed script is refused before any step runs, and the message names the step's position.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "server/script.hpp"

namespace vamrules::server {
namespace {

struct Malformed {
    const char* steps;      // the "steps" array of the script
    const char* expected;   // a part of the error text
};

TEST(ScriptReading, RefusesMalformedStepsNamingTheirPosition) {
    const Malformed cases[] = {
        {R"([{"kind": "sql", "text": "SELECT 1"}, {"kind": "exec"}])", "Step 2 (exec): unknown kind \"exec\""},
        {R"([{"kind": "call", "member": "Compare.NoSuchMember"}])", "Step 1 (call Compare.NoSuchMember): Unknown member"},
        {R"([{"kind": "call", "member": "Shop.CompareType"}])", "Step 1 (call Shop.CompareType): unknown class Shop"},
        {R"([{"kind": "sql", "text": "SELECT 1"}, {"kind": "call", "member": "CalcData.LoadBill",
            "arguments": {"sDataTable": {"ref": "order"}, "sJoinID": "Goods_No", "sGoodsID": "ID", "sGoodsOutFld": "",
                          "rsGoods": {"ref": "order"}, "rsDetail": {"ref": "order"}}},
           {"kind": "call", "member": "CalcData.GetOrderData", "name": "order",
            "arguments": {"sOrderID": "DH1", "aGoodsID": []}}])",
         "Step 2 (call CalcData.LoadBill): argument rsDetail refers to \"order\", which no earlier step produces"},
        {R"([{"kind": "save", "recordset": "goods", "file": "g.json"}])", "Step 1 (save): no earlier step produces the record set"},
        {R"([{"kind": "call", "member": "CalcData.GetOrderData", "arguments": {"sOrderID": "DH1"}}])",
         "needs the argument aGoodsID"},
        {R"([{"kind": "call", "member": "CalcData.GetOrderData", "arguments": {"sOrderID": "DH1", "aGoodsID": [], "sWhere": ""}}])",
         "GetOrderData has no parameter sWhere"},
        {R"([{"kind": "call", "member": "Compare.CompareType", "settings": {"Zone": "A"}}])", "Step 1 (call Compare.CompareType): Unknown member"},
        {R"([{"kind": "sql", "text": "SELECT 1", "member": "Post.PostBill"}])", "a sql step has no \"member\""},
        {R"([{"kind": "commit"}])", "Step 1 (commit): no transaction is open"},
        {R"([{"kind": "begin"}, {"kind": "begin"}])", "Step 2 (begin): a transaction is already open (begun at step 1)"},
        {R"([{"kind": "sql", "text": "SELECT 1"}, {"kind": "begin"}])", "Step 2 (begin): the transaction is never committed"},
        {R"([{"kind": "call", "member": "CalcData.GetOrderData", "arguments": {"sOrderID": "DH1", "aGoodsID": []},
            "events": [{"event": "AfterMoveRecord", "set": "ID"}]}])", "either to a \"value\" or \"from\" another field"},
        {R"([{"kind": "call", "member": "Compare.CompareType", "events": [{"event": "X", "set": "ID", "value": 1}]}])",
         "Compare raises no events"},
        {R"([{"kind": "call", "member": "CalcData.GetOrderData", "arguments": {"sOrderID": "DH1", "aGoodsID": []},
            "events": [{"event": "AfterMoveRecords", "set": "ID", "value": 1}]}])",
         "no event AfterMoveRecords (events: AfterMoveRecord)"},
        {R"([{"kind": "sql", "text": "SELECT 1", "continue": "yes"}])", "\"continue\" must be true or false"},
    };
    for (const Malformed& c : cases) {
        const nlohmann::json script{{"steps", nlohmann::json::parse(c.steps)}};
        try {
            ReadScript(script, ".");
            ADD_FAILURE() << "accepted: " << c.steps;
        } catch (const CallError& error) {
            EXPECT_NE(error.description().find(c.expected), std::string::npos) << error.description();
        }
    }
}

TEST(ScriptReading, ValuesProducedByEarlierStepsCanBeReferredTo) {
    const nlohmann::json script = nlohmann::json::parse(R"({
        "recordsets": {"goods": {"fields": [{"name": "ID", "type": 200, "size": 10}], "rows": []}},
        "steps": [
            {"kind": "call", "member": "CalcData.GetOrderData", "name": "order", "arguments": {"sOrderID": "DH1", "aGoodsID": []}},
            {"kind": "call", "member": "CalcData.LoadBill", "events": [{"event": "AfterMoveRecord", "recordset": "goods", "set": "ID", "value": "X"}],
             "arguments": {"sDataTable": {"ref": "ORDER"}, "sJoinID": "Goods_No", "sGoodsID": "ID", "sGoodsOutFld": {"ref": "order.aGoodsID"},
                           "rsGoods": {"ref": "goods"}, "rsDetail": {"ref": "goods"}}},
            {"kind": "sql", "text": "SELECT 1 AS One", "name": "one"},
            {"kind": "save", "recordset": "one", "file": "one.json"}]})");
    const Script read = ReadScript(script, "/tmp/scripts");
    ASSERT_EQ(read.steps.size(), 4u);
    EXPECT_EQ(read.steps[1].events.size(), 1u);
    EXPECT_EQ(read.steps[3].file, std::filesystem::path("/tmp/scripts/one.json"));  // beside the script
}

}  // namespace
}  // namespace vamrules::server
