// Byte-based text in the ANSI code page (GBK) and INI files with the Windows profile semantics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "frame/code_page.hpp"
#include "frame/ini_file.hpp"
#include "frame/paths.hpp"
#include "frame/record_routines.hpp"
#include "frame/shared_state.hpp"
#include "vamrules/error.hpp"

namespace vamrules::frame {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LeftByBytes, CountsDoubleByteCharactersAsTwoAndDropsOneCutInHalf) {
    struct Case {
        const char* text;
        int bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"AB红色C", 0, ""},     {"AB红色C", 2, "AB"},       {"AB红色C", 3, "AB"},
        {"AB红色C", 4, "AB红"}, {"AB红色C", 7, "AB红色C"}, {"AB红色C", 100, "AB红色C"},
        {"😀1", 2, "?1"},  // not in the code page: replaced, as the Windows conversion does
    };
    for (const Case& c : cases) EXPECT_EQ(LeftByBytes(c.text, c.bytes), c.expected) << c.text << " " << c.bytes;
    EXPECT_THROW(LeftByBytes("abc", -1), Error);
}

class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vamrules-ini-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        Settings settings;
        settings.componentFolder = folder.string();
        SetSettings(settings);
    }
    void TearDown() override {
        SetSettings(Settings{});
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(IniFile, ChineseTextRoundTripsAndIsStoredInGbk) {
    EXPECT_EQ(WriteIniValue("收货单比较 Left", "frmCompare", "Position"), 1);
    EXPECT_EQ(ReadIniValue("FRMCOMPARE", "position").toText(), "收货单比较 Left");
    EXPECT_EQ(AppPathWithSlash(), folder.string() + "/");
    EXPECT_EQ(fileBytes(folder / "Zel.ini"), "[Position]\r\nfrmCompare=" + ToAnsi("收货单比较 Left") + "\r\n");
}

TEST_F(IniFile, MissingKeySectionOrFileGivesEmptyNotEmptyText) {
    EXPECT_TRUE(ReadIniValue("Left").isEmpty()) << "no file yet";
    WriteIniValue("", "Blank");
    WriteIniValue("1", "Top");
    EXPECT_TRUE(ReadIniValue("Left").isEmpty());
    EXPECT_TRUE(ReadIniValue("Top", "Other").isEmpty());
    EXPECT_TRUE(ReadIniValue("Blank").isEmpty()) << "an empty value reads as nothing copied";
    EXPECT_EQ(ReadIniValue("Top", "Setup").toText(), "1");
}

TEST_F(IniFile, EditsOneLineAndKeepsTheRestOfAHandWrittenFile) {
    const fs::path file = folder / "hand.ini";
    std::ofstream(file, std::ios::binary) << "; site settings\r\n[setup]\r\n  Width = \"800\" \r\nHeight=600\r\n\r\n"
                                          << "[" << ToAnsi("窗口") << "]\r\nName=" << ToAnsi("红") << "\r\n";
    EXPECT_EQ(ReadIniValue("width", "SETUP", file.string()).toText(), "800");
    EXPECT_EQ(ReadIniValue("Name", "窗口", file.string()).toText(), "红");

    WriteIniValue("1024", "WIDTH", "Setup", file.string());
    WriteIniValue("2", "Depth", "Setup", file.string());
    EXPECT_EQ(fileBytes(file), "; site settings\r\n[setup]\r\nWidth=1024\r\nHeight=600\r\nDepth=2\r\n\r\n[" +
                                   ToAnsi("窗口") + "]\r\nName=" + ToAnsi("红") + "\r\n");
}

TEST_F(IniFile, ReadsAtMost254BytesOfAValue) {
    const std::string longValue(300, 'x');
    WriteIniValue(longValue, "Long");
    EXPECT_EQ(ReadIniValue("Long").toText(), std::string(254, 'x'));
    WriteIniValue(std::string(253, 'x') + "红", "Cut");
    EXPECT_EQ(ReadIniValue("Cut").toText(), std::string(253, 'x')) << "the double-byte character cut in half is dropped";
}

TEST_F(IniFile, RefusesWhatWouldBreakTheFileOrLoseText) {
    EXPECT_THROW(WriteIniValue("a\r\nb", "Key"), Error);
    EXPECT_THROW(WriteIniValue("1", "a=b"), Error);
    EXPECT_THROW(WriteIniValue("1", ""), Error);
    EXPECT_THROW(WriteIniValue("😀", "Key"), Error) << "GBK cannot hold it";
    EXPECT_THROW(WriteIniValue("1", "Key", "Setup", (folder / "missing" / "x.ini").string()), Error);
    EXPECT_FALSE(fs::exists(folder / "Zel.ini"));
}

TEST(EnsureFolder, CreatesOneLevelOnly) {
    const fs::path base = fs::temp_directory_path() / ("vamrules-folder-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    EnsureFolder((base / "Data").string());
    EnsureFolder((base / "Data").string());
    EXPECT_TRUE(fs::is_directory(base / "Data"));
    EXPECT_THROW(EnsureFolder((base / "a" / "b").string()), Error);
    fs::remove_all(base);
}

}  // namespace
}  // namespace vamrules::frame
