// Validate through the command-line host, as administrators and black-box tests use it: every
// member is callable, code and date checks answer on the sample database, the password check
// takes its settings from VAMRULES_PASSWORD_*, and host record sets round-trip through JSON files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct CliRun {
    int exitCode;
    std::string out;
};

CliRun vamrules(const std::string& arguments) {
    const std::string command = std::string(VAMRULES_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out};
}

fs::path sourceRoot() {
    const char* dir = std::getenv("VAMRULES_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

class ValidateCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("vamrules-validate-cli-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        db = "sqlite:" + (folder / "demo.db").string();
        const CliRun init = vamrules("db init --db " + db + " --sample");
        ASSERT_EQ(init.exitCode, 0) << init.out;
        std::ifstream in(sourceRoot() / "db/sample/password_settings.json");
        const json settings = json::parse(in);
        ::setenv("VAMRULES_PASSWORD_ALPHABET", settings["alphabet"].get<std::string>().c_str(), 1);
        ::setenv("VAMRULES_PASSWORD_KEY", settings["key"].get<std::string>().c_str(), 1);
    }
    static void TearDownTestSuite() {
        ::unsetenv("VAMRULES_PASSWORD_ALPHABET");
        ::unsetenv("VAMRULES_PASSWORD_KEY");
        fs::remove_all(folder);
    }

    static json call(const std::string& memberAndOptions, int expectedExit = 0) {
        const CliRun run = vamrules("call --db " + db + " Validate." + memberAndOptions);
        EXPECT_EQ(run.exitCode, expectedExit) << memberAndOptions << "\n" << run.out;
        try {
            return json::parse(run.out);
        } catch (const json::exception&) {
            ADD_FAILURE() << "not JSON: " << run.out;
            return json{};
        }
    }

    static void write(const fs::path& file, const json& content) { std::ofstream(file) << content.dump(); }
    static json read(const fs::path& file) { return json::parse(std::ifstream(file)); }

    static inline fs::path folder;
    static inline std::string db;
};

TEST_F(ValidateCli, EveryMemberIsCallable) {
    const char* members[] = {
        "CheckWarehouse", "CheckCompany", "CheckCustomer", "CheckSupply", "CheckBrand", "CheckReserve1",
        "CheckCategory", "CheckLocation", "CheckAddress", "CheckAddressBySupply", "CheckBillID", "CheckGoods",
        "CheckColorLong", "ContentValidation", "DeleteEmptyRow", "IsValidForBillDate",
        "IsValidForBillDateByCustomerAccount", "IsValidForBillDateBySupplyAccount", "CheckUserNo",
        "CheckGoodsColorID", "CheckGoodsLong", "CheckGoodsSize", "CheckGoodsOfPurchase", "CheckGoodsOfPuRenotice",
        "CheckGoodsOfRenotice", "CheckGoodsOfArrival", "CheckGoodsOfOrder", "ExistsGoodsOfBill",
    };
    for (const char* member : members) {
        // Without its required arguments the call cannot be made, but the member is known.
        const CliRun run = vamrules("call --db " + db + " Validate." + member);
        EXPECT_EQ(run.out.find("Unknown member"), std::string::npos) << member << ": " << run.out;
    }
}

TEST_F(ValidateCli, ChecksAnswerOnTheSampleDatabase) {
    struct Case {
        const char* call;
        bool expected;
    };
    const Case cases[] = {
        {"CheckWarehouse --set Operator=002 --arg sWarehouse_No=W02", false},
        {"CheckWarehouse --set Operator=002 --arg sWarehouse_No=W02 --arg-json lRight=false", true},
        {"CheckWarehouse --set Operator=002 --arg sWarehouse_No=W01 --arg \"sWhere= AND 1=0\"", false},
        {"CheckSupply --set Operator=001 --arg sSupply_No=G09", false},
        {"CheckGoods --set Operator=002 --arg sGoods_No=QL24K001", false},
        {"CheckBillID --arg sBillTable=purchase --arg sBillID=Purchase_ID --arg sBillIDValue=CG00000002", true},
        {"CheckGoodsColorID --arg sGoods_No=YS24T001 --arg \"sColorID= 02 \"", true},
        {"IsValidForBillDate --arg-json nHisStockType=1 --arg sIDValue=W01 --arg sBillDate=2023-12-31", false},
        {"IsValidForBillDate --arg nHisStockType=Warehouse --arg sIDValue=W01 --arg sBillDate=2024-01-01", true},
        {"IsValidForBillDateBySupplyAccount --arg sSupply_No=G01 --arg sBillDate=2024-02-01", true},
        {"CheckGoodsOfOrder --arg sOrderID=DH00000001 --arg sGoods_No=YS24J001", true},
        {"ExistsGoodsOfBill --arg sGoods_No=YS24P001", false},
        {"CheckUserNo --arg sUserNo=001 --arg sPassword=Admin2@24", true},
        {"CheckUserNo --arg sUserNo=001 --arg sPassword=admin2@24", false},
    };
    for (const Case& c : cases) {
        const json output = call(c.call);
        EXPECT_EQ(output["result"], c.expected) << c.call;
        EXPECT_TRUE(output["error"].is_null()) << c.call << ": " << output["error"];
    }
}

TEST_F(ValidateCli, PasswordCheckWithoutSettingsIsAClearErrorThatShowsNoPassword) {
    const std::string command = "env -u VAMRULES_PASSWORD_ALPHABET -u VAMRULES_PASSWORD_KEY " + std::string(VAMRULES_CLI) +
                                " call --db " + db + " Validate.CheckUserNo --arg sUserNo=001 --arg sPassword=Admin2@24 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1) << out;
    const json output = json::parse(out);
    EXPECT_NE(output["error"]["description"].get<std::string>().find("VAMRULES_PASSWORD_ALPHABET"), std::string::npos);
    EXPECT_EQ(out.find("Admin2@24"), std::string::npos) << out;
}

json goodsFile(const json& rows) {
    return {{"fields", {{{"name", "PuReceiptGoodsID"}, {"type", 200}, {"size", 15}},
                        {{"name", "Goods_No"}, {"type", 200}, {"size", 20}},
                        {{"name", "Quantity"}, {"type", 3}, {"size", 4}}}},
            {"rows", rows}, {"filter", ""}, {"position", 0}};
}

json detailFile(const json& rows) {
    return {{"fields", {{{"name", "PuReceiptGoodsID"}, {"type", 200}, {"size", 15}},
                        {{"name", "ColorID"}, {"type", 200}, {"size", 10}},
                        {{"name", "Long"}, {"type", 200}, {"size", 10}},
                        {{"name", "S1"}, {"type", 3}, {"size", 4}},
                        {{"name", "S2"}, {"type", 3}, {"size", 4}}}},
            {"rows", rows}, {"filter", ""}, {"position", 0}};
}

TEST_F(ValidateCli, RecordSetsRoundTripThroughTheirFiles) {
    const fs::path goods = folder / "rsGoods.json";
    const fs::path detail = folder / "rsDetail.json";
    write(goods, goodsFile({{"R1", "YS24T001", 0}, {"R2", "", 0}, {"R3", "YS24T002", 9}}));
    write(detail, detailFile({{"R1", "01", "0", 2, 3}, {"R2", "01", "0", 1, 1}, {"R3", "02", "0", 0, nullptr}}));
    const std::string files = " --rs rsGoods=" + goods.string() + " --rs rsDetail=" + detail.string();

    const json deleted = call("DeleteEmptyRow --arg sGoodsID=PuReceiptGoodsID" + files);
    EXPECT_EQ(deleted["result"], true);
    EXPECT_EQ(read(goods)["rows"], json({{"R1", "YS24T001", 5}}));
    EXPECT_EQ(read(detail)["rows"], json({{"R1", "01", "0", 2, 3}}));
    EXPECT_EQ(read(detail)["filter"], "[PuReceiptGoodsID]='R3'");
    EXPECT_EQ(deleted["recordsets"]["rsGoods"]["rows"], read(goods)["rows"]);

    write(detail, detailFile({{"R1", "01", "0", 0, 0}}));
    const json empty = call("ContentValidation --arg sGoodsID=PuReceiptGoodsID" + files);
    EXPECT_EQ(empty["result"], false);
    ASSERT_EQ(empty["messages"].size(), 1u);
    EXPECT_EQ(empty["messages"][0]["title"], "检验");
    EXPECT_EQ(empty["messages"][0]["text"], "请输入货号,数量及其它内容!");
    EXPECT_EQ(empty["messages"][0]["icon"], "exclamation");

    const json colour = call("CheckColorLong --arg sEditText=05 --arg sGoodsID=PuReceiptGoodsID --arg sFldName=ColorID" + files);
    EXPECT_EQ(colour["result"], false);
    ASSERT_EQ(colour["messages"].size(), 1u);
    EXPECT_EQ(colour["messages"][0]["text"], "YS24T001没有此颜色编号,请重输!");
    EXPECT_EQ(colour["messages"][0]["title"], "提示");
}

}  // namespace
