// The difference window as a real Qt dialog on the offscreen platform: the carton rows in bold red,
// the buttons with their access keys, a screenshot kept as a test artefact, and Esc closing it
// (which saves the layout like every close).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "compare/show_compare_result.hpp"
#include "grid/grid_fixture.hpp"
#include "ui/qt/offscreen_dialog_test.hpp"
#include "ui/qt/qt_presenter.hpp"

namespace vamrules::ui::qt {
namespace {

using vamrules::testing::OpenDialog;

class QtDifferenceWindowTest : public vamrules::testing::OffscreenDialogTest {
protected:
    static void SetUpTestSuite() {
        static char name[] = "test_qt";
        StartApplication(name);
    }
};

TEST_F(QtDifferenceWindowTest, ShowsCartonRowsInBoldRedAndClosesWithEsc) {
    auto presenter = std::make_shared<QtPresenter>();
    frame::SetPresenter(presenter);
    const Recordset result = vamrules::testing::MakeRecordset(
        {{"货号", DataType::VarChar}, {"配货数", DataType::Integer}, {"装箱数", DataType::Integer}},
        {{"G1", 4, 4}, {"G2", 0, 3}, {"G3", 2, 2}});

    bool inspected = false;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = OpenDialog("frmCompare");
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        EXPECT_EQ(dialog->windowTitle(), QString("装箱单与配货单的差异"));
        EXPECT_EQ(dialog->findChild<QPushButton*>("CmdExcel")->text(), QString("&E.导出"));
        EXPECT_EQ(dialog->findChild<QPushButton*>("CmdExit")->text(), QString("&C.退出"));
        const QAbstractItemModel* model = dialog->findChild<QTableView*>("fg1")->model();
        ASSERT_EQ(model->rowCount(), 3);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString("配货数"));
        for (int col = 0; col < model->columnCount(); ++col) {
            EXPECT_EQ(model->index(1, col).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0)) << col;
            EXPECT_TRUE(model->index(1, col).data(Qt::FontRole).value<QFont>().bold()) << col;
            EXPECT_FALSE(model->index(0, col).data(Qt::ForegroundRole).isValid()) << col;
        }
        const auto artefacts = std::filesystem::current_path() / "artefacts";
        std::filesystem::create_directories(artefacts);
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString((artefacts / "frm_compare_offscreen.png").string())));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    compare::ShowCompareResult(result, "装箱单与配货单的差异", 5);

    EXPECT_TRUE(inspected);
    EXPECT_EQ(OpenDialog("frmCompare"), nullptr);
    ASSERT_EQ(presenter->log().shown().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder() / "Data" / "Form" / "装箱单与配货单的差异.DAT")) << "closing saved the layout";
}

}  // namespace
}  // namespace vamrules::ui::qt
