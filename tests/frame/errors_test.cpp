// The error convention: chains of re-raised sources, the second raising form, the message style
// and ShowErrorMessage's layout, with and without a pending error.
#include <gtest/gtest.h>

#include <memory>

#include "frame/errors.hpp"
#include "frame/shared_state.hpp"
#include "ui/headless_presenter.hpp"

namespace vamrules::frame {
namespace {

class ErrorConvention : public ::testing::Test {
protected:
    void SetUp() override { SetPresenter(presenter); }
    void TearDown() override { SetPresenter(nullptr); }
    std::shared_ptr<ui::HeadlessPresenter> presenter = std::make_shared<ui::HeadlessPresenter>();
};

// A private routine that fails at its third statement.
int failingRoutine() {
    return Reraise("GetTargetTotalData", [](Step& step) -> int {
        step = 1;
        step = 2;
        step = 3;
        throw Error(-2147217865, "Invalid object name 'PurchaseGoods'.", "Microsoft OLE DB Provider for SQL Server");
    });
}

TEST_F(ErrorConvention, AnErrorPassingThroughTwoRoutinesCarriesBothLinks) {
    try {
        Reraise("CompareByOrderAndWareOut", [](Step& step) {
            for (int statement = 1; statement <= 6; ++statement) step = statement;
            step = 7;
            failingRoutine();
        });
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), -2147217865);
        EXPECT_EQ(error.description(), "Invalid object name 'PurchaseGoods'.");
        EXPECT_EQ(error.source(),
                  "Microsoft OLE DB Provider for SQL Server --> GetTargetTotalData[3] --> CompareByOrderAndWareOut[7]");
    }
}

TEST_F(ErrorConvention, SecondFormPutsStepAndNameBeforeTheSource) {
    try {
        ReraiseSecondForm("SaveDetailData", [](Step& step) {
            step = 4;
            throw Error(5, "bad", "Provider");
        });
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.source(), "[4][SaveDetailData]Provider");
    }
}

TEST_F(ErrorConvention, ErrorsOtherThanErrorArriveAsErrors) {
    try {
        Reraise("LoadBill", [](Step& step) {
            step = 2;
            throw std::runtime_error("disk full");
        });
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.description(), "disk full");
        EXPECT_EQ(error.source(), "vamrules --> LoadBill[2]");
    }
}

TEST_F(ErrorConvention, ShowErrorMessageWithNoPendingErrorShowsNothing) {
    EXPECT_FALSE(ShowErrorMessage("比较失败,请重试!", "错误"));
    EXPECT_TRUE(presenter->messages().empty());
}

TEST_F(ErrorConvention, MessageStyleShowsOneBoxInTheFixedLayoutAndReturnsTheFailureValue) {
    const bool result = MessageOnError("比较失败,请重试!", "错误", false, [](Step& step) -> bool {
        step = 1;
        step = 2;
        throw Error(3265, "Item cannot be found.", "ADODB.Fields");
    });
    EXPECT_FALSE(result);
    ASSERT_EQ(presenter->messages().size(), 1u);
    const ui::MessageBox& box = presenter->messages()[0].box;
    EXPECT_EQ(box.title, "错误");
    EXPECT_EQ(box.icon, ui::Icon::Critical);
    EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    EXPECT_EQ(box.text,
              "比较失败,请重试!\r\n\r\n错误源:ADODB.Fields\r\n错误行号:2\r\n错误编号:3265\r\n错误描述:Item cannot be found.");
    EXPECT_EQ(CurrentPendingError(), nullptr) << "the pending error ends with its handler";
}

TEST_F(ErrorConvention, CleanUpAfterTheMessageMayFailWithoutReachingTheHost) {
    bool cleaned = false;
    const double result = MessageOnError(
        "读取失败,请重试!", "错误", 0.0, [](Step&) -> double { throw Error(1, "x"); },
        [&] {
            cleaned = true;
            throw Error(2, "drop failed");
        });
    EXPECT_EQ(result, 0.0);
    EXPECT_TRUE(cleaned);
    EXPECT_EQ(presenter->messages().size(), 1u);
}

TEST_F(ErrorConvention, EmptyTextStyleSwallowsTheError) {
    EXPECT_EQ(EmptyTextOnError([](Step&) -> std::string { throw Error(1, "x"); }), "");
    EXPECT_EQ(EmptyTextOnError([](Step&) -> std::string { return "##Z0101"; }), "##Z0101");
}

TEST_F(ErrorConvention, AMemberCalledBeforeConnectFollowsItsStyle) {
    SetSharedConnection(nullptr);
    try {
        Reraise("CheckCategory", [](Step& step) {
            step = 1;
            SharedConnection();
        });
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), kNoConnection);
        EXPECT_NE(error.description().find("Connect"), std::string::npos);
        EXPECT_EQ(error.source(), "vamrules --> CheckCategory[1]");
    }
}

}  // namespace
}  // namespace vamrules::frame
