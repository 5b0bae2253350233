// SaveData called by name as `vamrules call` does: record sets from JSON files with each field's
// type code, size and base table, events recorded with their rows, and --on handlers whose changes
// are written. Runs on the engines a second connection can reach by URL.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "save_data_fixture.hpp"
#include "server/call.hpp"

namespace vamrules::testing {
namespace {

class SaveDataCallTest : public SaveDataTest {
protected:
    void SetUp() override {
        SaveDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!GetParam().persistent && !GetParam().server) GTEST_SKIP() << "the call opens its own connection by URL";
    }

    nlohmann::json call(server::CallRequest request, const nlohmann::json& rows, const std::string& name) {
        const std::string file = (folder / (name + ".json")).string();
        std::ofstream(file) << rows.dump();
        request.database = url;
        request.recordsetFiles.emplace_back(name, file);
        return nlohmann::json::parse(server::Call(request, nullptr).json);
    }
};

const nlohmann::json kGoods = {
    {"fields",
     {{{"name", "Purchase_ID"}, {"type", 200}, {"size", 10}, {"table", "PurchaseGoods"}},
      {{"name", "PurchaseGoodsID"}, {"type", 200}, {"size", 15}, {"table", "PurchaseGoods"}},
      {{"name", "Goods_No"}, {"type", 200}, {"size", 20}, {"table", "PurchaseGoods"}},
      {{"name", "Grade"}, {"type", 200}, {"size", 10}, {"table", "PurchaseGoods"}},
      {{"name", "Supply_No"}, {"type", 200}, {"size", 10}, {"table", "Purchase"}}}},
    {"rows", {{"P000000123", "P00000012300005", "G1", "A", "S1"}, {"P000000123", "P00000012300006", "G2", "B", "S1"}}}};

TEST_P(SaveDataCallTest, EventsAreRecordedAndHandlerChangesWritten) {
    server::CallRequest request;
    request.target = "SaveData.SaveGoodsData";
    request.textArguments = {{"sMainIDName", "Purchase_ID"}, {"sMainIDValue", "P000000999"}, {"sGoodsIDName", "PurchaseGoodsID"},
                             {"sDataTable", "PurchaseGoods"}};
    request.eventChanges = {{"BeforeSaveGoods", "Grade", "Z"}};
    const nlohmann::json report = call(request, kGoods, "rsGoods");
    EXPECT_EQ(report["result"], true) << report.dump();
    ASSERT_EQ(report["events"].size(), 2u) << report.dump();
    EXPECT_EQ(report["events"][1]["name"], "BeforeSaveGoods");
    EXPECT_EQ(report["events"][1]["row"]["Goods_No"], "G2");
    EXPECT_EQ(report["events"][1]["row"]["Grade"], "Z");
    EXPECT_EQ(report["recordsets"]["rsGoods"]["rows"][0][3], "Z");
    EXPECT_EQ(rows("SELECT PurchaseGoodsID, Grade FROM PurchaseGoods WHERE Purchase_ID = 'P000000999' ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"P00000099900005", "Z"}, {"P00000099900006", "Z"}}));
}

TEST_P(SaveDataCallTest, OptionalParametersTakeTheirDefaults) {
    db->execute("INSERT INTO BoxBill (AccBillNo, BoxNo) VALUES ('B1', 'OLD')");
    const nlohmann::json boxes = {{"fields",
                                   {{{"name", "AccBillNo"}, {"type", 200}, {"size", 10}, {"table", "BoxBill"}},
                                    {{"name", "BoxNo"}, {"type", 200}, {"size", 20}, {"table", "BoxBill"}}}},
                                  {"rows", nlohmann::json::array({nlohmann::json::array({"", "X1"})})}};
    server::CallRequest request;
    request.target = "SaveData.SaveBoxData";
    request.textArguments = {{"sMainIDValue", "B1"}};
    const nlohmann::json report = call(request, boxes, "rsBoxData");
    EXPECT_EQ(report["result"], true) << report.dump();
    EXPECT_EQ(report["events"][0]["name"], "BeforeSaveBoxBill");
    EXPECT_EQ(rows("SELECT AccBillNo, BoxNo FROM BoxBill"), (std::vector<std::vector<std::string>>{{"B1", "X1"}}));

    // The staging members too: the staging table lives on the call's connection, so only its name shows.
    server::CallRequest build;
    build.target = "SaveData.BuildGoodsDataTable";
    build.textArguments = {{"sMainIDName", "Purchase_ID"}, {"sMainIDValue", "P000000999"}, {"sGoodsIDName", "PurchaseGoodsID"},
                           {"sGoodsTable", "PurchaseGoods"}};
    const nlohmann::json staged = call(build, kGoods, "rsGoods");
    EXPECT_EQ(staged["result"].get<std::string>().rfind("##Z", 0), 0u) << staged.dump();
}

INSTANTIATE_TEST_SUITE_P(Engines, SaveDataCallTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
