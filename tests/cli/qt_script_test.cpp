// `vamrules call --ui qt --script` on Qt's offscreen platform: the script drives the real dialogs
// (a column dragged, the export pressed, the window closed), the message box that names the
// workbook the desktop cannot open is answered from it, and what the dialog left behind (the layout)
// is what the next showing restores. Qt comes from the module vamrules-qt.so, which a copy of the
// program without it reports by name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class QtScript : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef VAMRULES_CLI_WITH_QT
        GTEST_SKIP() << "the command-line host is built without Qt";
#endif
        folder_ = fs::temp_directory_path() / ("vamrules-qt-script-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ASSERT_EQ(std::system((std::string(VAMRULES_CLI) + " db init --db sqlite:" + (folder_ / "shop.db").string() +
                               " --sizes 4 --sample >/dev/null")
                                  .c_str()),
                  0);
    }
    void TearDown() override {
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // The delivery list with `ui` and the script; the JSON the call printed.
    nlohmann::json showDeliveryList(const std::string& ui, const std::string& script) {
        std::ofstream(folder_ / "script.json") << script;
        const std::string command = "cd '" + folder_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 60 " +
                                    VAMRULES_CLI + " call --db sqlite:shop.db --ui " + ui +
                                    " --script script.json --home '" + (folder_ / "home").string() + "' Business.ShowWareOutBill --arg sCustomer_ID=K001"
                                    " --arg sGoods_No=YS24T001 >out 2>err";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << slurp(folder_ / "out") << slurp(folder_ / "err");
        EXPECT_EQ(slurp(folder_ / "err").find("shown headless"), std::string::npos) << "offscreen is Qt, not headless";
        return nlohmann::json::parse(slurp(folder_ / "out"));
    }

    fs::path folder_;
};

TEST_F(QtScript, TheScriptDrivesTheQtDialogOffscreen) {
    const nlohmann::json first = showDeliveryList("headless", "{}");
    ASSERT_EQ(first["windows"].size(), 1U) << first;
    const nlohmann::json columns = first["windows"][0]["columns"];
    ASSERT_GE(columns.size(), 3U) << first;
    const std::string last = columns.back().get<std::string>();

    const nlohmann::json shown = showDeliveryList(
        "qt", R"({"windows": [[{"action": "move_column", "column": ")" + last + R"(", "to": 1}, {"action": "export"}]]})");
    EXPECT_TRUE(shown["error"].is_null()) << shown;
    ASSERT_EQ(shown["windows"].size(), 1U) << shown;
    ASSERT_EQ(shown["windows"][0]["exports"].size(), 1U) << shown;
    const fs::path workbook = shown["windows"][0]["exports"][0].get<std::string>();
    EXPECT_TRUE(fs::exists(workbook));

    // Nobody can see an offscreen desktop open the workbook: the user is told where it is.
    ASSERT_EQ(shown["messages"].size(), 1U) << shown;
    const std::string text = shown["messages"][0]["text"];
    EXPECT_EQ(shown["messages"][0]["title"], "导出到电子表格");
    EXPECT_NE(text.find(workbook.filename().string()), std::string::npos) << text;
    EXPECT_NE(text.find(workbook.parent_path().string()), std::string::npos) << text;
    EXPECT_EQ(shown["messages"][0]["answer"], "ok");

    const nlohmann::json next = showDeliveryList("headless", "{}");
    EXPECT_EQ(next["windows"][0]["columns"][0], last) << "the column dragged in the Qt dialog comes back first";
}

TEST_F(QtScript, AnActionTheWindowCannotTakeIsReported) {
    const nlohmann::json shown = showDeliveryList("qt", R"({"windows": [[{"action": "click", "control": "CmdNothing"}]]})");
    EXPECT_NE(shown.dump().find("no button CmdNothing"), std::string::npos) << shown;
}

// The program links no Qt: a copy of it without the module beside it (nor an installed one) says
// which file --ui qt needs, and makes no call.
TEST(QtModule, AProgramWithoutItsModuleNamesTheFile) {
#ifndef VAMRULES_CLI_WITH_QT
    GTEST_SKIP() << "the command-line host is built without Qt";
#endif
    const fs::path folder = fs::temp_directory_path() / ("vamrules-qt-module-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "bin");
    fs::copy_file(VAMRULES_CLI, folder / "bin" / "vamrules");
    const std::string command = "cd '" + folder.string() + "' && QT_QPA_PLATFORM=offscreen bin/vamrules call --db sqlite::memory: " +
                                "--ui qt Compare.CompareType >out 2>err";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    const std::string error = slurp(folder / "err");
    EXPECT_NE(error.find("vamrules-qt.so"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be loaded"), std::string::npos) << error;
    EXPECT_EQ(slurp(folder / "out"), "");
    fs::remove_all(folder);
}

}  // namespace
