// The bill lists through the class registry, as `vamrules call Business.<Member>` reaches them: on
// a sample database file, each member shows its window in the JSON report; the optional colour
// of ShowShopReturnBill may be left out, and a failing query is reported as the member's error.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "frame/shared_state.hpp"
#include "refdb/reference_database.hpp"
#include "server/call.hpp"
#include "ui/headless_presenter.hpp"

namespace vamrules::server {
namespace {

namespace fs = std::filesystem;

class BusinessCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / "vamrules-business-call" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        url_ = "sqlite:" + (folder_ / "sample.db").string();
        refdb::createReferenceDatabase(*openConnection(url_, ConnectionOptions{.create = true}), {.sizeCount = 4, .sample = true});
        previous_ = frame::CurrentSettings();
        Settings settings = previous_;
        settings.componentFolder = (folder_ / "home").string();
        frame::SetSettings(settings);
        presenter_ = std::make_shared<ui::HeadlessPresenter>();
        frame::SetPresenter(presenter_);
    }
    void TearDown() override {
        frame::SetSharedConnection(nullptr);
        frame::SetPresenter(nullptr);
        frame::SetSettings(previous_);
        fs::remove_all(folder_);
    }

    nlohmann::json call(const std::string& member, std::vector<std::pair<std::string, std::string>> arguments, int exitCode = 0) {
        const CallReport report =
            Call({.target = "Business." + member, .database = url_, .properties = {}, .textArguments = std::move(arguments),
                  .jsonArguments = {}, .recordsetFiles = {}},
                 presenter_.get());
        EXPECT_EQ(report.exitCode, exitCode) << report.json;
        return nlohmann::json::parse(report.json);
    }

    fs::path folder_;
    std::string url_;
    Settings previous_;
    std::shared_ptr<ui::HeadlessPresenter> presenter_;
};

TEST_F(BusinessCallTest, EachMemberShowsItsListInTheReport) {
    const nlohmann::json wareOut = call("ShowWareOutBill", {{"sCustomer_ID", "K001"}, {"sGoods_No", "YS24T001"}});
    EXPECT_TRUE(wareOut["error"].is_null());
    EXPECT_EQ(wareOut["windows"].back()["caption"], "出货单单据列表");
    EXPECT_EQ(wareOut["windows"].back()["rows"].size(), 2u);
    EXPECT_EQ(wareOut["windows"].back()["styles"].front()["color"], "#FF0000");

    const nlohmann::json byColour =
        call("ShowWareOutBillByColor", {{"sCustomer_ID", "K001"}, {"sGoods_No", "YS24T001"}, {"sColorID", "02"}});
    EXPECT_EQ(byColour["windows"].back()["caption"], "出货单单据列表(到颜色)");
    EXPECT_EQ(byColour["windows"].back()["rows"].size(), 2u);

    const nlohmann::json returns = call("ShowShopReturnBill", {{"sCustomer_ID", "D001"}, {"sGoods_No", "YS24T002"}});
    EXPECT_EQ(returns["windows"].back()["caption"], "店铺退货单单据列表");
    EXPECT_EQ(returns["windows"].back()["rows"].size(), 2u) << "the colour left out lists every colour";
}

TEST_F(BusinessCallTest, AFailingQueryIsTheMembersErrorAndNoWindow) {
    openConnection(url_)->execute("DROP TABLE DealeReturnDetail");
    const nlohmann::json report = call("ShowShopReturnBill", {{"sCustomer_ID", "D001"}, {"sGoods_No", "YS24T002"}}, 1);
    EXPECT_FALSE(report["error"].is_null());
    EXPECT_TRUE(report["windows"].empty());
}

}  // namespace
}  // namespace vamrules::server
