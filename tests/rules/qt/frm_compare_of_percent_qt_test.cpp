// The tolerance window as a real Qt dialog on the offscreen platform: its caption, buttons with
// their access keys, the percentage picture in the grid, a screenshot kept as a test artefact, and
// Esc closing it (which saves the layout like every close).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "grid/grid_fixture.hpp"
#include "ui/qt/offscreen_dialog_test.hpp"
#include "rules/frm_compare_of_percent.hpp"
#include "ui/qt/qt_presenter.hpp"

namespace vamrules::ui::qt {
namespace {

const char* const kCaption = "采购收货数(含采购退货)允许超出采购数5%";

using vamrules::testing::OpenDialog;

class QtToleranceWindowTest : public vamrules::testing::OffscreenDialogTest {
protected:
    static void SetUpTestSuite() {
        static char name[] = "test_rules_qt";
        StartApplication(name);
    }
};

TEST_F(QtToleranceWindowTest, ShowsTheReportWithPercentagesAndClosesWithEsc) {
    auto presenter = std::make_shared<QtPresenter>();
    frame::SetPresenter(presenter);
    const Recordset report = vamrules::testing::MakeRecordset(
        {{"货号", DataType::VarChar}, {"采购数", DataType::Integer}, {"当前收货数", DataType::Integer},
         {"超出数", DataType::Integer}, {"超出百分比", DataType::Numeric}},
        {{"YS24T001", 100, 106, 6, Decimal::parse("0.06").value()}, {"QL24W001", Variant::null(), 3, 3, Variant::null()}});

    bool inspected = false;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = OpenDialog("frmCompareOfPercent");
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        EXPECT_EQ(dialog->windowTitle(), QString(kCaption));
        EXPECT_EQ(dialog->findChild<QPushButton*>("CmdExcel")->text(), QString("&E.导出"));
        EXPECT_EQ(dialog->findChild<QPushButton*>("CmdExit")->text(), QString("&C.退出"));
        const QAbstractItemModel* model = dialog->findChild<QTableView*>("fg1")->model();
        ASSERT_EQ(model->rowCount(), 2);
        EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QString("超出百分比"));
        EXPECT_EQ(model->index(0, 4).data().toString(), QString("6%"));
        EXPECT_EQ(model->index(1, 4).data().toString(), QString(""));
        const auto artefacts = std::filesystem::current_path() / "artefacts";
        std::filesystem::create_directories(artefacts);
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString((artefacts / "frm_compare_of_percent_offscreen.png").string())));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    rules::frmCompareOfPercent window;
    window.setCaption(kCaption);
    window.Process(report);
    frame::CurrentPresenter().showModal(window);
    window.unload();

    EXPECT_TRUE(inspected);
    EXPECT_EQ(OpenDialog("frmCompareOfPercent"), nullptr);
    ASSERT_EQ(presenter->log().shown().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder() / "Data" / "Form" / (std::string(kCaption) + ".DAT")))
        << "closing saved the layout";
}

}  // namespace
}  // namespace vamrules::ui::qt
